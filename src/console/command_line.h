#pragma once
// Turning the process arguments into what the console front end is asked to do.

#include <string>
#include <vector>

namespace plexore {

// Joins argv[1] .. argv[argc - 1] with single spaces (the executable's own name is left out).
std::string joinArguments(int argc, const char* const* argv);

enum class ConsoleRequest {
    Line,     // the classic command line: the joined arguments, split at spaces by the console
    Words,    // a recognition whose words are the arguments as they stand (a path with spaces, a long path)
    Help,     // --help
    Version,  // --version
    Json,     // --json: the mode switch and the picture files follow
    Read,     // read: every symbol of the files that follow, for people
};

struct ConsoleArguments {
    ConsoleRequest request = ConsoleRequest::Line;
    std::string line;                // Line: the joined arguments
    std::vector<std::string> words;  // Words: the two or three arguments; Json, Read: those after it
};

// Two or three arguments become the words of a recognition as they stand when one of them holds a
// space or is longer than the classic 99 characters, every one holds something besides spaces and
// the first (the mode switch) no space; splitting their joined line would break or refuse them. Any
// other arguments give the classic line, so every command line the console always read means what
// it meant before.
ConsoleArguments readConsoleArguments(int argc, const char* const* argv);

}  // namespace plexore
