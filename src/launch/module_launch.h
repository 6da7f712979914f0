#pragma once
// Opening a module that sits beside the running executable (in the build tree and once installed)
// and finding its one exported entry, for the launchers of the console and the window module.

#include <string>

namespace plexore {

// Every module's entry: runs a front end for the process arguments and returns the exit code.
using ModuleEntry = int (*)(int argc, char** argv);

enum class ModuleBinding {
    Lazy,  // symbols bound on first use: a module whose long dependency chain a run mostly leaves unused
    Now,   // everything bound at once
};

struct ModuleOpening {
    ModuleEntry entry = nullptr;
    std::string failure;  // why there is no entry, when there is none
};

// The path of `file` in the executable's folder.
std::string besideExecutable(const char* file);

// Opens `file` beside the executable (never closed: the libraries it loads keep threads until the
// process ends) and finds `entryName`. `description` ("the console module") starts the failure text.
// The entry name carries a version, so a module from another build is refused instead of misused.
ModuleOpening openModuleEntry(const char* file, const char* entryName, ModuleBinding binding,
                              const char* description);

}  // namespace plexore
