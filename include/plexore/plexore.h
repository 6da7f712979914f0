#pragma once
// Plexore Reader as a library: reads Aztec Code, Data Matrix ECC 200 and PDF417 symbols from a picture
// in memory: one symbol of a chosen symbology (readBarcode), or every symbol of any of them (readBarcodes).
// Needs nothing but the C++ standard library in the headers; the pixels stay the caller's (the library reads
// them during the call and keeps no pointer to them).
//
//   plexore::ImageView view(pixels, width, height, width);  // 8-bit grey, rows top to bottom
//   plexore::Result result = plexore::readBarcode(view, plexore::Symbology::DataMatrix);
//   if (result.valid()) std::cout << result.text() << '\n';
//
//   for (const plexore::Result& r : plexore::readBarcodes(view))  // every symbol, all three symbologies
//       std::cout << r.symbologyIdentifier() << ' ' << r.text(plexore::TextMode::Hri) << '\n';
//
// Calls on different threads do not meet: each reads with its own working state.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "plexore/version.h"

// The shared library exports these names only.
#if defined(__GNUC__)
#define PLEXORE_API __attribute__((visibility("default")))
#else
#define PLEXORE_API
#endif

namespace plexore {

// The library's version as "major.minor" (the same as PLEXORE_VERSION_STRING of the headers it was
// built with, unless an older shared library is loaded).
PLEXORE_API const char* libraryVersion();

// How the bytes of one pixel are laid out.
enum class PixelFormat : std::uint8_t {
    Grey,  // one byte per pixel
    BGR,   // three bytes per pixel: blue, green, red (as OpenCV pictures hold them)
    RGB,   // three bytes per pixel: red, green, blue
};

// Bytes per pixel of `format`: 1 or 3.
PLEXORE_API int channelsOf(PixelFormat format);

// A picture the caller owns: `height` rows of `width` pixels, the first row at the top, each row
// `rowStride` bytes after the previous one (at least width * bytes per pixel). Nothing is checked
// or copied on construction; readBarcode reports a view it cannot read.
class ImageView {
  public:
    ImageView() = default;
    ImageView(const std::uint8_t* data, int width, int height, int rowStride,
              PixelFormat format = PixelFormat::Grey)
        : data_(data), width_(width), height_(height), rowStride_(rowStride), format_(format) {}

    const std::uint8_t* data() const { return data_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int rowStride() const { return rowStride_; }
    PixelFormat format() const { return format_; }

  private:
    const std::uint8_t* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int rowStride_ = 0;
    PixelFormat format_ = PixelFormat::Grey;
};

enum class Symbology : std::uint8_t {
    Aztec,       // full-range and compact
    DataMatrix,  // ECC 200, square and rectangular
    Pdf417,
};

// "aztec", "datamatrix" or "pdf417": the names of the batch output.
PLEXORE_API const char* toString(Symbology symbology);

// A set of symbologies; all three unless said otherwise.
class SymbologySet {
  public:
    SymbologySet() = default;
    SymbologySet(std::initializer_list<Symbology> symbologies) : bits_(0) {
        for (const Symbology symbology : symbologies) {
            insert(symbology);
        }
    }
    static SymbologySet none() {
        SymbologySet set;
        set.bits_ = 0;
        return set;
    }

    bool contains(Symbology symbology) const { return (bits_ & bitOf(symbology)) != 0; }
    void insert(Symbology symbology) { bits_ = static_cast<std::uint8_t>(bits_ | bitOf(symbology)); }
    void erase(Symbology symbology) { bits_ = static_cast<std::uint8_t>(bits_ & ~bitOf(symbology)); }
    bool empty() const { return bits_ == 0; }
    bool operator==(const SymbologySet& other) const { return bits_ == other.bits_; }

