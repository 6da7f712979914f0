/*
 * Counts the pixels of a small disc by value and averages the position of its edge marks.
 * sampleDisc walks each row outward from the centre column and passes the pixels inside both disc
 * and picture to countPixel, which adds to the counts and coordinate sums; the mean is formed once
 * at the end.
 */
#include "aztec/disc_sampler.h"

#include <algorithm>

namespace plexore::aztec {

namespace {

struct DiscSums {
    long long markX = 0;
    long long markY = 0;
};

// Values other than 0 and 128 count towards the total alone.
void countPixel(const ScanImage& image, int x, int y, DiscSample& out, DiscSums& sums) noexcept {
    const std::uint8_t value = image.data[static_cast<std::size_t>(y) * image.stride + x];
    ++out.total;
    if (value == 0) {
        ++out.dark;
    } else if (value == 128) {
        ++out.marks;
        sums.markX += x;
        sums.markY += y;
    }
}

}  // namespace

int sampleDisc(const ScanImage& image, double cx, double cy, double r, DiscSample& out) noexcept {
    out = DiscSample{};
    if (image.format != 1 || image.data == nullptr) {
        return 1;
    }
    DiscSums sums;
    const int yFirst = std::max(roundHalfUp(cy - r), 0);
    const int yLast = std::min(roundHalfUp(cy + r), image.height - 1);
    const int xc = roundHalfUp(cx);
    const int xLeft = std::max(roundHalfUp(cx - r), 0);
    const int xRight = std::min(roundHalfUp(cx + r), image.width - 1);
    for (int y = yFirst; y <= yLast; ++y) {
        // The centre column may lie outside the picture; the walks then only pass over those columns.
        for (int x = xc; x >= xLeft; --x) {
            // Distance only grows on the way out along a row, so the first pixel beyond r ends the
            // walk. With cx = 10.4 and r = 2 the bounds are 8 and 12, but on the middle row column
            // 8 is 2.4 away and is left out.
            if (pointDistance(x, y, cx, cy) > r) {
                break;
            }
            if (x < image.width) {
                countPixel(image, x, y, out, sums);
            }
        }
        // Starts one column to the right, so the centre column is not counted twice.
        for (int x = xc + 1; x <= xRight; ++x) {
            if (pointDistance(x, y, cx, cy) > r) {
                break;
            }
            if (x >= 0) {
                countPixel(image, x, y, out, sums);
            }
        }
    }
    if (out.marks > 0) {
        out.markMean.x = static_cast<double>(sums.markX) / out.marks;
        out.markMean.y = static_cast<double>(sums.markY) / out.marks;
    }
    return 0;
}

}  // namespace plexore::aztec
