// The composition root: the console front end answers the command lines it handles; any other
// starts the window front end, a module opened only then.

#include "app/console.h"
#include "app/memory_settings.h"
#include "app/opencv_adapter.h"
#include "window/launch/window_launch.h"

int main(int argc, char** argv) {
    plexore::keepMemoryBetweenRecognitions();
    plexore::silenceImageLibrary();
    const int consoleExit = plexore::runConsoleArguments(argc, argv);
    if (consoleExit >= 0) {
        return consoleExit;
    }
    return plexore::launchWindowFrontEnd(argc, argv);
}
