// The composition root: the help texts and the version are answered here; a recognition runs in the
// console module, and any other command line starts the window front end, a module opened only then.
// So "plexore /?" loads neither image nor window libraries.

#include "console/console_help.h"
#include "console/console_launch.h"
#include "window/launch/window_launch.h"

int main(int argc, char** argv) {
    const int answered = plexore::answerWithoutPictures(argc, argv);
    if (answered >= 0) {
        return answered;
    }
    const int consoleExit = plexore::runConsoleModule(argc, argv);
    if (consoleExit >= 0) {
        return consoleExit;
    }
    return plexore::launchWindowFrontEnd(argc, argv);
}
