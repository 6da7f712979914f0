#include "console/console_launch.h"

#include <cstdio>
#include <string>

#include "launch/module_launch.h"

namespace plexore {

int runConsoleModule(int argc, char** argv) {
    // Bound lazily, as libraries the executable needs are: binding all of OpenCV's dependency chain
    // at once cost some 1,700 relocations no run uses.
    const ModuleOpening opened = openModuleEntry(PLEXORE_CONSOLE_MODULE_FILE, kConsoleModuleEntryName,
                                                 ModuleBinding::Lazy, "the console module");
    if (opened.entry == nullptr) {
        std::fprintf(stderr, "Cannot read pictures: %s\n", opened.failure.c_str());
        return 1;
    }
    return opened.entry(argc, argv);
}

}  // namespace plexore
