#include "datamatrix/finder_candidates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace plexore::datamatrix {
namespace {

// A binary picture (0 dark, 255 light) of exactly width x height pixels, no padding after the last
// row: a read outside it leaves the buffer.
struct Binary {
    Binary(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 255) {}
    void dark(int x0, int y0, int x1, int y1) {  // inclusive
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                pixels[static_cast<std::size_t>(y) * width + x] = 0;
            }
        }
    }
    PictureView view() const { return {pixels.data(), width, width, height}; }
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
};

// A finder whose solid bars are blurred to more than half its box (the bar's width then measures
// more than the box can hold twice), against the picture's left and bottom edges, with even timing runs along
// its top and right: the detector looks for the timing pattern no deeper than the box, and what it hands back
// lies inside the picture.
TEST(FinderCandidates, BarsWiderThanHalfTheBoxAtThePicturesEdgeStayInside) {
    constexpr int kModule = 3;
    for (int bar : {20, 26, 30}) {
        Binary picture(60, 50);
        const int left = 0;
        const int top = 1;
        const int side = 48;
        picture.dark(left, top, left + bar - 1, top + side - 1);                // left bar
        picture.dark(left, top + side - bar, left + side - 1, top + side - 1);  // bottom bar
        for (int k = 0; k * kModule < side; k += 2) {
            picture.dark(left + k * kModule, top, left + k * kModule + kModule - 1,
                         top + kModule - 1);  // top
            picture.dark(left + side - kModule, top + side - 1 - k * kModule - kModule + 1, left + side - 1,
                         top + side - 1 - k * kModule);  // right
        }
        for (const Candidate& candidate : findFinderCandidates(picture.view(), 6)) {
            EXPECT_GE(candidate.centre.x, 0.0) << "bar " << bar;
            EXPECT_LT(candidate.centre.x, picture.width) << "bar " << bar;
            EXPECT_GE(candidate.centre.y, 0.0) << "bar " << bar;
            EXPECT_LT(candidate.centre.y, picture.height) << "bar " << bar;
            EXPECT_GT(candidate.moduleSize, 0.0) << "bar " << bar;
            EXPECT_LE(candidate.moduleSize, side / 6.5) << "bar " << bar;
        }
    }
}

}  // namespace
}  // namespace plexore::datamatrix
