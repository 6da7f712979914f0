/*
 * Writes the help texts and the version to standard output and decides whether the arguments ask
 * for one of them. answerWithoutPictures has readConsoleArguments sort the arguments, prints the
 * matching answer and flushes once at the end; for the rest it returns -1 before anything is
 * written. The print functions leave flushing to their caller.
 */
#include "app/console_help.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/banner.h"
#include "app/command_line.h"
#include "plexore/version.h"

namespace plexore {

namespace {

void writeOut(const char* text) {
    std::fwrite(text, 1, std::strlen(text), stdout);
}

}  // namespace

void printHelp(SymbologyTable symbologies) {
    writeOut(kBannerText);
    writeOut("\nFormat:\n");
    writeOut("    /? - help;\n");
    writeOut("    [mode] [Graphic file] - recognition, result to console;\n");
    writeOut("    [mode] [Graphic file] [Text file] - recognition, result to file;\n");
    std::vector<const SymbologyRow*> listed;
    for (const SymbologyRow& row : symbologies) {
        listed.push_back(&row);
    }
    // Only the pointers are sorted, so the table keeps its own order; rows with equal helpPosition
    // stay in table order.
    std::stable_sort(listed.begin(), listed.end(), [](const SymbologyRow* a, const SymbologyRow* b) {
        return a->helpPosition < b->helpPosition;
    });
    std::string modes = "Modes:";
    for (std::size_t i = 0; i < listed.size(); ++i) {
        modes += (i == 0 ? " " : ", ");
        modes += std::string(listed[i]->consoleSwitch) + " (" + listed[i]->name + ")";
    }
    writeOut((modes + ".\n").c_str());
}

void printLongHelp(SymbologyTable symbologies) {
    printHelp(symbologies);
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
            printLongHelp(standardSymbologies());
            break;
        case ConsoleRequest::Version:
            printVersion();
            break;
        case ConsoleRequest::Line: {
            // The classic line is split at spaces: "/?" with spaces around it is still the one word.
            const std::size_t first = arguments.line.find_first_not_of(' ');
            // The npos test must come first, because compare throws for a position past the end. "
            // /? " passes; "/?x" and "/? x" match the two characters but fail the last search,
            // which accepts nothing but spaces after them.
            if (first == std::string::npos || arguments.line.compare(first, 2, "/?") != 0 ||
                arguments.line.find_first_not_of(' ', first + 2) != std::string::npos) {
                return -1;
            }
            printHelp(standardSymbologies());
            break;
        }
        // Json and Words both need pictures read, so they are left to the caller.
        default:
            return -1;
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace plexore
