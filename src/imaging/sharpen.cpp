/*
 * Sharpens in two passes over the picture. The first builds a table of running sums; the second
 * takes each block's sum from four of its entries, so the work per pixel does not grow with the
 * block. The table is complete before the first write and each pixel is read just before its
 * result is stored, so both views may share one buffer and stride.
 */
#include "imaging/sharpen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plexore {

void sharpenPicture(PictureView grey, MutablePictureView out, int block, int strength) {
    if (grey.data == nullptr || out.data == nullptr || grey.width != out.width || grey.height != out.height ||
        grey.width <= 0 || grey.height <= 0) {
        return;
    }
    const int width = grey.width;
    const int height = grey.height;
    constexpr int kLargestRadius = 2047;
    const int radius = std::clamp(block / 2, 1, kLargestRadius);
    // Sums over the rectangle from the top-left corner to each pixel (exclusive), in 64 bits.
    const std::size_t stride = static_cast<std::size_t>(width) + 1;
    // The extra first row and column stay zero, so blocks cut at the top or left edge need no
    // special case.
    std::vector<std::uint64_t> sums(stride * (static_cast<std::size_t>(height) + 1), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* pixels = grey.data + static_cast<std::ptrdiff_t>(y) * grey.stride;
        std::uint64_t inRow = 0;
        for (int x = 0; x < width; ++x) {
            inRow += pixels[x];
            sums[(y + 1) * stride + x + 1] = sums[y * stride + x + 1] + inRow;
        }
    }
    for (int y = 0; y < height; ++y) {
        const int top = std::max(0, y - radius);
        const int bottom = std::min(height, y + radius + 1);
        const std::uint8_t* pixels = grey.data + static_cast<std::ptrdiff_t>(y) * grey.stride;
        std::uint8_t* sharpened = out.data + static_cast<std::ptrdiff_t>(y) * out.stride;
        for (int x = 0; x < width; ++x) {
            const int left = std::max(0, x - radius);
            const int right = std::min(width, x + radius + 1);
            // The unsigned differences may wrap midway; adding the last corner brings them back to
            // the true sum.
            const std::uint64_t sum = sums[bottom * stride + right] - sums[top * stride + right] -
                                      sums[bottom * stride + left] + sums[top * stride + left];
            const auto area = static_cast<std::int64_t>(bottom - top) * (right - left);
            // pixel + strength * (pixel - mean), rounded, in integers
            const std::int64_t scaled = static_cast<std::int64_t>(pixels[x]) * area * (1 + strength) -
                                        static_cast<std::int64_t>(sum) * strength;
            // Division truncates towards zero, so half the area is added with the sign of
            // `scaled`. Pixel 100, area 9, sum 1080, strength 2: 2700 - 2160 = 540, giving 60.
            const std::int64_t value = (scaled + (scaled >= 0 ? area / 2 : -area / 2)) / area;
            sharpened[x] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
        }
    }
}

}  // namespace plexore
