/*
 * Compares two ways of counting a region's points on a line: the grid that build prepares, and the
 * finder's own countPointsOnLine, which serves as the reference. A drawn ring is scanned once,
 * then both counts must agree over edge-case lines and a dense fan of slopes. Hand-made regions
 * show which input build refuses, and that a grid whose build failed counts zero.
 */
#include "datamatrix/region_point_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "imaging/ascii_picture.h"

namespace plexore::datamatrix {
namespace {

using testing::AsciiPicture;

// Orientation 1 means y = slope * x + intercept and 2 means x = slope * y + intercept; the tests
// also pass 0 and 3, which name neither form.
Line2D lineOf(double slope, double intercept, int orientation) {
    Line2D line;
    line.orientation = orientation;
    line.slope = slope;
    line.intercept = intercept;
    return line;
}

// One region: a ring crossed by a diagonal, so lines of every direction meet it in scattered points.
struct RingRegion {
    RingRegion() : picture(64, 56) {
        for (int y = 0; y < 56; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Squared distance from (32, 27), so the radii 15 and 21 are compared as 225 and
                // 441 without a root; (53, 27) gives exactly 441 and is still drawn.
                const int r2 = (x - 32) * (x - 32) + (y - 27) * (y - 27);
                if ((r2 >= 15 * 15 && r2 <= 21 * 21) || (x == y + 6 && x > 10 && x < 54)) {
                    picture.set(x, y, 128);
                }
            }
        }
        const ScanImage image = picture.image();
        finder.scan(image, 0, 0, image.width - 1, image.height - 1, 128, 1);
    }
    AsciiPicture picture;
    RegionFinder finder;
};

TEST(RegionPointGrid, CountsTheSamePointsAsThePointByPointCount) {
    RingRegion ring;
    ASSERT_EQ(ring.finder.regionCount, 1);
    RegionPointGrid grid;
    ASSERT_TRUE(grid.build(ring.finder.regionTable[0]));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Line2D> lines = {
        lineOf(0.0, 27.0, 1),  lineOf(0.0, 27.0, 2),
        lineOf(0.0, 6.0, 1),   lineOf(0.0, 12.0, 1),  // through the middle, at the box edge
        lineOf(1.0, -6.0, 2),  lineOf(1.0, 6.0, 1),
        lineOf(-1.0, 59.0, 1), lineOf(0.0, -0.5, 1),  // the diagonal, a line just outside
        lineOf(0.0, -1.0, 1),  lineOf(0.0, 200.0, 2),
        lineOf(1e9, 0.0, 1),   lineOf(-1e-9, 48.0, 2),  // off the box, extreme slopes
        lineOf(nan, 10.0, 1),  lineOf(0.5, nan, 2),
        lineOf(inf, 0.0, 1),   lineOf(0.0, 27.0, 0),  // not numbers, no orientation
        lineOf(0.0, 27.0, 3),
    };
    for (int s = -12; s <= 12; ++s) {  // a fan of slopes and offsets over the whole box
        // 2.75 is exact in binary, so c reaches 80.0 itself: 41 offsets for each of 25 slopes, two
        // lines each, 2050 lines.
        for (double c = -30.0; c <= 80.0; c += 2.75) {
            lines.push_back(lineOf(s / 4.0, c, 1));
            lines.push_back(lineOf(s / 7.0, c, 2));
        }
    }
    // Two counts of zero agree trivially, so lines that hit points are tallied to show that the
    // comparison has substance.
    int nonZero = 0;
    for (const Line2D& line : lines) {
        const int expected = ring.finder.countPointsOnLine(line, 0);
        nonZero += expected > 0 ? 1 : 0;
        EXPECT_EQ(grid.countOnLine(line), expected) << "slope " << line.slope << " intercept "
                                                    << line.intercept << " orientation " << line.orientation;
    }
    EXPECT_GT(nonZero, 100);  // the fan really crosses the region
}

TEST(RegionPointGrid, RefusesRegionsItCannotMapAndThenCountsNothing) {
    // The first and third points are equal and the last lies apart, so a case picks its defect by
    // where its slice starts and ends.
    PointI points[] = {{3, 4}, {5, 4}, {3, 4}, {9, 9}};
    struct Case {
        const char* name;
        Region region;
    };
    const Case cases[] = {
        {"no points", Region{0, {}, 0, 0, 5, 5}},
        {"inverted box", Region{2, {points, 2}, 5, 4, 3, 4}},
        {"a point outside the box", Region{3, {points + 1, 3}, 3, 4, 5, 4}},
        {"a repeated point", Region{3, {points, 3}, 3, 4, 5, 4}},
        {"a box too large", Region{1, {points, 1}, 0, 0, 2'000'000, 2'000'000}},
    };
    for (const Case& c : cases) {
        RegionPointGrid grid;
        EXPECT_FALSE(grid.build(c.region)) << c.name;
        // y = 4 runs through (3, 4) and (5, 4), so points kept from a refused build would show up
        // here.
        EXPECT_EQ(grid.countOnLine(lineOf(0.0, 4.0, 1)), 0) << c.name;
    }
    RegionPointGrid grid;
    ASSERT_TRUE(grid.build(Region{2, {points, 2}, 3, 4, 5, 4}));
    EXPECT_EQ(grid.countOnLine(lineOf(0.0, 4.0, 1)), 2);
}

}  // namespace
}  // namespace plexore::datamatrix
