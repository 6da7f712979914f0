#pragma once
// Opens the window system this build carries.

#include <memory>
#include <string>

#include "winsys/window_system.h"

namespace plexore {

// Called when the toolkit fails fatally while it starts (for instance a display that cannot be
// reached); the process must end inside it, the toolkit cannot be returned to.
using WindowStartFailure = void (*)(const std::string& reason);

// The window system, or null with `reason` filled ("no display", the toolkit's own message, or a
// build without a window system).
std::unique_ptr<WindowSystem> openWindowSystem(std::string& reason, WindowStartFailure onFatalStartFailure);

}  // namespace plexore
