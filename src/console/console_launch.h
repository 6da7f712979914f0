#pragma once
// Runs the console's recognitions from the executable. The recognition with its image libraries
// lives in a module opened only when a request needs it, so that the answers without a picture (the
// help texts, the version) start no image library at all.

namespace plexore {

// The module's one exported function: runs the console for the process arguments (as
// runConsoleArguments) and returns the process exit code, or -1 for a window request. The name
// carries a version, so a module from another build is refused instead of misused.
using ConsoleModuleEntry = int (*)(int argc, char** argv);
inline constexpr const char* kConsoleModuleEntryName = "plexore_console_v1";

// Opens the module beside the executable and runs the console there. Returns the exit code, -1 for a
// window request; 1 after reporting (on standard error) a module that cannot be loaded.
int runConsoleModule(int argc, char** argv);

}  // namespace plexore
