#pragma once
// The console's batch output: "--json MODE FILE..." reads every file and writes one JSON object per
// file and line: file, symbology, status (ok, no-data, no-code, error), bytes_hex, text (when the
// bytes are UTF-8), position (four [x, y] corners from the top row, or null) and, for an error, reason.

#include <cstdint>
#include <string>
#include <vector>

#include "imageio/image_file.h"
#include "plexore/plexore.h"
#include "reader/symbology.h"

namespace plexore {

struct ConsoleReaders;

// `arguments`: the mode switch, then the picture files. Reads with the library's default options;
// pictures of more than `pixelBudget` pixels are refused. Returns the exit code: 0 when every file
// could be read as a picture, 1 when some could not (its line says error), 2 for a missing or unknown
// switch or no file, 3 when the output could not be written (a message on standard error for both;
// no further file is read once a line is lost).
int runJsonBatch(const std::vector<std::string>& arguments, const ConsoleReaders& readers,
                 std::uint64_t pixelBudget = imageio::kDefaultPixelBudget);

// One line of the batch output, without its newline. `result` null: the file is no picture, for
// `reason`.
std::string jsonLine(const std::string& file, Symbology symbology, const Result* result,
                     const std::string& reason = {});

}  // namespace plexore
