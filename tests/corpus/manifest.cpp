/*
 * Turns the tab-separated manifest into items and converts between bytes and hex text.
 * readManifest() takes the file line by line and hands each data line to parseLine(), which splits
 * it into columns, decodes the expected bytes and breaks the last column into notes. The first
 * malformed line stops the reading, with its path and line number in the error.
 */
#include "manifest.h"

#include <fstream>
#include <sstream>

namespace plexore::corpus {

namespace {

constexpr std::size_t kColumns = 6;

// Returns one part more than there are separators and keeps empty parts, so an empty hex column
// still holds its place. The separator must not be empty, or the search would never advance.
std::vector<std::string> splitOn(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + separator.size();
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Each part is split at its first '=', so a value may contain more of them. Parts without one are
// dropped, and a repeated key keeps its last value.
std::map<std::string, std::string> parseNotes(const std::string& text) {
    std::map<std::string, std::string> notes;
    for (const std::string& item : splitOn(text, "; ")) {
        const std::size_t equals = item.find('=');
        if (equals != std::string::npos) {
            notes[item.substr(0, equals)] = item.substr(equals + 1);
        }
    }
    return notes;
}

bool parseLine(const std::string& line, ManifestItem& item) {
    const std::vector<std::string> columns = splitOn(line, "\t");
    // The check also fills item.expected, so the item may be partly written on failure;
    // readManifest() then discards it.
    if (columns.size() != kColumns || !hexToBytes(columns[2], item.expected)) {
        return false;
    }
    item.file = columns[0];
    item.mode = columns[1];
    item.variant = columns[3];
    item.symbol = columns[4];
    item.notes = parseNotes(columns[5]);
    return true;
}

}  // namespace

std::string ManifestItem::note(const std::string& key) const {
    const auto found = notes.find(key);
    return found == notes.end() ? std::string() : found->second;
}

// Appends to `items` without clearing it. On a malformed line, the items read before it stay in
// the vector.
bool readManifest(const std::string& path, std::vector<ManifestItem>& items, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        // Counted before any line is skipped, so the number in an error message is the line's
        // place in the file.
        ++number;
        // Binary mode leaves the '\r' of a "\r\n" ending in the line. It is removed before the
        // test for emptiness, so that a blank line with such an ending is skipped too.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (number == 1 || line.empty()) {
            continue;  // the header
        }
        ManifestItem item;
        if (!parseLine(line, item)) {
            std::ostringstream message;
            message << path << ":" << number << ": malformed line";
            error = message.str();
            return false;
        }
        items.push_back(std::move(item));
    }
    return true;
}

// An odd length leaves `bytes` untouched, while a bad digit leaves the bytes decoded before it.
bool hexToBytes(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

std::string bytesToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        // Taken as unsigned so that bytes from 0x80 up do not give a negative index: 0xa0 splits
        // into 10 and 0 and yields "a0".
        const auto value = static_cast<unsigned char>(c);
        hex.push_back(digits[value >> 4]);
        hex.push_back(digits[value & 15]);
    }
    return hex;
}

}  // namespace plexore::corpus
