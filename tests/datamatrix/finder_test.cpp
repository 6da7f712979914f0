/*
 * Checks the steps that narrow marker pixels down to the L of a Data Matrix finder: choosing a
 * region, testing its shape, finding the corners of long regions, fitting edges, picking two solid
 * sides and intersecting them. The earlier tests draw pixels of value 128, scan them into a
 * RegionFinder and pass that finder, or a region from its table, to the function under test. The
 * shape, side and L tests need no picture: they feed hand-made corners or SideFit values straight
 * in. Corners come as P0 to P3, with P0 P1 and P2 P3 as the diagonals, and the numbering of the
 * sides rests on that order.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datamatrix/dm_finder.h"
#include "imaging/ascii_picture.h"

namespace plexore::datamatrix {
namespace {

using testing::AsciiPicture;

// Regions of marker pixels drawn directly: every '+' (128) pixel of the picture.
struct ScannedRegions {
    // The scan happens here, so the picture must be fully drawn before this object is built. The
    // bounds are the last column and row themselves, not one past them.
    explicit ScannedRegions(AsciiPicture& picture) {
        const ScanImage image = picture.image();
        finder.scan(image, 0, 0, image.width - 1, image.height - 1, 128, 1);
    }
    RegionFinder finder;
};

// A picture of `width` x `height` with marker runs on given rows: {y, x0, x1, step} marks x0, x0 + step, ...
struct MarkRun {
    // x1 is inclusive, so {5, 0, 79, 1} marks 80 pixels. The step must be positive, or the loop in
    // markedPicture would not end.
    int y;
    int x0;
    int x1;
    int step;
};

AsciiPicture markedPicture(int width, int height, const std::vector<MarkRun>& runs) {
    AsciiPicture picture(width, height);
    for (const MarkRun& run : runs) {
        for (int x = run.x0; x <= run.x1; x += run.step) {
            picture.set(x, run.y, 128);
        }
    }
    return picture;
}

TEST(FinderRegionChoice, NeedsMoreThanEightyPointsAndPrefersTheEarlierOfEqualCounts) {
    struct Case {
        const char* name;
        std::vector<MarkRun> runs;
        int expected;
    };
    // A run of step 1 holds x1 - x0 + 1 points: 0 to 79 gives 80 and 0 to 80 gives 81, one on each
    // side of the limit. Rows 2 and 8 do not touch, so they form two regions, and the upper one
    // gets index 0.
    const std::vector<Case> cases = {
        {"no region", {}, -1},
        {"eighty points are too few", {{5, 0, 79, 1}}, -1},
        {"eighty-one points qualify", {{5, 0, 80, 1}}, 0},
        {"the larger one wins", {{2, 0, 84, 1}, {8, 0, 89, 1}}, 1},
        {"equal counts: the earlier one", {{2, 0, 89, 1}, {8, 0, 89, 1}}, 0},
    };
    for (const Case& c : cases) {
        AsciiPicture picture = markedPicture(100, 12, c.runs);
        ScannedRegions regions(picture);
        EXPECT_EQ(chooseFinderRegion(regions.finder), c.expected) << c.name;
    }
}

TEST(FinderRegionChoice, BoundsOfAnIndexOutsideTheTableAreMinusOne) {
    AsciiPicture picture = markedPicture(30, 10, {{4, 3, 20, 1}});
    ScannedRegions regions(picture);
    const RegionBox box = regionBounds(regions.finder, 0);
    EXPECT_EQ(box.xMin, 3);
    EXPECT_EQ(box.xMax, 20);
    EXPECT_EQ(box.yMin, 4);
    EXPECT_EQ(box.yMax, 4);
    // With one region in the table, -1 and 1 are the nearest indexes outside it. Only xMin can
    // mark the missing region, because the 0 in the other fields is also a valid coordinate.
    for (int index : {-1, 1}) {
        const RegionBox outside = regionBounds(regions.finder, index);
        EXPECT_EQ(outside.xMin, -1);
        EXPECT_EQ(outside.yMin, 0);
        EXPECT_EQ(outside.xMax, 0);
        EXPECT_EQ(outside.yMax, 0);
    }
}

TEST(FinderShapeTest, RefusesCornersThatLieAlongTheDiagonal) {
    struct Case {
        PointI corners[4];
        bool passes;
    };
    // The first two points span the diagonal. In the square, the two legs from a remaining corner
    // add up to 200 / 141.4 = 1.41 diagonals; at (50, 50) they add up to exactly 1, and at (52,
    // 48) to about 1.001. One corner standing off is enough to pass.
    const Case cases[] = {
        {{{0, 0}, {100, 100}, {0, 100}, {100, 0}}, true},   // a square
        {{{0, 0}, {100, 100}, {50, 50}, {100, 0}}, true},   // one corner stands off
        {{{0, 0}, {100, 100}, {0, 100}, {50, 51}}, true},   // the other one does
        {{{0, 0}, {100, 100}, {50, 50}, {52, 48}}, false},  // both hug the diagonal
    };
    for (const Case& c : cases) {
        EXPECT_EQ(passesShapeTest(c.corners), c.passes) << c.corners[2].x << "," << c.corners[3].x;
    }
}

TEST(FinderShapeTest, ElongatedLimitsTakeTheLongestRectangle) {
    // 8x144 at 4 pixels per module: its corners add up to 1.054 diagonals.
    const PointI corners[4] = {{0, 0}, {576, 32}, {576, 0}, {0, 32}};
    // The legs are 576 + 32 = 608 against a diagonal of 576.9. The same points go through both
    // calls, so the shape factor alone changes the answer.
    EXPECT_FALSE(passesShapeTest(corners));
    EXPECT_TRUE(passesShapeTest(corners, kElongatedFinder.shapeFactor));
}

// The outline of an axis-aligned box as marker pixels.
AsciiPicture outlinedBox(int width, int height, int x0, int y0, int x1, int y1) {
    // Both corners are inclusive: (10, 10) to (209, 29) is 200 x 20 pixels. The four sides join
    // up, so the scan sees one region.
    AsciiPicture picture(width, height);
    for (int x = x0; x <= x1; ++x) {
        picture.set(x, y0, 128);
        picture.set(x, y1, 128);
    }
    for (int y = y0; y <= y1; ++y) {
        picture.set(x0, y, 128);
        picture.set(x1, y, 128);
    }
    return picture;
}

TEST(PrincipalAxisCorners, FindsTheCornersOfLongRegionsInDiagonalOrder) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
    };
    const Case cases[] = {
        {"wide", 10, 10, 209, 29}, {"tall", 10, 10, 29, 209}, {"long and thin", 3, 50, 236, 57}};
    for (const Case& c : cases) {
        AsciiPicture picture = outlinedBox(240, 240, c.x0, c.y0, c.x1, c.y1);
        ScannedRegions regions(picture);
        // Entry 0 of the table is read next, so a wrong region count must stop the test here.
        ASSERT_EQ(regions.finder.regionCount, 1) << c.name;
        PointI corners[4];
        ASSERT_TRUE(principalAxisCorners(regions.finder.regionTable[0], corners)) << c.name;
        // A set ignores the order in which the corners come back, and a corner returned twice
        // would leave it one short of the expected four.
        std::set<std::pair<int, int>> found;
        for (const PointI& p : corners) {
            found.insert({p.x, p.y});
        }
        const std::set<std::pair<int, int>> expected{{c.x0, c.y0}, {c.x0, c.y1}, {c.x1, c.y0}, {c.x1, c.y1}};
        EXPECT_EQ(found, expected) << c.name;
        // P0 P1 and P2 P3 are diagonals: opposite corners share neither coordinate.
        EXPECT_TRUE(corners[0].x != corners[1].x && corners[0].y != corners[1].y) << c.name;
        EXPECT_TRUE(corners[2].x != corners[3].x && corners[2].y != corners[3].y) << c.name;
    }
}

// The sides compare as 100 to 100 and 100 to 60, a ratio of 1.67 and so still below 2. A default
// Region must be refused as well.
TEST(PrincipalAxisCorners, RefusesRegionsLessThanTwiceAsLongAsWide) {
    AsciiPicture square = outlinedBox(120, 120, 10, 10, 109, 109);
    ScannedRegions squareRegions(square);
    PointI corners[4];
    EXPECT_FALSE(principalAxisCorners(squareRegions.finder.regionTable[0], corners));
    AsciiPicture oblong = outlinedBox(120, 120, 10, 10, 109, 69);  // 100 x 60
    ScannedRegions oblongRegions(oblong);
    EXPECT_FALSE(principalAxisCorners(oblongRegions.finder.regionTable[0], corners));
    EXPECT_FALSE(principalAxisCorners(Region{}, corners));
}

TEST(FitSolidEdge, FitsAStraightRunWithEvenSpread) {
    AsciiPicture picture = markedPicture(80, 30, {{10, 5, 64, 1}});
    ScannedRegions regions(picture);
    SideFit fit;
    // A return of 0 means the side was fitted. Pixels 5 to 64 make the 60 points that keptCount
    // must report, and the fitted ends must fall on the first and last of them.
    ASSERT_EQ(fitSolidEdge(regions.finder, PointI{5, 10}, PointI{64, 10}, 0, 0, fit), 0);
    EXPECT_EQ(fit.line.orientation, 1);
    EXPECT_DOUBLE_EQ(fit.line.slope, 0.0);
    EXPECT_DOUBLE_EQ(fit.line.intercept, 10.0);
    EXPECT_EQ(fit.keptCount, 60);
    EXPECT_DOUBLE_EQ(fit.spreadVariance, 0.0);  // one point per bin along the whole chord
    EXPECT_DOUBLE_EQ(fit.endNearFirst.x, 5.0);
    EXPECT_DOUBLE_EQ(fit.endNearSecond.x, 64.0);
}

TEST(FitSolidEdge, ADashedEdgeSpreadsMoreThanASolidOne) {
    // Dashes of 4 marker pixels every 8: clumps along the chord.
    std::vector<MarkRun> dashed;
    // Dashes start at 5, 13 and so on up to 61, so the last one ends at 64 and the dashed rows
    // span the same chord as the solid ones.
    for (int x = 5; x < 65; x += 8) {
        dashed.push_back({10, x, x + 3, 1});
        dashed.push_back({11, x, x + 3, 1});
    }
    dashed.push_back({12, 5, 64, 1});  // keeps the dashes in one region
    AsciiPicture dashedPicture = markedPicture(80, 30, dashed);
    AsciiPicture solidPicture = markedPicture(80, 30, {{10, 5, 64, 1}, {11, 5, 64, 1}, {12, 5, 64, 1}});
    ScannedRegions dashedRegions(dashedPicture);
    ScannedRegions solidRegions(solidPicture);
    SideFit dashedFit;
    SideFit solidFit;
    ASSERT_EQ(fitSolidEdge(dashedRegions.finder, PointI{5, 11}, PointI{64, 11}, 0, 0, dashedFit), 0);
    ASSERT_EQ(fitSolidEdge(solidRegions.finder, PointI{5, 11}, PointI{64, 11}, 0, 0, solidFit), 0);
    // The margin of 0.1 keeps a mere rounding difference from passing as more spread.
    EXPECT_GT(dashedFit.spreadVariance, solidFit.spreadVariance + 0.1);
}

TEST(FitSolidEdge, RefusesSidesWithTooFewPointsOrTurnedAway) {
    struct Case {
        const char* name;
        std::vector<MarkRun> runs;
        PointI a;
        PointI b;
        int expected;
    };
    // In the first case the run on row 40 lies far from the chord, so its 81 points must not make
    // up for the seven near it. The second covers 40 of 100 pixels and gets a code of its own, 5.
    // Coinciding corners give no direction to fit along and share code 2 with too few points.
    const std::vector<Case> cases = {
        {"seven points near the chord", {{10, 0, 6, 1}, {40, 0, 80, 1}}, {0, 10}, {6, 10}, 2},
        {"forty points on a chord of a hundred", {{10, 0, 39, 1}}, {0, 10}, {100, 10}, 5},
        {"coinciding corners", {{10, 0, 39, 1}}, {3, 10}, {3, 10}, 2},
    };
    for (const Case& c : cases) {
        AsciiPicture picture = markedPicture(120, 50, c.runs);
        ScannedRegions regions(picture);
        SideFit fit;
        EXPECT_EQ(fitSolidEdge(regions.finder, c.a, c.b, 0, 0, fit), c.expected) << c.name;
    }
}

// Sets just the status, solid flag and spread; lines and end points stay at their defaults, so
// these sides do not suit cornerOfL.
std::array<SideFit, 4> sidesWith(std::array<bool, 4> solid, std::array<double, 4> variance) {
    std::array<SideFit, 4> sides{};
    for (int j = 0; j < 4; ++j) {
        sides[j].status = solid[j] ? 0 : 2;
        sides[j].solid = solid[j];
        sides[j].spreadVariance = variance[j];
    }
    return sides;
}

TEST(ClassifySides, KeepsTheTwoSmoothestAdjacentSides) {
    struct Case {
        const char* name;
        std::array<bool, 4> solid;
        std::array<double, 4> variance;
        DmStatus status;
        int edgeA;
        int edgeB;
    };
    // Sides 0 to 3 join P0 P2, P0 P3, P1 P2 and P1 P3, so 0 and 3, like 1 and 2, share no corner
    // and cannot form an L. Spreads {3, 4, 1, 2} leave sides 2 and 3, which meet at P1. With {1,
    // 4, 3, 1} the facing sides 0 and 3 remain, and the result is a failure rather than a second
    // try with another pair. In the tie, dropping side 1 instead of 0 would also leave a facing
    // pair.
    const Case cases[] = {
        {"pair sharing P0", {true, true, false, false}, {1, 1, 0, 0}, DmStatus::Ok, 0, 1},
        {"pair sharing P1", {false, false, true, true}, {0, 0, 1, 1}, DmStatus::Ok, 2, 3},
        {"pair sharing P3", {false, true, false, true}, {0, 1, 0, 1}, DmStatus::Ok, 1, 3},
        {"pair sharing P2", {true, false, true, false}, {1, 0, 1, 0}, DmStatus::Ok, 0, 2},
        {"facing pair 0 and 3", {true, false, false, true}, {1, 0, 0, 1}, DmStatus::NoSolidCorner, 0, 0},
        {"facing pair 1 and 2", {false, true, true, false}, {0, 1, 1, 0}, DmStatus::NoSolidCorner, 0, 0},
        {"one solid side", {false, false, true, false}, {0, 0, 1, 0}, DmStatus::NoSolidCorner, 0, 0},
        {"three solid: the most spread goes", {true, true, true, false}, {1, 2, 5, 0}, DmStatus::Ok, 0, 1},
        {"four solid: two smoothest adjacent", {true, true, true, true}, {3, 4, 1, 2}, DmStatus::Ok, 2, 3},
        {"four solid: two smoothest facing",
         {true, true, true, true},
         {1, 4, 3, 1},
         DmStatus::NoSolidCorner,
         0,
         0},
        {"equal spread: the lower index goes", {true, true, false, true}, {2, 2, 0, 1}, DmStatus::Ok, 1, 3},
    };
    for (const Case& c : cases) {
        std::array<SideFit, 4> sides = sidesWith(c.solid, c.variance);
        int edgeA = 0;
        int edgeB = 0;
        const DmStatus status = classifySides(sides, edgeA, edgeB);
        ASSERT_EQ(status, c.status) << c.name;
        // The edge indexes are compared on success alone; a failed call promises nothing about
        // them here.
        if (status == DmStatus::Ok) {
            EXPECT_EQ(edgeA, c.edgeA) << c.name;
            EXPECT_EQ(edgeB, c.edgeB) << c.name;
        }
    }
}

TEST(CornerOfL, TakesTheFarEndsAtTheCornersNotShared) {
    // Side j runs from corner (P0, P0, P1, P1)[j] to corner (P2, P3, P2, P3)[j].
    std::array<SideFit, 4> sides{};
    // x names the side and y the end, so each of the eight end points is distinct and a mixed-up
    // choice shows in the values.
    for (int j = 0; j < 4; ++j) {
        sides[j].endNearFirst = PointD{10.0 * j, 1.0};
        sides[j].endNearSecond = PointD{10.0 * j, 2.0};
    }
    sides[1].line = Line2D{3, 1, 0.0, 5.0};  // y = 5
    sides[3].line = Line2D{3, 2, 0.0, 7.0};  // x = 7
    FinderL l;
    ASSERT_EQ(cornerOfL(sides, 1, 3, l), DmStatus::Ok);  // they share P3: far ends near P0 and P1
    EXPECT_DOUBLE_EQ(l.farEndA.x, 10.0);
    EXPECT_DOUBLE_EQ(l.farEndA.y, 1.0);
    EXPECT_DOUBLE_EQ(l.farEndB.x, 30.0);
    EXPECT_DOUBLE_EQ(l.farEndB.y, 1.0);
    EXPECT_DOUBLE_EQ(l.corner.x, 7.0);
    EXPECT_DOUBLE_EQ(l.corner.y, 5.0);

    // Sides 0 and 1 do share P0, so the refusal comes from the lines y = 5 and y = 9, which never
    // meet.
    sides[0].line = Line2D{3, 1, 0.0, 5.0};
    sides[1].line = Line2D{3, 1, 0.0, 9.0};  // parallel to side 0: no corner
    EXPECT_EQ(cornerOfL(sides, 0, 1, l), DmStatus::NoSolidCorner);
}

}  // namespace
}  // namespace plexore::datamatrix
