/*
 * Sorts the process arguments into one request by testing the known forms in a fixed order, where
 * the first match wins. The keyword forms go before the test for words taken as they stand, so
 * "--json" with a spaced path stays a batch. Arguments that no test claims are joined into one
 * line, and that is the only case in which the line is filled.
 */
#include "console/command_line.h"

#include <algorithm>

namespace plexore {

namespace {

constexpr std::size_t kClassicWordLength = 99;

bool holdsSpace(const std::string& word) {
    return word.find(' ') != std::string::npos;
}

// An empty word counts as blank too, since the search finds nothing in it.
bool blank(const std::string& word) {
    return word.find_first_not_of(' ') == std::string::npos;
}

bool wordsAsTheyStand(const std::vector<std::string>& arguments) {
    if (arguments.size() != 2 && arguments.size() != 3) {
        return false;
    }
    if (std::any_of(arguments.begin(), arguments.end(), blank) || holdsSpace(arguments[0])) {
        return false;
    }
    // "-a" with "my pic.png" passes because of the space; "-a" with "pic.png" does not and goes on
    // to the joined line.
    return std::any_of(arguments.begin(), arguments.end(), [](const std::string& word) {
        return holdsSpace(word) || word.size() > kClassicWordLength;
    });
}

}  // namespace

std::string joinArguments(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += ' ';
        }
        if (argv[i] != nullptr) {
            line += argv[i];
        }
    }
    return line;
}

ConsoleArguments readConsoleArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    ConsoleArguments result;
    // Matches even with nothing after it, leaving the words empty; a lone "read" matches no
    // keyword form and becomes the classic line.
    if (!arguments.empty() && arguments[0] == "--json") {
        result.request = ConsoleRequest::Json;
        result.words.assign(arguments.begin() + 1, arguments.end());
    } else if (arguments.size() >= 2 && arguments[0] == "read") {
        result.request = ConsoleRequest::Read;
        result.words.assign(arguments.begin() + 1, arguments.end());
    } else if (arguments.size() == 1 && arguments[0] == "--help") {
        result.request = ConsoleRequest::Help;
    } else if (arguments.size() == 1 && arguments[0] == "--version") {
        result.request = ConsoleRequest::Version;
    } else if (wordsAsTheyStand(arguments)) {
        result.request = ConsoleRequest::Words;
        result.words = std::move(arguments);
    } else {
        result.line = joinArguments(argc, argv);
    }
    return result;
}

}  // namespace plexore
