#pragma once
// The real-photo set's manifest and its rules for what counts as read, the same as the set's own
// scoring script, so that the in-process check and the script agree.

#include <string>
#include <vector>

namespace plexore::photos {

struct PhotoItem {
    std::string file;      // relative to the photo folder
    std::string mode;      // "-a", "-d" or "-p"
    std::string expected;  // the symbol's data bytes; empty for a picture without a symbol
    bool noSymbol = false;
    std::string symbol;    // e.g. "compact L2 19x19", "square 20x20", "PDF417"
    std::string features;  // e.g. "eci", "mirrored", "mixed-compaction", "-"

    bool hasFeature(const std::string& feature) const;
};

// Reads manifest.tsv (file, mode, expected_hex, symbol, features, peer_reads); false with `error`
// set when the file cannot be read or a line is malformed.
bool readPhotoManifest(const std::string& path, std::vector<PhotoItem>& items, std::string& error);

enum class PhotoOutcome {
    Read,           // the expected data in one of the accepted forms
    Missed,         // nothing delivered
    Misread,        // something else delivered for a symbol
    FalsePositive,  // anything delivered for a picture without a symbol
    NotScored,      // PDF417 mixing byte and text compaction: our hex bytes cannot equal its data
};

// An output counts as read when it equals the expected bytes, or the expected text (UTF-8) as
// ISO-8859-1 bytes, or, for PDF417, once the numeric "Number $$$ ...$$$" frames are removed, or
// as the uppercase hex of the ISO-8859-1 form.
PhotoOutcome judge(const PhotoItem& item, const std::string& output);

const char* toString(PhotoOutcome outcome);

}  // namespace plexore::photos
