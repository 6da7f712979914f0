#include "imaging/block_threshold.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plexore {

void blockThreshold(PictureView grey, MutablePictureView binary, int block, int offset) {
    if (grey.data == nullptr || binary.data == nullptr || grey.width != binary.width ||
        grey.height != binary.height || grey.width <= 0 || grey.height <= 0) {
        return;
    }
    const int width = grey.width;
    const int height = grey.height;
    const int radius = std::max(1, block / 2);
    // Sums of the rectangle from (0, 0) to (x, y), exclusive, one row and column of zeros first.
    const std::size_t rowLength = static_cast<std::size_t>(width) + 1;
    std::vector<std::uint32_t> sums(rowLength * (static_cast<std::size_t>(height) + 1), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = grey.data + static_cast<std::ptrdiff_t>(y) * grey.stride;
        std::uint32_t across = 0;
        std::uint32_t* above = &sums[static_cast<std::size_t>(y) * rowLength];
        std::uint32_t* here = above + rowLength;
        for (int x = 0; x < width; ++x) {
            across += row[x];
            here[x + 1] = above[x + 1] + across;
        }
    }
    for (int y = 0; y < height; ++y) {
        const int top = std::max(0, y - radius);
        const int bottom = std::min(height, y + radius + 1);
        const std::uint32_t* upper = &sums[static_cast<std::size_t>(top) * rowLength];
        const std::uint32_t* lower = &sums[static_cast<std::size_t>(bottom) * rowLength];
        const std::uint8_t* row = grey.data + static_cast<std::ptrdiff_t>(y) * grey.stride;
        std::uint8_t* out = binary.data + static_cast<std::ptrdiff_t>(y) * binary.stride;
        for (int x = 0; x < width; ++x) {
            const int left = std::max(0, x - radius);
            const int right = std::min(width, x + radius + 1);
            const std::uint32_t sum = lower[right] - lower[left] - upper[right] + upper[left];
            const int area = (right - left) * (bottom - top);
            // pixel < mean - offset, in integers: pixel * area + offset * area < sum
            const bool dark = static_cast<long long>(row[x] + offset) * area < static_cast<long long>(sum);
            out[x] = dark ? 0 : 255;
        }
    }
}

}  // namespace plexore
