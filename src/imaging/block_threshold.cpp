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
    // Sums of blocks up to 4095 pixels on a side stay within 32 bits.
    constexpr int kLargestRadius = 2047;
    const int radius = std::clamp(block / 2, 1, kLargestRadius);
    const auto row = [&](int y) { return grey.data + static_cast<std::ptrdiff_t>(y) * grey.stride; };
    // Column sums over the rows of the current block, slid down a row at a time; then a sum along
    // the row, slid across: two additions and two subtractions per pixel whatever the block.
    std::vector<std::uint32_t> columns(static_cast<std::size_t>(width), 0);
    for (int y = 0; y < std::min(radius, height); ++y) {
        const std::uint8_t* pixels = row(y);
        for (int x = 0; x < width; ++x) {
            columns[x] += pixels[x];
        }
    }
    for (int y = 0; y < height; ++y) {
        if (y + radius < height) {
            const std::uint8_t* entering = row(y + radius);
            for (int x = 0; x < width; ++x) {
                columns[x] += entering[x];
            }
        }
        if (y - radius - 1 >= 0) {
            const std::uint8_t* leaving = row(y - radius - 1);
            for (int x = 0; x < width; ++x) {
                columns[x] -= leaving[x];
            }
        }
        const std::uint32_t rowsIn =
            static_cast<std::uint32_t>(std::min(height, y + radius + 1) - std::max(0, y - radius));
        const std::uint8_t* pixels = row(y);
        std::uint8_t* out = binary.data + static_cast<std::ptrdiff_t>(y) * binary.stride;
        // pixel < mean - offset, in integers: (pixel + offset) * area < sum
        // (in 64 bits: a block of a whole large picture would overflow 32)
        const auto decide = [&](int x, std::uint32_t sum, std::uint32_t columnsIn) {
            const std::uint64_t area = static_cast<std::uint64_t>(rowsIn) * columnsIn;
            out[x] = static_cast<std::uint64_t>(pixels[x] + offset) * area < sum ? 0 : 255;
        };
        std::uint32_t sum = 0;
        for (int x = 0; x < std::min(radius, width); ++x) {
            sum += columns[x];
        }
        // The block's left part cut by the edge, the full blocks, the right part cut.
        const int firstFull = std::min(width, radius + 1);
        const int lastFull = std::max(firstFull, width - radius);
        for (int x = 0; x < firstFull; ++x) {
            sum += x + radius < width ? columns[x + radius] : 0;
            decide(x, sum, static_cast<std::uint32_t>(std::min(width, x + radius + 1)));
        }
        const std::uint32_t full = static_cast<std::uint32_t>(2 * radius + 1);
        for (int x = firstFull; x < lastFull; ++x) {
            sum += columns[x + radius];
            sum -= columns[x - radius - 1];
            decide(x, sum, full);
        }
        for (int x = lastFull; x < width; ++x) {
            sum -= x - radius - 1 >= 0 ? columns[x - radius - 1] : 0;
            decide(x, sum, static_cast<std::uint32_t>(width - std::max(0, x - radius)));
        }
    }
}

void halvePicture(PictureView grey, MutablePictureView half) {
    if (grey.data == nullptr || half.data == nullptr || half.width != (grey.width + 1) / 2 ||
        half.height != (grey.height + 1) / 2) {
        return;
    }
    for (int y = 0; y < half.height; ++y) {
        const std::uint8_t* upper = grey.data + static_cast<std::ptrdiff_t>(2 * y) * grey.stride;
        const std::uint8_t* lower = 2 * y + 1 < grey.height ? upper + grey.stride : upper;
        std::uint8_t* out = half.data + static_cast<std::ptrdiff_t>(y) * half.stride;
        for (int x = 0; x < half.width; ++x) {
            const int left = 2 * x;
            const int right = std::min(left + 1, grey.width - 1);
            out[x] =
                static_cast<std::uint8_t>((upper[left] + upper[right] + lower[left] + lower[right] + 2) / 4);
        }
    }
}

}  // namespace plexore
