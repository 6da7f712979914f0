// The console module's only exported symbol; everything else in the module stays local to it.

#include "console/console.h"
#include "console/console_launch.h"
#include "reader/memory_settings.h"
#include "reader/opencv_adapter.h"

extern "C" __attribute__((visibility("default"))) int plexore_console_v1(int argc, char** argv) {
    // Process-wide settings, made before the first picture (and before a window module that follows).
    plexore::keepMemoryBetweenRecognitions();
    plexore::silenceImageLibrary();
    return plexore::runConsoleArguments(argc, argv);
}

// The executable calls the entry through this type: a mismatch fails here, not at run time.
[[maybe_unused]] constexpr plexore::ConsoleModuleEntry kEntryAsTheExecutableCallsIt = &plexore_console_v1;
