#pragma once
// The labelled corpus's manifest: one line per image, tab-separated, one header line.

#include <map>
#include <string>
#include <vector>

namespace plexore::corpus {

struct ManifestItem {
    std::string file;      // relative to the corpus folder
    std::string mode;      // "-a", "-d" or "-p"
    std::string expected;  // the exact bytes the reader should deliver (decoded from the hex column)
    std::string variant;   // "clean" or the degradation
    std::string symbol;    // e.g. "aztec-full-L7", "dm-12x26", "pdf417-c5-r12-e2"
    std::map<std::string, std::string> notes;  // "key=value" items

    // The value of a note, or "" when absent.
    std::string note(const std::string& key) const;
    // "decode", "nodecode" or "stretch".
    std::string expect() const { return note("expect"); }
};

// Reads the manifest; false with `error` set when the file cannot be read or a line is malformed.
bool readManifest(const std::string& path, std::vector<ManifestItem>& items, std::string& error);

// Lowercase or uppercase hex digits to bytes; false on an odd length or a non-hex character.
bool hexToBytes(const std::string& hex, std::string& bytes);

// Bytes to lowercase hex.
std::string bytesToHex(const std::string& bytes);

}  // namespace plexore::corpus
