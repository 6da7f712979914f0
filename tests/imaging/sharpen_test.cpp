// The sharpening brings back modules that blur thinned to a few grey levels, keeps flat areas and
// wide areas of one colour at their level, and leaves pictures it cannot pair alone.

#include "imaging/sharpen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace plexore {
namespace {

constexpr int kModule = 6;

struct Grey {
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    PictureView view() const { return {pixels.data(), width, width, height}; }
    MutablePictureView mutableView() { return {pixels.data(), width, width, height}; }
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Columns of modules, dark where `dark(column)`, blurred along x by a Gaussian of `sigma` modules.
template <typename Dark>
Grey blurredColumns(int modules, double sigma, Dark dark) {
    const int width = modules * kModule;
    Grey grey{width, 8, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * 8)};
    for (int x = 0; x < width; ++x) {
        double level = 0.0;
        double total = 0.0;
        for (int u = 0; u < width; ++u) {
            const double d = (u - x) / (sigma * kModule);
            const double weight = std::exp(-0.5 * d * d);
            level += weight * (dark(u / kModule) ? 30.0 : 220.0);
            total += weight;
        }
        for (int y = 0; y < 8; ++y) {
            grey.pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(level / total);
        }
    }
    return grey;
}

TEST(SharpenPicture, SeparatesALightModuleBetweenDarkOnesThatBlurJoined) {
    // dark dark light dark dark light light light dark: the single light module is what blur loses.
    const bool pattern[] = {true, true, false, true, true, false, false, false, true};
    const auto dark = [&](int column) { return column >= 0 && column < 9 && pattern[column]; };
    const Grey blurred = blurredColumns(9, 0.5, dark);
    Grey sharpened{blurred.width, blurred.height, std::vector<std::uint8_t>(blurred.pixels.size())};
    sharpenPicture(blurred.view(), sharpened.mutableView(), 2 * kModule + 1, 2);
    const auto centre = [&](const Grey& g, int column) { return g.at(column * kModule + kModule / 2, 4); };
    // Blurred, the single light module stands less than half the contrast above the dark modules
    // beside it; sharpened, it stands above every dark module's centre by most of the contrast.
    EXPECT_LT(centre(blurred, 2), centre(blurred, 1) + 95);
    for (int column : {0, 1, 3, 4, 8}) {
        EXPECT_GT(centre(sharpened, 2), centre(sharpened, column) + 150) << column;
    }
    EXPECT_GT(centre(sharpened, 6), 200);
}

TEST(SharpenPicture, KeepsFlatAndWideAreasAtTheirLevel) {
    std::mt19937 random(5);
    for (int level : {0, 77, 200, 255}) {
        Grey flat{40, 30, std::vector<std::uint8_t>(1200, static_cast<std::uint8_t>(level))};
        Grey out{40, 30, std::vector<std::uint8_t>(1200, 1)};
        sharpenPicture(flat.view(), out.mutableView(), 3 + 2 * static_cast<int>(random() % 10), 2);
        EXPECT_EQ(out.pixels, flat.pixels) << level;
    }
}

TEST(SharpenPicture, LeavesPicturesItCannotPairAlone) {
    Grey grey{10, 10, std::vector<std::uint8_t>(100, 90)};
    Grey smaller{9, 10, std::vector<std::uint8_t>(90, 7)};
    sharpenPicture(grey.view(), smaller.mutableView(), 5, 2);
    EXPECT_EQ(smaller.pixels, std::vector<std::uint8_t>(90, 7));
    sharpenPicture(PictureView{}, grey.mutableView(), 5, 2);
    EXPECT_EQ(grey.pixels, std::vector<std::uint8_t>(100, 90));
}

}  // namespace
}  // namespace plexore
