/*
 * Loads the photo set's tab-separated manifest and decides whether a delivered output counts as a
 * read of its picture. readPhotoManifest turns hex columns into raw bytes, so judge compares bytes
 * with bytes. judge tries the plain accepted forms for every mode first and the looser PDF417
 * forms only after those fail. The functions keep no state between calls.
 */
#include "photo_rules.h"

#include <fstream>
#include <sstream>

namespace plexore::photos {

namespace {

// Odd lengths are refused, and an empty string gives empty bytes and true. On failure `bytes` may
// already hold the pairs converted so far.
bool hexToBytes(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        std::istringstream digits(hex.substr(i, 2));
        // Reaching the end of the pair shows that both characters were used: "4G" yields 4 but
        // stops before the G, so eof is not set and the pair is refused.
        if (!(digits >> std::hex >> value) || !digits.eof()) {
            return false;
        }
        bytes.push_back(static_cast<char>(value));
    }
    return true;
}

std::string upperHex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    // The unsigned type matters: a byte such as 0xF3 held in a signed char would shift to a
    // negative index.
    for (unsigned char byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 15]);
    }
    return hex;
}

// The UTF-8 text as ISO-8859-1 bytes; false when it is no valid UTF-8 or holds a character above
// U+00FF.
bool utf8ToLatin1(const std::string& text, std::string& latin1) {
    latin1.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            latin1.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // Only two-byte sequences can encode U+0080 to U+00FF, so longer leads, stray continuation
        // bytes and a lead at the very end of the text all fail here.
        if ((lead & 0xE0) != 0xC0 || i + 1 >= text.size()) {
            return false;
        }
        const auto next = static_cast<unsigned char>(text[i + 1]);
        // Five bits of the lead and six of the next byte: C3 B3 gives (3 << 6) | 0x33 = 0xF3.
        const unsigned code = ((lead & 0x1FU) << 6) | (next & 0x3FU);
        // A code below 0x80 is an overlong encoding, which is not valid UTF-8; C4 80 gives 0x100
        // and is too large for one byte.
        if ((next & 0xC0) != 0x80 || code < 0x80 || code > 0xFF) {
            return false;
        }
        latin1.push_back(static_cast<char>(code));
        i += 2;
    }
    return true;
}

// Expected data that is not UTF-8 has only its raw form. Pure ASCII appears twice, which just
// repeats a comparison.
std::vector<std::string> acceptedForms(const std::string& expected) {
    std::vector<std::string> forms{expected};
    std::string latin1;
    if (utf8ToLatin1(expected, latin1)) {
        forms.push_back(latin1);
    }
    return forms;
}

// Every numeric frame "Number $$$ <digits>$$$\r" (a "\n" after it optional) replaced by its digits,
// frames taken from left to right without overlap. Written out by hand: digits cannot be '$', so the
// frame has one reading at each position and needs no backtracking.
std::string unframeNumbers(const std::string& output) {
    static const std::string kOpen = "Number $$$ ";
    static const std::string kClose = "$$$\r";
    std::string result;
    std::size_t pos = 0;
    // Everything before `pos` has already been copied or replaced in `result`, so each search
    // resumes there.
    for (std::size_t open = output.find(kOpen); open != std::string::npos; open = output.find(kOpen, pos)) {
        const std::size_t digits = open + kOpen.size();
        const std::size_t close = output.find_first_not_of("0123456789", digits);
        // The digits may run to the end of the output, so npos has to be ruled out before compare,
        // which would throw on such a position.
        if (close == std::string::npos || output.compare(close, kClose.size(), kClose) != 0) {
            result.append(output, pos, open + 1 - pos);  // no frame here: look again one byte on
            pos = open + 1;
            continue;
        }
        result.append(output, pos, open - pos);
        result.append(output, digits, close - digits);
        pos = close + kClose.size();
        if (pos < output.size() && output[pos] == '\n') {
            ++pos;
        }
    }
    // After a frame that ends the output, `pos` equals the size; append accepts that and adds
    // nothing.
    result.append(output, pos, std::string::npos);
    return result;
}

}  // namespace

bool PhotoItem::hasFeature(const std::string& feature) const {
    std::istringstream list(features);
    std::string one;
    while (std::getline(list, one, ',')) {
        // Whole entries are compared, without trimming, so a feature name that is only part of an
        // entry does not match.
        if (one == feature) {
            return true;
        }
    }
    return false;
}

// Items are appended to what the caller passes in, and those read before a malformed line stay
// there when it returns false.
bool readPhotoManifest(const std::string& path, std::vector<PhotoItem>& items, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    std::getline(in, line);  // header
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream columns(line);
        std::string field;
        // getline yields no field after a final tab, so a line whose fifth column is empty and
        // last has only four fields and is refused.
        while (std::getline(columns, field, '\t')) {
            fields.push_back(field);
        }
        PhotoItem item;
        if (fields.size() < 5) {
            error = path + ":" + std::to_string(number) + ": fewer than 5 columns";
            return false;
        }
        item.file = fields[0];
        item.mode = fields[1];
        item.noSymbol = fields[2] == "-";
        // A "-" marks a picture without a symbol and must not reach the hex conversion, which
        // would reject its odd length.
        if (!item.noSymbol && !hexToBytes(fields[2], item.expected)) {
            error = path + ":" + std::to_string(number) + ": bad hex";
            return false;
        }
        item.symbol = fields[3];
        item.features = fields[4];
        items.push_back(item);
    }
    return true;
}

PhotoOutcome judge(const PhotoItem& item, const std::string& output) {
    // This comes before the noSymbol test, so silence on a picture without a symbol is Missed and
    // not a false positive.
    if (output.empty()) {
        return PhotoOutcome::Missed;
    }
    if (item.noSymbol) {
        return PhotoOutcome::FalsePositive;
    }
    const std::vector<std::string> forms = acceptedForms(item.expected);
    for (const std::string& form : forms) {
        if (output == form) {
            return PhotoOutcome::Read;
        }
    }
    if (item.mode == "-p") {
        const std::string unframed = unframeNumbers(output);
        for (const std::string& form : forms) {
            // Hex of either form is accepted, but only in upper case and only for the whole
            // output.
            if (unframed == form || output == upperHex(form)) {
                return PhotoOutcome::Read;
            }
        }
        // Checked last, so a mixed-compaction symbol that matches a form still counts as read.
        if (item.hasFeature("mixed-compaction")) {
            return PhotoOutcome::NotScored;
        }
    }
    return PhotoOutcome::Misread;
}

const char* toString(PhotoOutcome outcome) {
    switch (outcome) {
        case PhotoOutcome::Read:
            return "read";
        case PhotoOutcome::Missed:
            return "missed";
        case PhotoOutcome::Misread:
            return "MISREAD";
        case PhotoOutcome::FalsePositive:
            return "FALSE POSITIVE";
        case PhotoOutcome::NotScored:
            return "not scored";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace plexore::photos
