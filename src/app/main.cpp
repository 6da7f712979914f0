// The composition root: the console front end answers the command lines it handles; any other
// starts the window front end, a module opened only then.

#include <string>

#include "app/command_line.h"
#include "app/console.h"
#include "app/memory_settings.h"
#include "app/opencv_adapter.h"
#include "window/launch/window_launch.h"

int main(int argc, char** argv) {
    plexore::keepMemoryBetweenRecognitions();
    plexore::silenceImageLibrary();
    const std::string commandLine = plexore::joinArguments(argc, argv);
    if (plexore::runConsole(commandLine.c_str()) > 0) {
        return 0;
    }
    return plexore::launchWindowFrontEnd(argc, argv);
}
