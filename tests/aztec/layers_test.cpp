#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "aztec/disc_sampler.h"
#include "aztec/line_refiner.h"
#include "imaging/ascii_picture.h"
#include "imaging/run_tracer.h"

namespace plexore::aztec {
namespace {

TEST(AztecDiscSampler, CountsDarkPixelsAndMarksInsideTheClippedDisc) {
    testing::AsciiPicture picture(20, 20);
    picture.fillBox(8, 8, 12, 12, 0);
    picture.set(13, 10, 128);
    picture.set(13, 11, 128);
    struct Case {
        double cx, cy, r;
        int total, dark, marks;
    };
    const Case cases[] = {
        {10, 10, 2, 13, 13, 0},      // a disc of radius 2 holds 13 pixels, all inside the dark square
        {12, 10, 2, 13, 9, 2},       // straddling the square's right edge and its two marks
        {0, 0, 2, 6, 0, 0},          // clipped by the picture's corner
        {21, 10, 2, 1, 0, 0},        // centre off the picture: only column 19 lies within reach
        {-1.6, 10, 2, 3, 0, 0},      // rounded centre -1 off the left edge
        {10, 10, 0.3, 1, 1, 0},      // a single pixel
        {10.4, 10.4, 0.3, 0, 0, 0},  // none: the rounded centre lies farther than r
    };
    for (const Case& c : cases) {
        DiscSample disc;
        ASSERT_EQ(sampleDisc(picture.image(), c.cx, c.cy, c.r, disc), 0);
        EXPECT_EQ(disc.total, c.total) << c.cx << "," << c.cy;
        EXPECT_EQ(disc.dark, c.dark) << c.cx << "," << c.cy;
        EXPECT_EQ(disc.marks, c.marks) << c.cx << "," << c.cy;
    }
    DiscSample disc;
    ASSERT_EQ(sampleDisc(picture.image(), 12, 10, 2, disc), 0);
    EXPECT_DOUBLE_EQ(disc.markMean.x, 13);
    EXPECT_DOUBLE_EQ(disc.markMean.y, 10.5);

    ScanImage colour = picture.image();
    colour.format = 0;
    EXPECT_EQ(sampleDisc(colour, 10, 10, 2, disc), 1);
}

// A row of alternating 4 x 4 modules along y = y0 + slope * x, between rows of random modules, the
// way a reference grid line runs through the data of a symbol.
testing::AsciiPicture dashedBand(double y0, double slope) {
    testing::AsciiPicture picture(120, 60);
    std::mt19937 random(3);
    std::vector<int> modules(30 * 15);
    for (int& m : modules) {
        m = static_cast<int>(random() % 2);
    }
    for (int x = 0; x < 120; ++x) {
        for (int y = 0; y < 60; ++y) {
            const double across = y - (y0 + slope * x);  // offset from the band's middle
            const int row = static_cast<int>(std::floor((across + 2) / 4));
            const bool dark = row == 0 ? (x / 4) % 2 == 0 : modules[((row % 15 + 15) % 15) * 30 + x / 4] != 0;
            if (dark) {
                picture.set(x, y, 0);
            }
        }
    }
    return picture;
}

TEST(AztecLineRefiner, TurnsALineOntoTheDirectionOfEvenRuns) {
    struct Case {
        double bandSlope;
        double startAngle;  // the line handed in, turned off the band by this much
    };
    const Case cases[] = {{0.0, 0.05}, {0.0, -0.07}, {0.04, 0.0}, {-0.05, 0.02}};
    const double step = std::numbers::pi / 32 / 10;
    for (const Case& c : cases) {
        auto picture = dashedBand(30 - 60 * c.bandSlope, c.bandSlope);
        const PointD pivot{60, 30};
        const Line2D start = lineAtAngle(
            pivot, std::atan(c.bandSlope) + c.startAngle + (c.startAngle < 0 ? 2 * std::numbers::pi : 0));
        RunTable runs;
        const Line2D found =
            refineLineByRuns(runs, picture.image(), start, pivot, std::numbers::pi / 32, 10, 50);
        ASSERT_EQ(found.orientation, 1);
        EXPECT_NEAR(std::atan(found.slope), std::atan(c.bandSlope), 1.5 * step)
            << c.bandSlope << " " << c.startAngle;
        EXPECT_NEAR(found.slope * pivot.x + found.intercept, pivot.y, 1e-9);  // still through the pivot
    }
}

}  // namespace
}  // namespace plexore::aztec
