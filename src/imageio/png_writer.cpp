/*
 * Checks the arguments, opens the file and passes the rows to libpng one at a time, straight from
 * the caller's pixels. WriteState owns the file and libpng's structures, and its destructor
 * releases them on each way out. A libpng error jumps back to the setjmp point in writeRgbPng,
 * which then returns false.
 */
#include "imageio/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace plexore::imageio {

namespace {

// The library's own handlers print; the program's output is its own.
void quietError(png_structp png, png_const_charp) {
    // libpng requires that an error handler does not return.
    png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {}

struct WriteState {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteState() {
        png_destroy_write_struct(&png, &info);
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};

}  // namespace

bool writeRgbPng(const char* path, const std::uint8_t* pixels, int width, int height, int stride) {
    if (path == nullptr || pixels == nullptr || width <= 0 || height <= 0 || stride < 3 * width) {
        return false;
    }
    WriteState state;
    state.file = std::fopen(path, "wb");
    if (state.file == nullptr) {
        return false;
    }
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    state.info = state.png != nullptr ? png_create_info_struct(state.png) : nullptr;
    if (state.info == nullptr) {
        return false;
    }
    if (setjmp(png_jmpbuf(state.png))) {
        return false;
    }
    png_init_io(state.png, state.file);
    png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(state.png, state.info);
    for (int y = 0; y < height; ++y) {
        png_write_row(state.png, const_cast<png_bytep>(pixels + static_cast<std::ptrdiff_t>(y) * stride));
    }
    png_write_end(state.png, state.info);
    // fclose writes out what stdio still buffers, so a full disk may show only here. Clearing the
    // pointer afterwards keeps the destructor from closing the file twice.
    const bool closed = std::fclose(state.file) == 0;
    state.file = nullptr;
    return closed;
}

}  // namespace plexore::imageio
