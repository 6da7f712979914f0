/*
 * Builds one command line from argv; a null argument adds no text but keeps its separating space.
 */
#include "app/command_line.h"

namespace plexore {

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

}  // namespace plexore
