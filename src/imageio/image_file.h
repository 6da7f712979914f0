#pragma once
// Reads picture files (PNG, JPEG, TIFF, WebP, BMP, PNM) into 8-bit blue-green-red pixels through the
// codec libraries themselves, with the same pixels the application's former loader gave for a colour
// load: 16-bit samples cut to their high byte, alpha dropped, grey and palettes expanded, CMYK turned
// into colour, orientation tags ignored. The format comes from the file's first bytes, never from its
// name. No OpenCV here: callers wrap the pixels in their own picture type.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace plexore::imageio {

enum class ImageFormat { Unknown, Png, Jpeg, Tiff, WebP, Bmp, Pnm };

enum class LoadStatus {
    Loaded,
    CannotOpen,    // the file cannot be opened or read
    NotSupported,  // a format (or variant of one) this reader leaves to another loader
    Damaged,       // a known format whose contents cannot be decoded
    TooLarge,      // the declared size is beyond the limits
    NotAFile,      // a directory, FIFO, device or socket: refused before it is opened, never waited on
};

const char* toString(LoadStatus status);

inline constexpr std::uint64_t kDefaultPixelBudget = 1ull << 28;

// Sizes beyond these are refused from the file's header, before any pixel memory is taken. The pixel
// budget keeps a small file that declares a huge picture from taking gigabytes; callers that need
// larger pictures raise it.
struct LoadLimits {
    int maxSide = 1 << 20;                          // width and height each
    std::uint64_t maxPixels = kDefaultPixelBudget;  // width * height
    std::size_t maxFileBytes = 1ull << 31;          // files larger than this are not read at all
};

// Called once, when the size is known, for the destination: `height` rows of `width * 3` bytes each,
// top row first, with no gap between rows. Returning null refuses the picture (Damaged).
using PixelAllocator = std::function<std::uint8_t*(int width, int height)>;

// Turns `width` blue-green-red pixels into `width` grey ones; the caller's own grey formula.
using GreyRowConverter = std::function<void(const std::uint8_t* bgr, std::uint8_t* grey, int width)>;

// Recognises the format from the first bytes of a file (at least 32 bytes are looked at for WebP).
ImageFormat detectFormat(std::span<const std::uint8_t> head);

// Decodes a whole file held in memory. On any status but Loaded the destination (if one was
// allocated) holds no meaningful picture.
LoadStatus decodeBgr(std::span<const std::uint8_t> file, const PixelAllocator& allocate,
                     const LoadLimits& limits = {});

// Decodes into a grey picture of `height` rows of `width` bytes that `allocateGrey` gives, each row
// converted as it is decoded, so the colour picture is never held whole (except for the formats that
// decode in pieces: TIFF, WebP, interlaced PNG).
LoadStatus decodeGrey(std::span<const std::uint8_t> file, const PixelAllocator& allocateGrey,
                      const GreyRowConverter& convert, const LoadLimits& limits = {});

// True when the first bytes are those of a picture file of any common kind (the formats read here,
// and GIF), whether or not it can be read.
bool looksLikePicture(std::span<const std::uint8_t> head);

// Reads the first bytes of the regular file at `path` (never opening anything else) and tells whether
// they are a picture's (looksLikePicture). False when there is no such file.
bool isPictureFile(const char* path);

// An owned picture: `pixels` holds height rows of width * 3 bytes (blue, green, red), top row first.
struct BgrImage {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t[]> pixels;
};

// Reads and decodes the file at `path` into `image` (left empty unless Loaded).
LoadStatus loadBgrFile(const char* path, BgrImage& image, const LoadLimits& limits = {});

// Same, into a destination of the caller's choosing.
LoadStatus loadBgrFile(const char* path, const PixelAllocator& allocate, const LoadLimits& limits = {});

// Reads and decodes the file at `path` straight to grey (decodeGrey).
LoadStatus loadGreyFile(const char* path, const PixelAllocator& allocateGrey, const GreyRowConverter& convert,
                        const LoadLimits& limits = {});

// The whole regular file at `path` into `bytes`: NotAFile for anything else (checked before it is
// opened, and again on the open descriptor), TooLarge above `maxBytes`, CannotOpen when it cannot be
// opened or read.
LoadStatus readRegularFile(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes);

}  // namespace plexore::imageio
