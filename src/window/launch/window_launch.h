#pragma once
// Starts the window front end from the executable. The front end (window system, camera) lives in a
// module opened only here, so that a console run never loads the window toolkit or the camera library.

#include <string>

#include "launch/module_launch.h"

namespace plexore {

// The module's one exported function: runs the window front end and returns the process exit code.
// The name carries a version, so a module from another build is refused instead of misused.
using WindowModuleEntry = ModuleEntry;
inline constexpr const char* kWindowModuleEntryName = "plexore_window_front_end_v1";

// Writes why the window could not open, with a pointer to the console help, to standard error.
void reportWindowUnavailable(const std::string& reason);

// Opens the module and runs the window front end. Returns its exit code; 0 after reporting a
// window that cannot open (no window in this build, a module that cannot be loaded, no display).
int launchWindowFrontEnd(int argc, char** argv);

}  // namespace plexore