  private:
    static std::uint8_t bitOf(Symbology symbology) {
        return static_cast<std::uint8_t>(1U << static_cast<unsigned>(symbology));
    }
    std::uint8_t bits_ = 0x7;
};

// How Result::text() gives the data.
enum class TextMode : std::uint8_t {
    Plain,    // the bytes as UTF-8 (ISO 8859-1 when they are not UTF-8): what readBarcode always gave
    Hri,      // human-readable: GS1 element strings as "(01)09501101530003(10)ABC"; control characters
              // of ISO 15434 messages (RS, GS, EOT) as <RS>, <GS>, <EOT>; other data as Plain
    Escaped,  // as Plain, every control character (below 0x20, and 0x7F) as <NUL>, <SOH>, ... <US>, <DEL>
    Hex,      // the bytes as lowercase hexadecimal digits, no separators
};

struct ReadOptions {
    ReadOptions() = default;
    // ReadOptions{false}: the classic reading, as before the other options were added.
    explicit ReadOptions(bool extendedAttempts) : extended(extendedAttempts) {}

    // The extended attempts (beyond the classic thresholds and decoders) run when no classic attempt
    // read the symbol. Off: the classic attempts alone (the console with PLEXORE_CLASSIC=1).
    bool extended = true;

    // readBarcodes only: the symbologies looked for (all three by default), and how many symbols it
    // returns at most (0: no limit). One symbology with maxSymbols 1 reads exactly as readBarcode.
    SymbologySet symbologies;
    int maxSymbols = 0;

    // Extended attempts of these kinds may run (both on by default; they run only with `extended`):
    bool tryRotate = true;  // the picture turned by quarter turns or mirrored
    bool tryInvert = true;  // light symbols on a dark ground
    // readBarcodes only: a picture whose long side is at least kDownscaleSide pixels is read first
    // through a copy at half size (large modules of high-resolution photos break up into noise at
    // full size), positions given in the picture's own pixels; then the picture itself, with the
    // symbols the copy gave painted over, for those too small for the copy. Off: the picture alone,
    // at its size. Only with `extended`.
    bool tryDownscale = true;

    // readBarcodes only: symbols that were located but could not be decoded (error correction failed,
    // a message that breaks its standard) come back as invalid results, one per symbology at most,
    // with the kind of failure (errorKind(), errorMessage()). Off by default: only symbols read.
    bool returnErrors = false;

    // The mode Result::text() uses without an argument.
    TextMode textMode = TextMode::Plain;

    // readBarcodes only: the picture is one clean symbol (a rendered or scanned label): the first symbol
    // found ends the reading, with no search for more.
    bool pure = false;

    // The pixel budget: a view of more pixels is refused (ImageError::TooLarge) before any attempt,
    // since the attempts' own pictures grow with it. Raise it for larger pictures.
    std::uint64_t maxPixels = std::uint64_t{1} << 28;
};

// Pictures from this long side on are read at half size first (ReadOptions::tryDownscale).
inline constexpr int kDownscaleSide = 1600;

// Why a view could not be read. Such a call runs no attempt and gives an invalid result.
enum class ImageError : std::uint8_t {
    None,
    NullData,        // data is null
    BadSize,         // width or height is zero or negative
    StrideTooSmall,  // rowStride is smaller than width times the bytes per pixel
    UnknownFormat,   // the pixel format is none of the enumerated ones
    TooLarge,        // more pixels than ReadOptions::maxPixels
};

// A short English description of `error` ("" for None).
PLEXORE_API const char* toString(ImageError error);

// A point in the picture's pixel coordinates: x to the right, y downwards from the top row.
struct Point {
    int x = 0;
    int y = 0;
};

// How one attempt of the recognition ended.
struct AttemptReport {
    double threshold = 0;   // the global grey threshold of the attempt (0..255)
    bool extended = false;  // an extended attempt (the decoders' reach beyond the classic decoding)
    bool success = false;   // the decoder read a symbol
    bool repeated = false;  // the same binary picture as an earlier attempt: its outcome repeated
    int status = -1;        // the decoder's status code (0 success); -1 when no decoder ran
    std::string stage;      // the status as the decoder names it: the stage that ended the attempt
};

// The symbol's kind within its symbology.
enum class Variant : std::uint8_t {
    Unknown,
    AztecFullRange,
    AztecCompact,
    AztecRune,
    DataMatrixSquare,
    DataMatrixRectangular,  // the six classic rectangular sizes
    DataMatrixDmre,         // the rectangular extension (8x48 up to 26x64)
    Pdf417,
    CompactPdf417,
};

// What the data is.
enum class ContentType : std::uint8_t {
    Text,      // printable characters (and tab, line feed, carriage return) only
    Binary,    // mostly bytes that are no text
    Mixed,     // text with some other bytes
    Gs1,       // GS1 element strings (a leading FNC1)
    Iso15434,  // an ISO 15434 message: "[)>" RS ... (Data Matrix macros 05/06 included)
};

// Why a result is not valid.
enum class ErrorKind : std::uint8_t {
    None,
    Image,       // the view could not be read (error() says why)
    NotFound,    // no symbol was found
    Checksum,    // a symbol was located but its error correction failed
    Format,      // the corrected data breaks its symbology's rules (or names an unknown character set)
    Incomplete,  // mergeStructuredAppend: the sequence lacks symbols, or mixes sequences
};

// "checksum", "format", ... ("" for None).
PLEXORE_API const char* toString(ErrorKind kind);
// "aztec-full-range", "aztec-compact", "aztec-rune", "datamatrix-square", "datamatrix-rectangular",
// "datamatrix-dmre", "pdf417", "pdf417-compact" ("" for Unknown).
PLEXORE_API const char* toString(Variant variant);
// "text", "binary", "mixed", "gs1", "iso15434".
PLEXORE_API const char* toString(ContentType type);

namespace detail {
struct ResultAccess;
}

// The outcome of one readBarcode call; a value (copy or move it freely).
class Result {
  public:
    // A symbol was read.
    bool valid() const { return valid_; }
    // Why no attempt ran (ImageError::None when the view was readable).
    ImageError error() const { return error_; }
    Symbology symbology() const { return symbology_; }

