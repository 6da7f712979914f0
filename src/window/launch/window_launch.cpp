/*
 * Opens the window module on demand and hands the command line to its entry, turning a failed
 * opening into a message on standard error.
 */
#include "window/launch/window_launch.h"

#include <cstdio>

#include "launch/module_launch.h"

namespace plexore {

void reportWindowUnavailable(const std::string& reason) {
    std::fprintf(stderr, "Cannot open the window: %s\n", reason.c_str());
    std::fputs("Run \"plexore /?\" to see how to use it from the console.\n", stderr);
}

int launchWindowFrontEnd(int argc, char** argv) {
#if defined(PLEXORE_WINDOW_MODULE_FILE)
    const ModuleOpening opened = openModuleEntry(PLEXORE_WINDOW_MODULE_FILE, kWindowModuleEntryName,
                                                 ModuleBinding::Now, "the window module");
    if (opened.entry == nullptr) {
        reportWindowUnavailable(opened.failure);
        return 0;
    }
    // Only this return can give a nonzero exit code; a launch that never reaches the module ends
    // with 0.
    return opened.entry(argc, argv);
#else
    (void)argc;
    (void)argv;
    reportWindowUnavailable("this build has no window front end");
    return 0;
#endif
}

}  // namespace plexore
