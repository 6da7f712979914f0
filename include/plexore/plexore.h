#pragma once
// Plexore Reader as a library: reads one Aztec Code, Data Matrix ECC 200 or PDF417 symbol of a chosen
// symbology from a picture in memory. Needs nothing but the C++ standard library in the headers; the
// pixels stay the caller's (the library reads them during the call and keeps no pointer to them).
//
//   plexore::ImageView view(pixels, width, height, width);  // 8-bit grey, rows top to bottom
//   plexore::Result result = plexore::readBarcode(view, plexore::Symbology::DataMatrix);
//   if (result.valid()) std::cout << result.text() << '\n';
//
// Calls on different threads do not meet: each reads with its own working state.

#include <array>
#include <cstdint>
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

struct ReadOptions {
    // The extended attempts (beyond the classic thresholds and decoders) run when no classic attempt
    // read the symbol. Off: the classic attempts alone (the console with PLEXORE_CLASSIC=1).
    bool extended = true;
    // The pixel budget: a view of more pixels is refused (ImageError::TooLarge) before any attempt,
    // since the attempts' own pictures grow with it. Raise it for larger pictures.
    std::uint64_t maxPixels = std::uint64_t{1} << 28;
};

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

    // The symbol's data bytes exactly as the console writes them (NUL bytes included, nothing added);
    // empty when not valid or when the symbol holds no data.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // True when bytes() is valid UTF-8 (plain ASCII is).
    PLEXORE_API bool isUtf8() const;
    // The data as UTF-8: the bytes themselves when they are valid UTF-8, otherwise each byte read as
    // ISO 8859-1 (the symbologies' default character set).
    PLEXORE_API std::string text() const;

    // The symbol's four corners when its decoder reports them (hasPosition()); all zero otherwise.
    bool hasPosition() const { return hasPosition_; }
    const std::array<Point, 4>& position() const { return position_; }

    // Size and error correction as the decoder read them; 0 / empty when not known.
    int rows() const { return rows_; }        // modules (Aztec, Data Matrix) or rows (PDF417)
    int columns() const { return columns_; }  // modules (Aztec, Data Matrix) or data columns (PDF417)
    int layers() const { return layers_; }    // Aztec layers
    bool compact() const { return compact_; }
    const std::string& ecLevel() const { return ecLevel_; }  // "5" for PDF417 level 5, "23%" for Aztec

    // What the symbol says about its content; false / -1 / empty when absent.
    bool hasEci() const { return eci_; }  // an ECI designator was present: bytes() are then UTF-8
    bool isGs1() const { return gs1_; }
    bool readerInit() const { return readerInit_; }
    int appendIndex() const { return appendIndex_; }  // structured append: position, 0-based
    int appendCount() const { return appendCount_; }  // structured append: symbols in the sequence
    const std::string& appendId() const { return appendId_; }

    // Every attempt in the order it ran, and the one whose reading stands (-1 when none).
    const std::vector<AttemptReport>& attempts() const { return attempts_; }
    int chosenAttempt() const { return chosen_; }

  private:
    friend struct detail::ResultAccess;

    bool valid_ = false;
    ImageError error_ = ImageError::None;
    Symbology symbology_ = Symbology::Aztec;
    std::vector<std::uint8_t> bytes_;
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
};

// Reads one symbol of `symbology` from `image`. Never throws for a bad view: the result then carries
// the error; std::bad_alloc may leave it when memory runs out.
PLEXORE_API Result readBarcode(const ImageView& image, Symbology symbology, const ReadOptions& options = {});

}  // namespace plexore