    // The symbol's data bytes (NUL bytes included, nothing added): PDF417 byte compaction as the bytes
    // themselves and numeric compaction as its digits; empty when not valid or when the symbol holds no
    // data.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // The text exactly as the classic console writes it: the same as bytes() but for PDF417 byte
    // compaction (two uppercase hexadecimal digits per byte) and numeric compaction ("Number $$$" frames).
    const std::vector<std::uint8_t>& classicText() const { return classicText_; }
    // True when bytes() is valid UTF-8 (plain ASCII is).
    PLEXORE_API bool isUtf8() const;
    // The data as UTF-8: the bytes themselves when they are valid UTF-8, otherwise each byte read as
    // ISO 8859-1 (the symbologies' default character set). Without an argument in the options'
    // textMode (Plain unless asked otherwise).
    PLEXORE_API std::string text() const;
    PLEXORE_API std::string text(TextMode mode) const;

    // The symbol's kind (Unknown when not valid) and its symbology identifier as a reader transmits it
    // before the data: "]z0".."]zC" Aztec, "]d1".."]d6" Data Matrix, "]L1".."]L3" PDF417 (empty when
    // not valid). The modifier says GS1, ECI and, for Aztec, structured append and runes.
    Variant variant() const { return variant_; }
    const std::string& symbologyIdentifier() const { return symbologyIdentifier_; }
    ContentType contentType() const { return contentType_; }

    // The symbol's four corners when known (hasPosition()); all zero otherwise. In the symbol's own
    // order: its top-left corner (as it is printed: the PDF417 start pattern's top, the Data Matrix
    // finder's upper end, the Aztec orientation mark's corner) first, then top-right, bottom-right,
    // bottom-left. For a mirrored symbol they go round the other way.
    bool hasPosition() const { return hasPosition_; }
    const std::array<Point, 4>& position() const { return position_; }
    // The turn of the symbol's top edge, clockwise in degrees (0..359; 90: its top is on the right);
    // isMirrored(): the symbol is mirror-inverted; isInverted(): light modules on a dark ground.
    int orientation() const { return orientation_; }
    bool isMirrored() const { return mirrored_; }
    bool isInverted() const { return inverted_; }

