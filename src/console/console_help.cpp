#include "console/console_help.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/banner.h"
#include "console/command_line.h"
#include "plexore/version.h"

namespace plexore {

namespace {

// The modes in the help's order (Data Matrix first, as it has always been listed). The help keeps its
// own list so that the launcher answers it without linking the decoders.
struct HelpMode {
    const char* consoleSwitch;
    const char* name;
};
constexpr std::array<HelpMode, 3> kHelpModes{{{"-d", "datamatrix"}, {"-a", "aztec code"}, {"-p", "pdf417"}}};

void writeOut(const char* text) {
    std::fwrite(text, 1, std::strlen(text), stdout);
}

}  // namespace

void printHelp() {
    writeOut(kBannerText);
    writeOut("\nFormat:\n");
    writeOut("    /? - help;\n");
    writeOut("    [mode] [Graphic file] - recognition, result to console;\n");
    writeOut("    [mode] [Graphic file] [Text file] - recognition, result to file;\n");
    std::string modes = "Modes:";
    for (std::size_t i = 0; i < kHelpModes.size(); ++i) {
        modes += (i == 0 ? " " : ", ");
        modes += std::string(kHelpModes[i].consoleSwitch) + " (" + kHelpModes[i].name + ")";
    }
    writeOut((modes + ".\n").c_str());
}

void printLongHelp() {
    printHelp();
    writeOut("    --json [mode] [Graphic file]... - recognition of each file, one JSON line per file;\n");
    writeOut("    --help - this help; --version - the version.\n");
}

void printVersion() {
    writeOut("plexore " PLEXORE_VERSION_STRING "\n");
}

int answerWithoutPictures(int argc, const char* const* argv) {
    const ConsoleArguments arguments = readConsoleArguments(argc, argv);
    switch (arguments.request) {
        case ConsoleRequest::Help:
            printLongHelp();
            break;
        case ConsoleRequest::Version:
            printVersion();
            break;
        case ConsoleRequest::Line: {
            // The classic line is split at spaces: "/?" with spaces around it is still the one word.
            const std::size_t first = arguments.line.find_first_not_of(' ');
            if (first == std::string::npos || arguments.line.compare(first, 2, "/?") != 0 ||
                arguments.line.find_first_not_of(' ', first + 2) != std::string::npos) {
                return -1;
            }
            printHelp();
            break;
        }
        default:
            return -1;
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace plexore
