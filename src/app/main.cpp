#include <string>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/console.h"
#include "app/memory_settings.h"
#include "app/opencv_adapter.h"
#include "app/window_front_end.h"

int main(int argc, char** argv) {
    plexore::keepMemoryBetweenRecognitions();
    plexore::silenceImageLibrary();
    plexore::AppState state;
    const std::string commandLine = plexore::joinArguments(argc, argv);
    if (plexore::runConsole(commandLine.c_str(), state) > 0) {
        return 0;
    }
    return plexore::runWindowFrontEnd(state, argc, argv);
}
