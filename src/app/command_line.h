#pragma once
// Turning the process arguments into the one command line the console front end reads.

#include <string>

namespace plexore {

// Joins argv[1] .. argv[argc - 1] with single spaces (the executable's own name is left out).
std::string joinArguments(int argc, const char* const* argv);

}  // namespace plexore
