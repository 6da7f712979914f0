#pragma once
// "plexore read [OPTIONS] FILE...": every symbol of every file for people, one block per symbol
// (file, symbology, text, position, orientation, error correction), and with --annotate a copy of
// the picture with what was found drawn on it.

#include <string>
#include <vector>

namespace plexore {

// `arguments`: those after "read". Exit code 0 when every file was a picture, 1 when some was not,
// 2 for a wrong command line (the usage on standard error).
int runReadMode(const std::vector<std::string>& arguments);

}  // namespace plexore
