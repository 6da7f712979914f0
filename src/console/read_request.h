#pragma once
// The options the console's reading of every symbol takes ("--json [OPTIONS] FILE..." and "read
// [OPTIONS] FILE..."), and the loading of their files ("-" is standard input).

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "plexore/plexore.h"

namespace plexore {

struct ReadRequest {
    ReadOptions options;
    bool multi = false;    // every symbol (--multi; the read mode always)
    bool merge = false;    // structured-append sequences across the files merged (--merge)
    std::string annotate;  // --annotate OUT.png: the picture with what was found drawn on it
    std::vector<std::string> files;
};

// The options before the files: --formats a,d,p (or aztec, datamatrix, pdf417), --multi, --errors,
// --text-mode plain|hri|escaped|hex, --classic, --merge, --annotate OUT.png. False for an option it
// does not know, a bad value or no file.
bool parseReadRequest(const std::vector<std::string>& arguments, ReadRequest& request);

// A file read as a grey picture, or why not.
struct InputLoad {
    cv::Mat picture;     // empty when the file gave none
    std::string reason;  // then "no such file", "too large" or "not a picture"
};

// The file as a grey picture within the pixel budget; "-" reads standard input.
InputLoad loadInput(const std::string& file, std::uint64_t pixelBudget);

}  // namespace plexore
