#pragma once
// PNG files written through libpng: eight-bit red-green-blue pictures, such as the console's
// annotated copies of the pictures it read.

#include <cstdint>

namespace plexore::imageio {

// Writes `height` rows of `width` red-green-blue pixels, each row `stride` bytes after the previous;
// false when the file cannot be written.
bool writeRgbPng(const char* path, const std::uint8_t* pixels, int width, int height, int stride);

}  // namespace plexore::imageio
