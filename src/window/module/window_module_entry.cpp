// The window module's only exported symbol; everything else in the module stays local to it, so its
// copy of the recognition code never binds to the executable's.

#include "window/launch/window_launch.h"
#include "window/window_front_end.h"

extern "C" __attribute__((visibility("default"))) int plexore_window_front_end_v1(int argc, char** argv) {
    return plexore::runWindowFrontEnd(argc, argv);
}

// The loader calls the entry through this type: a mismatch fails here, not at run time.
[[maybe_unused]] constexpr plexore::WindowModuleEntry kEntryAsTheLoaderCallsIt = &plexore_window_front_end_v1;
