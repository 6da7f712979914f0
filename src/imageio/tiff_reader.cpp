#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <memory>

#include "imageio/destination.h"
#include "imageio/format_readers.h"

namespace plexore::imageio::detail {

namespace {

// The file seen through the library's client interface, mapped as the library maps a file it opens.
struct MemoryFile {
    const std::uint8_t* data;
    toff_t size;
    toff_t position;
};

tsize_t readMemory(thandle_t handle, tdata_t out, tsize_t count) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (count <= 0 || file->position >= file->size) {
        return 0;
    }
    const toff_t available = file->size - file->position;
    const toff_t taken = std::min<toff_t>(available, static_cast<toff_t>(count));
    std::memcpy(out, file->data + file->position, taken);
    file->position += taken;
    return static_cast<tsize_t>(taken);
}

tsize_t writeMemory(thandle_t, tdata_t, tsize_t) {
    return -1;
}

toff_t seekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->position;
    } else if (whence == SEEK_END) {
        base = file->size;
    }
    if (offset > std::numeric_limits<toff_t>::max() - base) {
        return static_cast<toff_t>(-1);
    }
    file->position = base + offset;
    return file->position;
}

int closeMemory(thandle_t) {
    return 0;
}
toff_t sizeMemory(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->size;
}

int mapMemory(thandle_t handle, tdata_t* base, toff_t* size) {
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<std::uint8_t*>(file->data);  // read-only use: the file is opened for reading
    *size = file->size;
    return 1;
}

void unmapMemory(thandle_t, tdata_t, toff_t) {}

// Handled (so neither printed nor passed to the process-wide handlers).
int quietHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle openMemory(MemoryFile& file) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        return nullptr;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, quietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quietHandler, nullptr);
    TIFF* tiff = TIFFClientOpenExt("memory", "r", &file, readMemory, writeMemory, seekMemory, closeMemory,
                                   sizeMemory, mapMemory, unmapMemory, options);
    TIFFOpenOptionsFree(options);
    return TiffHandle(tiff);
}

// The variants read here: unsigned samples of 1, 8 or 16 bits in the common photometric
// interpretations. Others (floating point, 2/4/12-bit, LogLuv, ...) go to the other loader, which
// decides about them as it always did.
bool isReadVariant(std::uint16_t photometric, std::uint16_t bitsPerSample, std::uint16_t samples,
                   std::uint16_t sampleFormat) {
    if (sampleFormat != SAMPLEFORMAT_UINT) {
        return false;
    }
    const bool knownPhotometric = photometric == PHOTOMETRIC_MINISWHITE ||
                                  photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_RGB ||
                                  photometric == PHOTOMETRIC_PALETTE ||
                                  photometric == PHOTOMETRIC_SEPARATED || photometric == PHOTOMETRIC_YCBCR;
    if (!knownPhotometric) {
        return false;
    }
    if (bitsPerSample == 1 || bitsPerSample == 8) {
        return true;
    }
    return bitsPerSample == 16 && photometric <= PHOTOMETRIC_RGB &&
           (samples == 1 || samples == 3 || samples == 4);
}

struct Layout {
    bool tiled = false;
    std::uint32_t tileWidth = 0;
    std::uint32_t tileHeight = 0;
    bool flipRows = false;
};

// The strip or tile size and its bounds, as the former loader worked them out.
bool readLayout(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint16_t bitsPerSample,
                std::uint16_t samples, std::uint16_t orientation, Layout& layout) {
    // Strips come back in the order the library turned them to; bottom-first files are placed from
    // the bottom, as the other loader places them.
    layout.flipRows = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT;
    layout.tiled = TIFFIsTiled(tiff) != 0;
    layout.tileWidth = width;
    if (layout.tiled) {
        if (TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &layout.tileWidth) == 0 ||
            TIFFGetField(tiff, TIFFTAG_TILELENGTH, &layout.tileHeight) == 0) {
            return false;
        }
    } else {
        TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &layout.tileHeight);
    }
    if (layout.tileWidth == 0) {
        layout.tileWidth = width;
    }
    if (layout.tileHeight == 0 ||
        (!layout.tiled && layout.tileHeight == std::numeric_limits<std::uint32_t>::max())) {
        layout.tileHeight = height;
    }
    constexpr std::uint32_t kMaxTileSide = 1u << 24;
    constexpr std::uint64_t kMaxTileBytes = 1ull << 30;
    if (layout.tileWidth > kMaxTileSide || layout.tileHeight > kMaxTileSide || samples > 4 ||
        bitsPerSample > 64) {
        return false;
    }
    const std::uint64_t tileArea = static_cast<std::uint64_t>(layout.tileWidth) * layout.tileHeight;
    const std::uint64_t sampleBytes = std::max(1, bitsPerSample / 8);
    return tileArea * samples * sampleBytes < kMaxTileBytes && tileArea * 4 < kMaxTileBytes;
}

