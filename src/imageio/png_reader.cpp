#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "imageio/destination.h"
#include "imageio/format_readers.h"

namespace plexore::imageio::detail {

namespace {

struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (count > source->size - source->position) {
        png_error(png, "file ends early");
    }
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

// The library's own handlers print; the program's output is its own.
void quietError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {}

struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    ~PngState() { png_destroy_read_struct(&png, &info, &endInfo); }
};

// Everything between setjmp and a possible longjmp lives in `state` and `rows`, which own no
// destructors run across the jump: the jump only unwinds this function's plain locals.
LoadStatus decode(PngState& state, MemorySource& source, Destination& destination, const LoadLimits& limits,
                  std::vector<png_bytep>& rows) {
    png_structp png = state.png;
    png_infop info = state.info;
    volatile LoadStatus status = LoadStatus::Damaged;
    if (setjmp(png_jmpbuf(png)) != 0) {
        return status;
    }
    png_set_read_fn(png, &source, readFromMemory);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    status = checkSize(width, height, limits);
    if (status != LoadStatus::Loaded) {
        return status;
    }
    status = LoadStatus::Damaged;
    if (!destination.begin(static_cast<int>(width), static_cast<int>(height))) {
        return LoadStatus::Damaged;
    }
    // The transformations of the former loader's colour load, in its order: 16-bit samples keep
    // their high byte, alpha goes, palettes and small grey depths expand, colour comes out
    // blue-green-red and grey is copied into all three.
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    png_set_strip_alpha(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if ((colourType & PNG_COLOR_MASK_COLOR) != 0) {
        png_set_bgr(png);
    } else {
        png_set_gray_to_rgb(png);
    }
    const bool interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 3) {
        return LoadStatus::Damaged;
    }
    if (interlaced) {
        // Every pass touches every row: the whole picture is written at once.
        std::uint8_t* pixels = destination.wholePicture();
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            rows[y] = pixels + static_cast<std::size_t>(y) * width * 3;
        }
        png_read_image(png, rows.data());
        destination.wholeDone();
    } else {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, destination.rowBuffer(static_cast<int>(y)), nullptr);
            destination.rowDone(static_cast<int>(y));
        }
    }
    // A file without its end chunk is refused, as before.
    png_read_end(png, state.endInfo);
    status = LoadStatus::Loaded;
    return status;
}

}  // namespace

LoadStatus readPng(Bytes file, Destination& destination, const LoadLimits& limits) {
    PngState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (state.png == nullptr) {
        return LoadStatus::Damaged;
    }
    state.info = png_create_info_struct(state.png);
    state.endInfo = png_create_info_struct(state.png);
    if (state.info == nullptr || state.endInfo == nullptr) {
        return LoadStatus::Damaged;
    }
    MemorySource source{file.data(), file.size(), 0};
    std::vector<png_bytep> rows;
    return decode(state, source, destination, limits, rows);
}

}  // namespace plexore::imageio::detail
