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

namespace plexore::imageio {

enum class ImageFormat { Unknown, Png, Jpeg, Tiff, WebP, Bmp, Pnm };

enum class LoadStatus {
    Loaded,
    CannotOpen,    // the file cannot be opened or read
    NotSupported,  // a format (or variant of one) this reader leaves to another loader
    Damaged,       // a known format whose contents cannot be decoded
    TooLarge,      // the declared size is beyond the limits
};

const char* toString(LoadStatus status);

// Sizes beyond these are refused before any pixel memory is taken. The defaults are the limits the
// former loader enforced; a caller fuzzing or serving untrusted files may lower them.
struct LoadLimits {
    int maxSide = 1 << 20;                  // width and height each
    std::uint64_t maxPixels = 1ull << 30;   // width * height
    std::size_t maxFileBytes = 1ull << 31;  // files larger than this are not read at all
};

// Called once, when the size is known, for the destination: `height` rows of `width * 3` bytes each,
// top row first, with no gap between rows. Returning null refuses the picture (Damaged).
using PixelAllocator = std::function<std::uint8_t*(int width, int height)>;

// Recognises the format from the first bytes of a file (at least 32 bytes are looked at for WebP).
ImageFormat detectFormat(std::span<const std::uint8_t> head);

// Decodes a whole file held in memory. On any status but Loaded the destination (if one was
// allocated) holds no meaningful picture.
LoadStatus decodeBgr(std::span<const std::uint8_t> file, const PixelAllocator& allocate,
                     const LoadLimits& limits = {});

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

}  // namespace plexore::imageio
