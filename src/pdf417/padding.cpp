/*
 * Makes a bordered copy of a picture and turns a picture half round without a second buffer. The
 * copy replaces its source, which is released on every return path, so a caller goes on with the
 * returned picture after testing its data for null.
 */
#include "pdf417/padding.h"

#include <algorithm>
#include <cstring>

namespace plexore::pdf417 {

ScanImage padScanImage(ScanImage& source) {
    ScanImageGuard releaseSource(source);
    ScanImage padded;
    padded.format = source.format;
    // The upper limits keep both padded sides within 1000000, so the int sums below cannot
    // overflow.
    const bool usable = source.data != nullptr && source.format == 1 && source.width > 0 &&
                        source.height > 0 && source.stride >= source.width &&
                        source.width <= 1000000 - 2 * kPadColumns && source.height <= 1000000 - kPadRows;
    if (!usable) {
        return padded;
    }
    padded.width = source.width + 2 * kPadColumns;
    padded.height = source.height + kPadRows;
    // Rounds up to a multiple of four: a source 101 wide gives width 121 and stride 124.
    padded.stride = (padded.width + 3) / 4 * 4;
    const std::size_t size =
        static_cast<std::size_t>(padded.stride) * static_cast<std::size_t>(padded.height);
    padded.data = allocatePixels(size);
    // The sizes are already set here, so only the null data marks the failure.
    if (padded.data == nullptr) {
        return padded;
    }
    padded.ownsData = 1;
    // Only the picture's own width is copied: the bytes after it in each row are no part of it. Each
    // byte is written once: the light border around the copied rows, then the light rows after them.
    const auto width = static_cast<std::size_t>(source.width);
    // Covers the right border and the stride's spare bytes: 124 - 10 - 101 = 13 in that example.
    const std::size_t right = static_cast<std::size_t>(padded.stride) - kPadColumns - width;
    for (int y = 0; y < source.height; ++y) {
        std::uint8_t* row = padded.data + static_cast<std::size_t>(y) * padded.stride;
        std::memset(row, 255, kPadColumns);
        std::memcpy(row + kPadColumns, source.data + static_cast<std::size_t>(y) * source.stride, width);
        std::memset(row + kPadColumns + width, 255, right);
    }
    const std::size_t copied =
        static_cast<std::size_t>(padded.stride) * static_cast<std::size_t>(source.height);
    std::memset(padded.data + copied, 255, size - copied);
    return padded;
}

void turnHalf(ScanImage& picture) {
    if (picture.data == nullptr || picture.width <= 0 || picture.height <= 0) {
        return;
    }
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = picture.data + static_cast<std::size_t>(y) * picture.stride;
        std::reverse(row, row + picture.width);
    }
    // With the rows already mirrored, exchanging them top for bottom completes the turn; the
    // middle row of an odd height stays put.
    for (int top = 0, bottom = picture.height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(picture.data + static_cast<std::size_t>(top) * picture.stride,
                         picture.data + static_cast<std::size_t>(top) * picture.stride + picture.width,
                         picture.data + static_cast<std::size_t>(bottom) * picture.stride);
    }
}

}  // namespace plexore::pdf417
