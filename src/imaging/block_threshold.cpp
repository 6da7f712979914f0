#include "imaging/block_threshold.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Both routines touch every pixel of each pyramid level: where the processor has wider vector
// registers, a copy built for them (picked once, at load time) runs more pixels per instruction.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && !defined(__clang__)
#define PLEXORE_WIDER_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define PLEXORE_WIDER_VECTORS
#endif

namespace plexore {

PLEXORE_WIDER_VECTORS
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
    // Column sums over the rows of the current block, slid down a row at a time; then their prefix
    // sums along the row: a few additions per pixel whatever the block.
    std::vector<std::uint32_t> columns(static_cast<std::size_t>(width), 0);
    std::vector<std::uint32_t> prefix(static_cast<std::size_t>(width) + 1, 0);
    // A usual block and offset: the products stay within 32 bits, which runs more pixels at once.
    const std::uint64_t side = 2 * static_cast<std::uint64_t>(radius) + 1;
    const bool narrow = offset >= 0 && offset <= 255 &&
                        (255 + static_cast<std::uint64_t>(offset)) * side * side <= 0xffffffffULL;
    const std::uint32_t small = narrow ? static_cast<std::uint32_t>(offset) : 0;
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
        // Prefix sums of the column sums: each block's sum is then one difference, and the pixels'
        // decisions are independent of each other (the compiler runs them side by side). The
        // differences hold in unsigned arithmetic even where a prefix wraps round.
        prefix[0] = 0;
        for (int x = 0; x < width; ++x) {
            prefix[x + 1] = prefix[x] + columns[x];
        }
        // The block's left part cut by the edge, the full blocks, the right part cut.
        const int firstFull = std::min(width, radius + 1);
        const int lastFull = std::max(firstFull, width - radius);
        // pixel < mean - offset, in integers: (pixel + offset) * area < sum
        // (in 64 bits: a block of a whole large picture would overflow 32)
        const auto decide = [&](int x) {
            const int high = std::min(width, x + radius + 1);
            const int low = std::max(0, x - radius);
            const std::uint32_t sum = prefix[high] - prefix[low];
            const std::uint64_t area =
                static_cast<std::uint64_t>(rowsIn) * static_cast<std::uint32_t>(high - low);
            out[x] = static_cast<std::uint64_t>(pixels[x] + offset) * area < sum ? 0 : 255;
        };
        for (int x = 0; x < firstFull; ++x) {
            decide(x);
        }
        const std::uint32_t fullArea = rowsIn * static_cast<std::uint32_t>(2 * radius + 1);
        if (narrow) {
            for (int x = firstFull; x < lastFull; ++x) {
                const std::uint32_t sum = prefix[x + radius + 1] - prefix[x - radius];
                out[x] = (static_cast<std::uint32_t>(pixels[x]) + small) * fullArea < sum ? 0 : 255;
            }
        } else {
            for (int x = firstFull; x < lastFull; ++x) {
                decide(x);
            }
        }
        for (int x = lastFull; x < width; ++x) {
            decide(x);
        }
    }
}

PLEXORE_WIDER_VECTORS
void halvePicture(PictureView grey, MutablePictureView half) {
    if (grey.data == nullptr || half.data == nullptr || half.width != (grey.width + 1) / 2 ||
        half.height != (grey.height + 1) / 2) {
        return;
    }
    for (int y = 0; y < half.height; ++y) {
        const std::uint8_t* upper = grey.data + static_cast<std::ptrdiff_t>(2 * y) * grey.stride;
        const std::uint8_t* lower = 2 * y + 1 < grey.height ? upper + grey.stride : upper;
        std::uint8_t* out = half.data + static_cast<std::ptrdiff_t>(y) * half.stride;
        // Pairs of whole columns without a clamp (the compiler runs them side by side), then the
        // odd width's last column alone.
        const int pairs = grey.width / 2;
        for (int x = 0; x < pairs; ++x) {
            const int left = 2 * x;
            out[x] = static_cast<std::uint8_t>(
                (upper[left] + upper[left + 1] + lower[left] + lower[left + 1] + 2) / 4);
        }
        if (pairs < half.width) {
            const int last = grey.width - 1;
            out[pairs] = static_cast<std::uint8_t>((2 * upper[last] + 2 * lower[last] + 2) / 4);
        }
    }
}

}  // namespace plexore