    // Size and error correction as the decoder read them; 0 / empty when not known.
    int rows() const { return rows_; }        // modules (Aztec, Data Matrix) or rows (PDF417)
    int columns() const { return columns_; }  // modules (Aztec, Data Matrix) or data columns (PDF417)
    int layers() const { return layers_; }    // Aztec layers
    bool compact() const { return compact_; }
    const std::string& ecLevel() const { return ecLevel_; }  // "5" for PDF417 level 5, "23%" for Aztec
    // The share of the symbol's codewords that are error correction, in per cent; -1 when not known
    // (runes).
    int ecPercent() const { return ecPercent_; }

    // What the symbol says about its content; false / -1 / empty when absent.
    // An ECI designator was present: bytes() are then UTF-8, or, when an ECI named no character set
    // (binary data, a general-purpose or user-defined interpretation), the data as the symbol holds
    // it, with contentType() Binary.
    bool hasEci() const { return eci_; }
    bool isGs1() const { return gs1_; }
    bool readerInit() const { return readerInit_; }
    int appendIndex() const { return appendIndex_; }  // structured append: position, 0-based
    int appendCount() const { return appendCount_; }  // structured append: symbols in the sequence
    const std::string& appendId() const { return appendId_; }

    // Why the result is not valid (ErrorKind::None when it is) and a short English description.
    ErrorKind errorKind() const { return errorKind_; }
    const std::string& errorMessage() const { return errorMessage_; }

    // Every attempt in the order it ran, and the one whose reading stands (-1 when none).
    const std::vector<AttemptReport>& attempts() const { return attempts_; }
    int chosenAttempt() const { return chosen_; }

  private:
    friend struct detail::ResultAccess;

    bool valid_ = false;
    ImageError error_ = ImageError::None;
    Symbology symbology_ = Symbology::Aztec;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> classicText_;
    bool hasPosition_ = false;
    std::array<Point, 4> position_{};
    int rows_ = 0;
    int columns_ = 0;
    int layers_ = 0;
    bool compact_ = false;
    std::string ecLevel_;
    bool eci_ = false;
    bool gs1_ = false;
    bool readerInit_ = false;
    int appendIndex_ = -1;
    int appendCount_ = -1;
    std::string appendId_;
    std::vector<AttemptReport> attempts_;
    int chosen_ = -1;
    Variant variant_ = Variant::Unknown;
    std::string symbologyIdentifier_;
    ContentType contentType_ = ContentType::Text;
    int orientation_ = 0;
    bool mirrored_ = false;
    bool inverted_ = false;
    int ecPercent_ = -1;
    ErrorKind errorKind_ = ErrorKind::None;
    std::string errorMessage_;
    TextMode textMode_ = TextMode::Plain;
};

// Reads one symbol of `symbology` from `image`. Never throws for a bad view: the result then carries
// the error; std::bad_alloc may leave it when memory runs out.
PLEXORE_API Result readBarcode(const ImageView& image, Symbology symbology, const ReadOptions& options = {});

// Reads every symbol of the options' symbologies (all three by default) in `image`, each once, at most
// options.maxSymbols (0: all): Aztec symbols first, then Data Matrix, then PDF417, each symbology's in
// the order they were found. Every symbology reads as readBarcode does (classic attempts first); after
// each symbol read, its area is painted over and the picture read again, until nothing more is found.
// Empty when nothing was found; a view it cannot read gives one invalid result carrying error().
PLEXORE_API std::vector<Result> readBarcodes(const ImageView& image, const ReadOptions& options = {});

// One result from the symbols of a structured-append sequence (Aztec, Data Matrix, macro PDF417) in
// any order: the data of every symbol in sequence order, the first symbol's other fields, the append
// index -1. Symbols of other sequences, repeated or missing ones, or a sequence whose length is not
// known give an invalid result of kind Incomplete whose message says what is missing; nothing is merged.
PLEXORE_API Result mergeStructuredAppend(const std::vector<Result>& results);

// Every result that belongs to a structured-append sequence replaced by the merge of its sequence
// (in the place of its first symbol): complete sequences merged, incomplete ones as the Incomplete
// result of mergeStructuredAppend; results outside a sequence stay as they are.
PLEXORE_API std::vector<Result> mergeStructuredAppends(const std::vector<Result>& results);

}  // namespace plexore
