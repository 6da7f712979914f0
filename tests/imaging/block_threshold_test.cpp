// The block threshold keeps modules apart under light no single threshold serves, leaves flat
// areas light, and refuses pictures it cannot pair.

#include "imaging/block_threshold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace plexore {
namespace {

// Exercises the block threshold and the picture halving on small grey pictures built in memory.
// One test checks an unevenly lit checkerboard at its module centres, and another compares random
// pictures byte for byte with a slow reference that sums every window directly. Halving is
// likewise checked against a mean worked out in the test. Output buffers start filled with 7, a
// value the threshold is not expected to write, so an untouched pixel shows up.
constexpr int kModule = 6;

// Rows are packed without padding, which is why view() passes width twice. The view points into
// pixels, so the Grey must outlive it and the vector must not be resized meanwhile.
struct Grey {
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    PictureView view() const { return {pixels.data(), width, width, height}; }
};

// A checkerboard of kModule-pixel modules of contrast 60 under light that falls from left to right
// to a third: dark modules on the light side are lighter than light ones on the dark side.
Grey checkerboardUnderFallingLight(int width, int height) {
    Grey grey{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool dark = ((x / kModule) + (y / kModule)) % 2 == 0;
            // At width 240, a dark pixel at x = 3 comes out as 178, while a light one at x = 237
            // is only 83.
            const double light = 1.0 - 0.66 * x / width;
            grey.pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>((dark ? 180.0 : 240.0) * light);
        }
    }
    return grey;
}

TEST(BlockThreshold, KeepsModulesApartUnderUnevenLight) {
    const Grey grey = checkerboardUnderFallingLight(240, 60);
    // The fixture defeats one threshold: a dark module on the left is lighter than a light one on
    // the right.
    ASSERT_GT(grey.pixels[kModule / 2],
              grey.pixels[static_cast<std::size_t>(kModule / 2) * grey.width + 240 - kModule - 1]);
    std::vector<std::uint8_t> out(grey.pixels.size(), 7);
    // The block of 25 pixels spans about four modules, so its mean mixes both shades. Near the
    // right edge they are still about 20 apart, which puts a dark centre roughly 10 below the
    // mean, more than the offset of 4.
    blockThreshold(grey.view(), {out.data(), grey.width, grey.width, grey.height}, 4 * kModule + 1, 4);
    // Starting at 3 and stepping by 6 visits module centres only, so pixels on module borders are
    // not judged here.
    for (int y = kModule / 2; y < grey.height; y += kModule) {
        for (int x = kModule / 2; x < grey.width; x += kModule) {
            const bool dark = ((x / kModule) + (y / kModule)) % 2 == 0;
            EXPECT_EQ(out[static_cast<std::size_t>(y) * grey.width + x], dark ? 0 : 255) << x << "," << y;
        }
    }
}

// Each pixel against the mean of the block cut by the picture's edges, summed pixel by pixel.
std::vector<std::uint8_t> referenceThreshold(const Grey& grey, int block, int offset) {
    // An even block acts like the next odd one: 4 gives radius 2 and a window 5 wide. Blocks below
    // 2 still get radius 1.
    const int radius = std::max(1, block / 2);
    std::vector<std::uint8_t> out(grey.pixels.size());
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
            long sum = 0;
            long area = 0;
            // Clipping shrinks area along with sum: at a corner, radius 3 leaves 16 pixels instead
            // of 49.
            for (int v = std::max(0, y - radius); v <= std::min(grey.height - 1, y + radius); ++v) {
                for (int u = std::max(0, x - radius); u <= std::min(grey.width - 1, x + radius); ++u) {
                    sum += grey.pixels[static_cast<std::size_t>(v) * grey.width + u];
                    ++area;
                }
            }
            const long pixel = grey.pixels[static_cast<std::size_t>(y) * grey.width + x];
            // Multiplying by area avoids a rounded division. With pixel 100, offset 4 and area 9,
            // a sum of 945 gives 936 < 945 and so 0; a sum of 936 is a tie and stays 255.
            out[static_cast<std::size_t>(y) * grey.width + x] = (pixel + offset) * area < sum ? 0 : 255;
        }
    }
    return out;
}

