#include "aztec/finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "imaging/ascii_picture.h"
#include "imaging/image_prep.h"
#include "imaging/region_finder.h"

namespace plexore::aztec {
namespace {

// Square rings around (c, c), `module` pixels wide: dark at even Chebyshev distances up to 2 * rings.
testing::AsciiPicture bullseye(int size, int c, int module, int rings) {
    testing::AsciiPicture picture(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int d = (std::max(std::abs(x - c), std::abs(y - c)) + module / 2) / module;
            if (d <= 2 * rings && d % 2 == 0) {
                picture.set(x, y, 0);
            }
        }
    }
    return picture;
}

TEST(AztecFinder, ScansStopAtTheRequestedTransitionAndShortOfTheEdge) {
    // Modules of 3 pixels around (40, 40): dark rings at distances 0, 2, 4, 6 modules; the light pixel
    // inside ring k (k = 1, 2, 3) lies 3 * 2k - 2 pixels from the centre.
    auto picture = bullseye(81, 40, 3, 3);
    const ScanImage image = picture.image();
    struct Case {
        int transitions;
        SearchRect rect;
        int found;
        int reach;
    };
    const Case cases[] = {
        {3, {0, 0, 80, 80}, 4, 16},
        {2, {0, 0, 80, 80}, 4, 10},
        {1, {0, 0, 80, 80}, 4, 4},
        // The third ring's dark pixel on the right is x = 57; the rightward scan stops at x1 - 5.
        {3, {0, 0, 62, 80}, 4, 16},
        {3, {0, 0, 61, 80}, 3, 16},
        {3, {0, 0, 80, 61}, 3, 16},
        {3, {28, 28, 52, 52}, 0, 0},
    };
    for (const Case& c : cases) {
        const ScanPoints points = scanFinderTransitions(image, {40, 40}, c.rect, c.transitions);
        ASSERT_EQ(points.count, c.found) << c.transitions << " " << c.rect.x1;
        for (int k = 0; k < points.count; ++k) {
            const int reach = std::max(std::abs(points.points[k].x - 40), std::abs(points.points[k].y - 40));
            EXPECT_EQ(reach, c.reach) << "point " << k;
            EXPECT_EQ(picture.at(points.points[k].x, points.points[k].y), 255);
        }
    }
}

TEST(AztecFinder, FindsAndSquaresTheFinderRing) {
    auto picture = bullseye(81, 40, 3, 3);
    markEdgePixels(picture.image(), 0, 0, 80, 80, 1);
    RegionFinder regions;
    ASSERT_EQ(regions.scan(picture.image(), 0, 0, 80, 80, 128, 1), ScanStatus::Scanned);
    int depth = 0, index = -1, count = 0;
    regions.deepestRegion(depth, index, count);
    ASSERT_EQ(count, 1);
    FinderRing ring;
    ASSERT_EQ(locateFinderRing(picture.image(), regions, {0, 0, 80, 80}, regions.regionCentre(index), index,
                               depth, false, ring),
              AztecStatus::Ok);
    // The contour just inside the third dark ring runs along x, y = 40 -+ 16.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(std::abs(ring.corners[k].x - 40), 16, 1e-9) << k;
        EXPECT_NEAR(std::abs(ring.corners[k].y - 40), 16, 1e-9) << k;
    }
    EXPECT_NEAR(std::abs(ring.corners[0].x - ring.corners[1].x), 32, 1e-9);  // 0 and 1 are diagonal
    EXPECT_NEAR(std::abs(ring.corners[0].y - ring.corners[1].y), 32, 1e-9);
    // The compact attempt stops at the second ring.
    ASSERT_EQ(locateFinderRing(picture.image(), regions, {0, 0, 80, 80}, regions.regionCentre(index), index,
                               depth, true, ring),
              AztecStatus::Ok);
    EXPECT_NEAR(std::abs(ring.corners[0].x - 40), 10, 1e-9);
}

TEST(AztecFinder, RefineQuadrilateralRefusesShortSidesAndSparseWindows) {
    // A ring contour of 7 x 7 pixels: no side spans 8.
    testing::AsciiPicture small(20, 20);
    small.fillBox(6, 6, 12, 12, 0);
    small.fillBox(7, 7, 11, 11, 255);
    markEdgePixels(small.image(), 0, 0, 19, 19, 1);
    RegionFinder regions;
    ASSERT_EQ(regions.scan(small.image(), 0, 0, 19, 19, 128, 1), ScanStatus::Scanned);
    PointI rough[4];
    ASSERT_EQ(regions.estimateCorners(rough, 0), CornerStatus::Found);
    PointD exact[4];
    Line2D sides[4];
    EXPECT_EQ(refineQuadrilateral(regions, 0, rough, exact, sides), 1);

    // Rough corners whose windows hold almost no contour point.
    testing::AsciiPicture large(40, 40);
    large.fillBox(5, 5, 30, 30, 0);
    markEdgePixels(large.image(), 0, 0, 39, 39, 1);
    RegionFinder outline;
    ASSERT_EQ(outline.scan(large.image(), 0, 0, 39, 39, 128, 1), ScanStatus::Scanned);
    PointI misplaced[4] = {{0, 0}, {39, 39}, {0, 39}, {39, 0}};
    EXPECT_EQ(refineQuadrilateral(outline, 0, misplaced, exact, sides), 2);
}

}  // namespace
}  // namespace plexore::aztec