// One strip or tile of the library's packed red-green-blue-alpha words (bottom row first) into the
// picture's blue-green-red rows.
void copyTile(const std::uint8_t* rgba, std::uint32_t rasterWidth, int tileWidth, int tileHeight, int top,
              int left, int width, std::uint8_t* pixels) {
    for (int i = 0; i < tileHeight; ++i) {
        const std::uint8_t* source = rgba + static_cast<std::size_t>(i) * rasterWidth * 4;
        std::uint8_t* target =
            pixels + (static_cast<std::size_t>(top + tileHeight - i - 1) * width + left) * 3;
        for (int x = 0; x < tileWidth; ++x, source += 4, target += 3) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
    }
}

LoadStatus readPixels(TIFF* tiff, int width, int height, const Layout& layout, std::uint8_t* pixels) {
    const int tileWidth0 = static_cast<int>(layout.tileWidth);
    const int tileHeight0 = static_cast<int>(layout.tileHeight);
    // A strip holds no rows past the picture's last (files may declare far more rows per strip than
    // the picture has), so the picture's rows bound its buffer; a tile is written whole by the
    // library. Not cleared: every word read back was written by the library first.
    const std::size_t rasterRows =
        layout.tiled ? layout.tileHeight : std::min(layout.tileHeight, static_cast<std::uint32_t>(height));
    const auto raster = std::make_unique_for_overwrite<std::uint32_t[]>(layout.tileWidth * rasterRows);
    for (int y = 0; y < height; y += tileHeight0) {
        const int tileHeight = std::min(tileHeight0, height - y);
        const int top = layout.flipRows ? height - y - tileHeight : y;
        for (int x = 0; x < width; x += tileWidth0) {
            const int tileWidth = std::min(tileWidth0, width - x);
            const auto* start = reinterpret_cast<const std::uint8_t*>(raster.get());
            if (!layout.tiled) {
                if (TIFFReadRGBAStrip(tiff, static_cast<std::uint32_t>(y), raster.get()) == 0) {
                    return LoadStatus::Damaged;
                }
            } else {
                if (TIFFReadRGBATile(tiff, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                     raster.get()) == 0) {
                    return LoadStatus::Damaged;
                }
                // A tile at the bottom edge fills the raster from its bottom.
                start += static_cast<std::size_t>(tileHeight0 - tileHeight) * layout.tileWidth * 4;
            }
            copyTile(start, layout.tileWidth, tileWidth, tileHeight, top, x, width, pixels);
        }
    }
    return LoadStatus::Loaded;
}

}  // namespace

LoadStatus readTiff(Bytes file, Destination& destination, const LoadLimits& limits) {
    MemoryFile memory{file.data(), file.size(), 0};
    const TiffHandle handle = openMemory(memory);
    TIFF* tiff = handle.get();
    if (tiff == nullptr) {
        return LoadStatus::Damaged;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t photometric = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 0 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 0 ||
        TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 0) {
        return LoadStatus::Damaged;
    }
    const bool grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    std::uint16_t bitsPerSample = 8;
    std::uint16_t samples = grey ? 1 : 3;
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    if (TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample) == 0) {
        bitsPerSample = 1;  // bi-level files may leave the tag out
    }
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation);
    // Files stored column by column (orientations 5 to 8) come out transposed from the other loader.
    if (!isReadVariant(photometric, bitsPerSample, samples, sampleFormat) ||
        orientation > ORIENTATION_BOTLEFT) {
        return LoadStatus::NotSupported;
    }
    const LoadStatus size = checkSize(width, height, limits);
    if (size != LoadStatus::Loaded) {
        return size;
    }
    char message[1024];
    Layout layout;
    if (TIFFRGBAImageOK(tiff, message) == 0 ||
        !readLayout(tiff, width, height, bitsPerSample, samples, orientation, layout)) {
        return LoadStatus::Damaged;
    }
    if (!destination.begin(static_cast<int>(width), static_cast<int>(height))) {
        return LoadStatus::Damaged;
    }
    // Strips and tiles come in pieces of many rows, bottom-first files from the bottom.
    const LoadStatus status = readPixels(tiff, static_cast<int>(width), static_cast<int>(height), layout,
                                         destination.wholePicture());
    if (status == LoadStatus::Loaded) {
        destination.wholeDone();
    }
    return status;
}

}  // namespace plexore::imageio::detail