TEST(BlockThreshold, EqualsTheMeanOfEachBlockCutByTheEdges) {
    std::mt19937 random(31);
    // The last two: a block whose products leave 32 bits (the wide arithmetic) and no offset.
    for (const auto& [width, height, block, offset] :
         {std::tuple{23, 17, 7, 4}, std::tuple{40, 9, 31, 4}, std::tuple{5, 30, 3, 4},
          std::tuple{12, 12, 61, 4}, std::tuple{1, 1, 3, 4}, std::tuple{4100, 2, 4091, 4},
          std::tuple{70, 21, 15, 0}}) {
        Grey grey{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
        for (std::uint8_t& pixel : grey.pixels) {
            pixel = static_cast<std::uint8_t>(random() % 256);
        }
        std::vector<std::uint8_t> out(grey.pixels.size(), 7);
        blockThreshold(grey.view(), {out.data(), width, width, height}, block, offset);
        EXPECT_EQ(out, referenceThreshold(grey, block, offset))
            << width << "x" << height << " block " << block << " offset " << offset;
    }
}

TEST(HalvePicture, EachPixelIsTheRoundedMeanOfItsBlockAndOddEdgesStandAlone) {
    std::mt19937 random(7);
    for (const auto& [width, height] :
         {std::pair{9, 7}, std::pair{16, 4}, std::pair{1, 1}, std::pair{33, 2}}) {
        Grey grey{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
        for (std::uint8_t& pixel : grey.pixels) {
            pixel = static_cast<std::uint8_t>(random() % 256);
        }
        // Rounding up keeps the odd last column: 9 becomes 5, and 1 stays 1.
        const int halfWidth = (width + 1) / 2;
        const int halfHeight = (height + 1) / 2;
        std::vector<std::uint8_t> out(static_cast<std::size_t>(halfWidth) * halfHeight, 7);
        halvePicture(grey.view(), {out.data(), halfWidth, halfWidth, halfHeight});
        for (int y = 0; y < halfHeight; ++y) {
            for (int x = 0; x < halfWidth; ++x) {
                // Clamping repeats the last row or column. At width 9, output column 4 reads
                // column 8 twice, which leaves the mean of the vertical pair; an odd corner counts
                // one pixel four times and keeps its value.
                const auto at = [&](int px, int py) {
                    return int{grey.pixels[static_cast<std::size_t>(std::min(py, height - 1)) * width +
                                           std::min(px, width - 1)]};
                };
                const int sum =
                    at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                // Adding 2 rounds halves up: a sum of 6 gives 2, a sum of 5 gives 1.
                ASSERT_EQ(out[static_cast<std::size_t>(y) * halfWidth + x], (sum + 2) / 4)
                    << width << "x" << height << " at " << x << "," << y;
            }
        }
    }
}

TEST(BlockThreshold, FlatPicturesStayLightAndMismatchedPicturesAreLeftAlone) {
    // On a flat picture the mean equals the pixel, so the offset keeps it from falling below, even
    // at level 0.
    for (std::uint8_t level : {std::uint8_t{0}, std::uint8_t{128}, std::uint8_t{255}}) {
        const Grey flat{40, 30, std::vector<std::uint8_t>(40 * 30, level)};
        std::vector<std::uint8_t> out(flat.pixels.size(), 7);
        blockThreshold(flat.view(), {out.data(), 40, 40, 30}, 15, 4);
        EXPECT_EQ(std::count(out.begin(), out.end(), 255), static_cast<long>(out.size())) << int{level};
    }
    const Grey grey = checkerboardUnderFallingLight(40, 30);
    // Sized for the 31-row target, one row more than the source. Both refused calls share this
    // buffer, so a write by either would break the final count.
    std::vector<std::uint8_t> out(40 * 31, 7);
    blockThreshold(grey.view(), {out.data(), 40, 40, 31}, 15, 4);
    blockThreshold(PictureView{}, {out.data(), 40, 40, 30}, 15, 4);
    EXPECT_EQ(std::count(out.begin(), out.end(), 7), static_cast<long>(out.size()));
}

}  // namespace
}  // namespace plexore
