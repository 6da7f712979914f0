/*
 * Turns a result's raw bytes into text for callers, and the library's enum values into fixed
 * strings. The bytes stay as decoded: each call to Result::text builds a new string from them, in
 * the mode given or the one stored in the result. Plain text is the base of the escaped forms,
 * while hex works on the bytes directly. The human-readable mode depends on the content type set
 * when the result was filled, and falls back step by step to plain text.
 */
#include <optional>

#include "plexore/plexore.h"
#include "reader/gs1.h"
#include "reader/utf8.h"

namespace plexore {

const char* libraryVersion() {
    return PLEXORE_VERSION_STRING;
}

int channelsOf(PixelFormat format) {
    return format == PixelFormat::Grey ? 1 : 3;
}

const char* toString(ImageError error) {
    switch (error) {
        case ImageError::None:
            return "";
        case ImageError::NullData:
            return "image data is null";
        case ImageError::BadSize:
            return "image width or height is not positive";
        case ImageError::StrideTooSmall:
            return "row stride is smaller than a row of pixels";
        case ImageError::UnknownFormat:
            return "unknown pixel format";
        case ImageError::TooLarge:
            return "more pixels than the budget (ReadOptions::maxPixels)";
    }
    return "unknown image error";
}

bool Result::isUtf8() const {
    return isValidUtf8(bytes_);
}

namespace {

// The choice is made for the whole data: a single byte that breaks UTF-8 makes all of it read as
// Latin-1. A lone E9 becomes C3 A9.
std::string plainText(const std::vector<std::uint8_t>& bytes) {
    return isValidUtf8(bytes) ? std::string(bytes.begin(), bytes.end()) : latin1ToUtf8(bytes);
}

// Indexed by the byte's value, so the order must stay that of the ASCII codes: 0x1D is 29 and
// gives GS.
constexpr const char* kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Control characters of `text` (UTF-8) as <NAME>; `only` limits it to these (null: all, DEL too).
std::string escaped(const std::string& text, const std::string* only) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the test below 0x20 and
        // index before the table.
        const auto byte = static_cast<unsigned char>(c);
        // Going byte by byte cannot split a character, since multi-byte UTF-8 sequences hold only
        // bytes from 0x80 up.
        const bool control = byte < 0x20 || byte == 0x7F;
        if (control && (only == nullptr || only->find(c) != std::string::npos)) {
            out += '<';
            out += byte == 0x7F ? "DEL" : kControlNames[byte];
            out += '>';
        } else {
            out += c;
        }
    }
    return out;
}

std::string hexText(const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // High half first: 0x1D gives "1d".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

}  // namespace

std::string Result::text() const {
    return text(textMode_);
}

std::string Result::text(TextMode mode) const {
    switch (mode) {
        case TextMode::Plain:
            return plainText(bytes_);
        case TextMode::Escaped:
            return escaped(plainText(bytes_), nullptr);
        case TextMode::Hex:
            return hexText(bytes_);
        // Leaves the switch for the content-dependent steps below.
        case TextMode::Hri:
            break;
    }
    if (contentType_ == ContentType::Gs1) {
        // Without a value from gs1Hri, GS1 data goes on to the escaped form below.
        if (const std::optional<std::string> hri = gs1Hri(bytes_)) {
            return *hri;
        }
    }
    if (contentType_ == ContentType::Iso15434 || contentType_ == ContentType::Gs1) {
        // FS, GS, RS and EOT; other controls, such as tabs and line feeds, stay as they are.
        // "[)>", 0x1E, "06", 0x1D reads "[)><RS>06<GS>".
        static const std::string kEnvelopeControls = "\x1c\x1d\x1e\x04";
        return escaped(plainText(bytes_), &kEnvelopeControls);
    }
    return plainText(bytes_);
}

const char* toString(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::None:
            return "";
        case ErrorKind::Image:
            return "image";
        case ErrorKind::NotFound:
            return "not-found";
        case ErrorKind::Checksum:
            return "checksum";
        case ErrorKind::Format:
            return "format";
        case ErrorKind::Incomplete:
            return "incomplete";
    }
    // Reached only by a value outside the enumerators; it reads the same as None.
    return "";
}

const char* toString(Variant variant) {
    switch (variant) {
        case Variant::Unknown:
            return "";
        case Variant::AztecFullRange:
            return "aztec-full-range";
        case Variant::AztecCompact:
            return "aztec-compact";
        case Variant::AztecRune:
            return "aztec-rune";
        case Variant::DataMatrixSquare:
            return "datamatrix-square";
        case Variant::DataMatrixRectangular:
            return "datamatrix-rectangular";
        case Variant::DataMatrixDmre:
            return "datamatrix-dmre";
        case Variant::Pdf417:
            return "pdf417";
        case Variant::CompactPdf417:
            return "pdf417-compact";
    }
    return "";
}

const char* toString(ContentType type) {
    switch (type) {
        case ContentType::Text:
            return "text";
        case ContentType::Binary:
            return "binary";
        case ContentType::Mixed:
            return "mixed";
        case ContentType::Gs1:
            return "gs1";
        case ContentType::Iso15434:
            return "iso15434";
    }
    return "";
}

}  // namespace plexore
