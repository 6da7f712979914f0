#include "datamatrix/timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "imaging/ascii_picture.h"

namespace plexore::datamatrix {
namespace {

using testing::AsciiPicture;

constexpr Line2D kRowFive{0, 1, 0.0, 5.0};  // y = 5

TEST(FindFirstMarkAlong, ReturnsTheFirstDarkOrMarkedPixelAfterTheStart) {
    struct Case {
        const char* name;
        std::vector<int> darkColumns;  // on row 5
        std::vector<int> markedColumns;
        PointD start;
        PointD target;
        double expectedX;  // -1: nothing found
    };
    const std::vector<Case> cases = {
        {"first dark pixel", {15, 17}, {}, {10, 5}, {20, 5}, 15},
        {"an edge mark counts too", {17}, {13}, {10, 5}, {20, 5}, 13},
        {"the start itself is not tested", {10, 18}, {}, {10, 5}, {20, 5}, 18},
        {"the target itself is tested", {20}, {}, {10, 5}, {20, 5}, 20},
        {"beyond the target is not", {21}, {}, {10, 5}, {20, 5}, -1},
        {"walking backward", {3, 8}, {}, {12, 5}, {0, 5}, 8},
        {"a walk leaving the picture", {}, {}, {25, 5}, {500, 5}, -1},
        {"a walk starting far outside", {2}, {}, {-1e6, 5}, {20, 5}, 2},
    };
    for (const Case& c : cases) {
        AsciiPicture picture(30, 10);
        for (int x : c.darkColumns) {
            picture.set(x, 5, 0);
        }
        for (int x : c.markedColumns) {
            picture.set(x, 5, 128);
        }
        const PointD found = findFirstMarkAlong(picture.image(), kRowFive, c.start, c.target, 0, 128);
        EXPECT_DOUBLE_EQ(found.x, c.expectedX) << c.name;
        EXPECT_DOUBLE_EQ(found.y, c.expectedX < 0 ? -1.0 : 5.0) << c.name;
    }
}

TEST(FindFirstMarkAlong, StepsInYForSteepLinesAndReturnsTheUnroundedPosition) {
    AsciiPicture picture(30, 30);
    picture.set(11, 12, 0);              // x = 0.5 * 12 + 5 = 11
    const Line2D steep{0, 2, 0.5, 5.0};  // x = 0.5 y + 5
    const PointD found = findFirstMarkAlong(picture.image(), steep, {7.5, 5}, {20, 25}, 0, 128);
    EXPECT_DOUBLE_EQ(found.x, 11.0);
    EXPECT_DOUBLE_EQ(found.y, 12.0);
    picture.set(8, 7, 0);  // x = 8.5 rounds to 9 at y = 7, so this pixel is passed by
    const PointD passed = findFirstMarkAlong(picture.image(), steep, {7.5, 5}, {20, 25}, 0, 128);
    EXPECT_DOUBLE_EQ(passed.y, 12.0);
}

TEST(FindFirstMarkAlong, RefusesPicturesOfThreeBytesPerPixel) {
    AsciiPicture picture(30, 10, 0);
    ScanImage image = picture.image();
    image.format = 0;
    const PointD found = findFirstMarkAlong(image, kRowFive, {10, 5}, {20, 5}, 0, 128);
    EXPECT_DOUBLE_EQ(found.x, -1.0);
    EXPECT_DOUBLE_EQ(found.y, -1.0);
}

// A dashed row of `dash`-pixel dark and light runs along y = 20 from x = 10, as a timing edge.
AsciiPicture dashedRow(int dash, int length) {
    AsciiPicture picture(length + 40, 60);
    for (int x = 10; x < 10 + length; ++x) {
        if ((x - 10) / dash % 2 == 0) {
            picture.fillBox(x, 19, x, 21, 0);
        }
    }
    return picture;
}

TEST(SearchTimingEdge, TurnsATiltedBaseOntoTheDashedEdge) {
    AsciiPicture picture = dashedRow(5, 100);
    RunTable runs;
    const PointD pivot{10, 20};
    for (double tilt : {0.08, -0.06, 0.0}) {
        const Line2D base = lineAtAngle(pivot, tilt);
        const Line2D found =
            searchTimingEdge(runs, picture.image(), base, pivot, PointD{110, 20 + 100 * std::tan(tilt)},
                             tilt >= 0 ? -0.78539816339744831 : 0.78539816339744831, 80);
        ASSERT_EQ(found.orientation, 1) << tilt;
        // Within a step or two of the search (a quarter turn in 80 steps) of the dashed row.
        EXPECT_LT(std::fabs(found.slope), 0.021) << tilt;
        EXPECT_NEAR(found.slope * pivot.x + found.intercept, 20.0, 1e-9) << tilt;
    }
}

TEST(SearchTimingEdge, KeepsTheBaseLineWhenNoCandidateIsRegular) {
    struct Case {
        const char* name;
        int dash;
        int length;
    };
    // Runs of 3 over 15 pixels: too few runs; no dark pixels at all: nothing to score.
    const Case cases[] = {{"too few runs", 3, 15}, {"blank", 5, 0}};
    for (const Case& c : cases) {
        AsciiPicture picture = dashedRow(c.dash, c.length);
        RunTable runs;
        const Line2D base{3, 1, 0.05, 19.5};
        const Line2D found = searchTimingEdge(runs, picture.image(), base, PointD{10, 20}, PointD{110, 25},
                                              0.78539816339744831, 80);
        EXPECT_EQ(found.kind, base.kind) << c.name;
        EXPECT_EQ(found.orientation, base.orientation) << c.name;
        EXPECT_DOUBLE_EQ(found.slope, base.slope) << c.name;
        EXPECT_DOUBLE_EQ(found.intercept, base.intercept) << c.name;
    }
}

TEST(ParallelTimingEdges, DrawsEachTimingEdgeParallelToTheSolidEdgeOppositeIt) {
    AsciiPicture picture(200, 100);
    TimingEdges searched;
    searched.edgeA = Line2D{0, 1, 0.002, 10.0};   // the bottom solid edge, y = 0.002 x + 10
    searched.edgeB = Line2D{0, 2, -0.001, 10.0};  // the left solid edge, x = -0.001 y + 10
    searched.corner = {10.0, 10.0};
    searched.pulledA = {180.0, 12.0};
    searched.pulledB = {12.0, 60.0};
    searched.timingA = Line2D{0, 2, 0.05, 177.0};  // both searched lines turned within their module
    searched.timingB = Line2D{0, 1, -0.02, 60.24};
    TimingEdges parallel;
    ASSERT_EQ(parallelTimingEdges(searched, picture.image(), parallel), DmStatus::Ok);
    EXPECT_EQ(parallel.timingB.orientation, 1);
    EXPECT_DOUBLE_EQ(parallel.timingB.slope, 0.002);
    EXPECT_NEAR(parallel.timingB.slope * 12.0 + parallel.timingB.intercept, 60.0, 1e-9);
    EXPECT_EQ(parallel.timingA.orientation, 2);
    EXPECT_DOUBLE_EQ(parallel.timingA.slope, -0.001);
    EXPECT_NEAR(parallel.timingA.slope * 12.0 + parallel.timingA.intercept, 180.0, 1e-9);
    // The far corner lies on both new lines; the rest of the frame is kept.
    const PointD d = parallel.farCorner;
    EXPECT_NEAR(d.y, parallel.timingB.slope * d.x + parallel.timingB.intercept, 1e-9);
    EXPECT_NEAR(d.x, parallel.timingA.slope * d.y + parallel.timingA.intercept, 1e-9);
    EXPECT_EQ(parallel.pulledA.x, searched.pulledA.x);
    EXPECT_EQ(parallel.edgeA.slope, searched.edgeA.slope);

    // Solid edges that never meet give no far corner.
    searched.edgeB = searched.edgeA;
    EXPECT_EQ(parallelTimingEdges(searched, picture.image(), parallel), DmStatus::WrongTurn);
}

}  // namespace
}  // namespace plexore::datamatrix
