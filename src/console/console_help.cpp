/*
 * Prints the help texts and the version, and decides whether the process arguments ask for one of
 * them. The decision reuses the argument parser of the console, so both sort a command line alike,
 * and a result of -1 tells the caller that nothing was printed and the request is still open. The
 * print functions leave their text in the stdout buffer; the deciding function flushes it once
 * before it returns 0.
 */
#include "console/console_help.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/console_modes.h"
#include "plexore/version.h"
#include "reader/banner.h"

namespace plexore {

namespace {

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
    // Built from the mode table, so a switch added there shows up here: "Modes: -d (datamatrix),
    // -a (aztec code), -p (pdf417)."
    std::string modes = "Modes:";
    const ConsoleModes listed = consoleModes();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        modes += (i == 0 ? " " : ", ");
        modes += std::string(listed[i].consoleSwitch) + " (" + listed[i].name + ")";
    }
    writeOut((modes + ".\n").c_str());
}

void printLongHelp() {
    printHelp();
    writeOut("    --json [mode] [Graphic file]... - recognition of each file, one JSON line per file;\n");
    writeOut(
        "    --json [options] [Graphic file]... - every symbology, one JSON line per file or per symbol;\n");
    writeOut("    read [options] [Graphic file]... - every symbol of each file, one block per symbol;\n");
    writeOut("      options: --formats a,d,p --multi --errors --text-mode plain|hri|escaped|hex --classic\n");
    writeOut(
        "      --merge (structured append across the files), --annotate OUT.png (read only), - for standard "
        "input;\n");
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
            // The npos test must come first, because compare throws for a start beyond the end.
            // For " /? " first is 1 and the search from 3 meets only spaces, so the help is
            // printed; "/? x" and "/?x" both leave an x behind and give -1.
            if (first == std::string::npos || arguments.line.compare(first, 2, "/?") != 0 ||
                arguments.line.find_first_not_of(' ', first + 2) != std::string::npos) {
                return -1;
            }
            printHelp();
            break;
        }
        // Json, Read and Words all need pictures, so they are handed back unanswered.
        default:
            return -1;
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace plexore
