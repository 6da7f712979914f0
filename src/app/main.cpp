// The composition root: the console front end answers the command lines it handles; any other
// starts the window front end.

#include "app/console.h"
#include "app/memory_settings.h"
#include "app/opencv_adapter.h"
#include "window/window_front_end.h"

int main(int argc, char** argv) {
    plexore::keepMemoryBetweenRecognitions();
    plexore::silenceImageLibrary();
    const int consoleExit = plexore::runConsoleArguments(argc, argv);
    if (consoleExit >= 0) {
        return consoleExit;
    }
    return plexore::runWindowFrontEnd(argc, argv);
}
