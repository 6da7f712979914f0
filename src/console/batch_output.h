#pragma once
// The console's batch output: "--json MODE FILE..." reads every file and writes one JSON object per
// file and line: file, symbology, status (ok, no-data, no-code, error), bytes_hex, text (when the
// bytes are UTF-8) and position (four [x, y] corners from the top row, or null).

#include <string>
#include <vector>

#include "reader/symbology.h"
#include "plexore/plexore.h"

namespace plexore {

// `arguments`: the mode switch, then the picture files. Reads with the library's default options.
// Returns the exit code: 0 when every file could be read as a picture, 1 when some could not (its
// line says error), 2 for a missing or unknown switch or no file (a message on standard error).
int runJsonBatch(const std::vector<std::string>& arguments, SymbologyTable symbologies);

// One line of the batch output, without its newline. `result` null: the file is no picture.
std::string jsonLine(const std::string& file, Symbology symbology, const Result* result);

}  // namespace plexore
