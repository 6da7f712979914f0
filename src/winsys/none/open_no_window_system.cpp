#include "winsys/open_window_system.h"

namespace plexore {

// A build without the window toolkit has no window to open.
std::unique_ptr<WindowSystem> openWindowSystem(std::string& reason, WindowStartFailure) {
    reason = "this build has no window front end";
    return nullptr;
}

}  // namespace plexore
