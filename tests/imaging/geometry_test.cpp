/*
 * Pins down plane geometry helpers (rounding, distances, sample statistics, angles, polygon turns
 * and line records) against values worked out by hand. Most tests are tables of cases run through
 * one loop, with the failing input printed where a bare number would not identify it. A line
 * record holds y = slope * x + intercept for orientation 1 and x = slope * y + intercept for
 * orientation 2, so steep lines need no huge slopes. Results that doubles represent exactly are
 * compared with EXPECT_EQ, the others within a tolerance. The tests share only constants and
 * makeLine, so they run in any order.
 */
#include "imaging/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace plexore {
namespace {

constexpr double kPi = std::numbers::pi;
// For results a few double operations away from the exact value. Tests that pass through angles or
// tangents use the looser 1e-9 or 1e-6 instead.
constexpr double kTight = 1e-12;

// Leaves kind at whatever Line2D starts with; a test that depends on kind sets it afterwards.
Line2D makeLine(std::int32_t orientation, double slope, double intercept) {
    Line2D line;
    line.orientation = orientation;
    line.slope = slope;
    line.intercept = intercept;
    return line;
}

// The expected values are those of adding 0.5 and then cutting toward zero: 2.5 becomes 3.0 and
// gives 3, while -2.7 becomes -2.2 and gives -2, where rounding to nearest would give -3. Values
// beyond the 32-bit range stop at its ends, and NaN gives 0, so the conversion to an integer is
// defined for such input too.
TEST(GeometryTest, RoundHalfUpRoundsHalvesUpAndTruncatesNegatives) {
    struct Case {
        double value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {2.5, 3},
        {2.49, 2},
        {2.4999999, 2},
        {-0.5, 0},
        {-2.7, -2},
        {-2.5, -2},
        {7.0, 7},
        {0.5, 1},
        {0.0, 0},
        {1e12, std::numeric_limits<std::int32_t>::max()},
        {-1e12, std::numeric_limits<std::int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfUp(c.value), c.expected) << c.value;
    }
    const PointI rounded = roundPoint(PointD{2.5, -0.5});
    EXPECT_EQ(rounded.x, 3);
    EXPECT_EQ(rounded.y, 0);
}

TEST(GeometryTest, SmallOperations) {
    const PointD p = makePointD(-3, 7);
    EXPECT_EQ(p.x, -3.0);
    EXPECT_EQ(p.y, 7.0);
    const PointD m = midpoint(PointD{1, 2}, PointD{4, -6});
    EXPECT_EQ(m.x, 2.5);
    EXPECT_EQ(m.y, -2.0);
    EXPECT_EQ(pointDistance(1, 1, 4, 5), 5.0);
    // There is no zero result: a zero of either sign counts as negative, so a caller can multiply
    // by the sign without losing the magnitude.
    EXPECT_EQ(signOf(0.0), -1.0);
    EXPECT_EQ(signOf(-0.0), -1.0);
    EXPECT_EQ(signOf(1e-300), 1.0);
    EXPECT_EQ(absOf(-2.25), 2.25);
    // Equal arguments return the second one, visible through the sign of zero.
    EXPECT_TRUE(std::signbit(minOf(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(minOf(-0.0, 0.0)));
    EXPECT_TRUE(std::signbit(maxOf(0.0, -0.0)));
    EXPECT_EQ(minOf(2, 3), 2.0);
    EXPECT_EQ(maxOf(2, 3), 3.0);
}

TEST(GeometryTest, SquaredDistancesOrderPixelPairsAsDistancesDo) {
    // Nearest and farthest points are chosen by squared distance in place of the distance itself; the
    // two must agree on every comparison, ties included, over picture-sized coordinates.
    std::mt19937 random(2024);
    // Coordinates include negative ones, and two points can lie up to 75000 apart on one axis.
    std::uniform_int_distribution<int> coordinate(-5000, 70000);
    std::uniform_int_distribution<int> nearby(-3, 3);
    const auto point = [&] { return PointI{coordinate(random), coordinate(random)}; };
    for (int trial = 0; trial < 200000; ++trial) {
        const PointI anchor = point();
        const PointI a = point();
        // Half the pairs lie close together, where distances tie or differ least.
        const PointI b = trial % 2 == 0 ? point() : PointI{a.x + nearby(random), a.y + nearby(random)};
        const double distanceA = pointDistance(anchor.x, anchor.y, a.x, a.y);
        const double distanceB = pointDistance(anchor.x, anchor.y, b.x, b.y);
        const double squaredA = squaredDistanceI(anchor, a);
        const double squaredB = squaredDistanceI(anchor, b);
        // Both comparisons are needed: if the distances tied but squaredA were the larger, the
        // "less than" check would still pass, and only the equality check would notice. ASSERT
        // stops at the first bad trial instead of reporting thousands.
        ASSERT_EQ(distanceA < distanceB, squaredA < squaredB) << trial;
        ASSERT_EQ(distanceA == distanceB, squaredA == squaredB) << trial;
    }
    // The square of 75000 is 5,625,000,000, too large for 32 bits, so the differences must be
    // widened before they are multiplied. The sum, 11,250,000,000, is still exact in a double.
    EXPECT_EQ(squaredDistanceI(PointI{70000, -5000}, PointI{-5000, 70000}), 2.0 * 75000.0 * 75000.0);
}

TEST(GeometryTest, MeanAndPopulationVariance) {
    const std::int32_t values[] = {1, 2, 3, 4};
    EXPECT_EQ(meanOf(4, values), 2.5);
    // The squared deviations 2.25, 0.25, 0.25 and 2.25 add up to 5, divided by the count 4;
    // dividing by 3, as for a sample variance, would give 1.67.
    EXPECT_EQ(varianceOf(4, values, 2.5), 1.25);
    EXPECT_EQ(varianceOf(4, values, 0.0), 7.5);  // about the given mean, not the sample's own
    // A count of zero yields 0 instead of a division by zero, for the variance as well.
    EXPECT_EQ(meanOf(0, values), 0.0);
    EXPECT_EQ(varianceOf(0, values, 1.0), 0.0);
    // Sums in floating point: no 32-bit overflow.
    const std::int32_t large[] = {2000000000, 2000000000};
    EXPECT_EQ(meanOf(2, large), 2e9);
}

// Angles run from 0 up to but not including 2 pi, from the +x axis toward +y, so (1, -1) gives 7
// pi/4 and not -pi/4. The zero vector has no direction and gives 0.
TEST(GeometryTest, DirectionAngleCoversAllQuadrants) {
    struct Case {
        float dx;
        float dy;
        double expected;
    };
    const Case cases[] = {
        {1, 0, 0.0},
        {0, 1, kPi / 2},
        {-1, 0, kPi},
        {0, -1, 3 * kPi / 2},
        {0, 0, 0.0},
        {1, 1, kPi / 4},
        {-1, 1, 3 * kPi / 4},
        {-1, -1, 5 * kPi / 4},
        {1, -1, 7 * kPi / 4},
        {3, 4, std::atan(4.0 / 3.0)},
        {-4, 3, kPi / 2 + std::atan(4.0 / 3.0)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(directionAngle(c.dx, c.dy), c.expected, 1e-6) << c.dx << "," << c.dy;
    }
    // The quotient is formed in single precision.
    EXPECT_EQ(directionAngle(3.0f, 1.0f), std::atan(static_cast<double>(1.0f / 3.0f)));
    // The single-precision third is off by about 1e-8. The 1e-6 tolerance of the table would hide
    // that difference, so this pair of checks is what fixes the precision of the quotient.
    EXPECT_NE(directionAngle(3.0f, 1.0f), std::atan(1.0 / 3.0));
}

// The result is the direction of the first line minus that of the second, folded by half turns
// into the range above -pi/2 up to and including pi/2. The anti-diagonal at 135 degrees against
// the horizontal gives 135 - 180 = -45 degrees. Intercepts play no part.
TEST(GeometryTest, AngleBetweenLinesIsSignedAndFolded) {
    struct Case {
        Line2D first;
        Line2D second;
        double expected;
    };
    const Line2D horizontal = makeLine(1, 0.0, 5.0);
    const Line2D diagonal = makeLine(1, 1.0, 0.0);
    const Line2D antiDiagonal = makeLine(1, -1.0, 2.0);
    const Line2D vertical = makeLine(2, 0.0, 3.0);
    const Line2D steep = makeLine(2, 0.5, 0.0);  // direction (0.5, 1)
    const Case cases[] = {
        {diagonal, horizontal, kPi / 4},
        {horizontal, diagonal, -kPi / 4},
        {diagonal, diagonal, 0.0},
        {antiDiagonal, horizontal, -kPi / 4},
        {antiDiagonal, diagonal, kPi / 2},  // a right angle stays +pi/2 in either order
        {diagonal, antiDiagonal, kPi / 2},
        {vertical, horizontal, kPi / 2},
        {horizontal, vertical, kPi / 2},
        {steep, horizontal, std::atan(2.0)},
        {steep, vertical, std::atan(2.0) - kPi / 2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(angleBetweenLines(c.first, c.second), c.expected, 1e-6);
    }
}

// Flags 1 asks that the edge direction decrease at every vertex, flags 2 that it increase. The
// first square has edge directions 0, 90, 180 and 270 degrees and passes only flags 2. A straight
// or repeated vertex makes no turn and so fails both; the diamond checks that the step from 315 to
// 45 degrees counts as an increase.
TEST(GeometryTest, PolygonTurnsDistinguishSenseReflexAndStraightVertices) {
    struct Case {
        std::vector<PointI> points;
        bool decreasing;  // flags 1
        bool increasing;  // flags 2
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false, true},
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true, false},
        {{{0, 0}, {10, 0}, {3, 3}, {0, 10}}, false, false},            // reflex vertex
        {{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, false, false},  // straight vertex
        {{{0, 0}, {10, 0}, {10, 0}, {0, 10}}, false, false},           // repeated vertex
        {{{0, 0}, {20, 5}, {0, 10}}, false, true},                     // triangle
        {{{5, 0}, {10, 5}, {5, 10}, {0, 5}}, false, true},             // edges across angle 0
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.points.size());
        EXPECT_EQ(checkPolygonTurns(c.points.data(), n, 1), c.decreasing) << c.points[1].x;
        EXPECT_EQ(checkPolygonTurns(c.points.data(), n, 2), c.increasing) << c.points[1].x;
        // Flags 0 asks for nothing and accepts even the polygons that fail both senses. Flags 3
        // asks for both senses at once, which no turn can satisfy.
        EXPECT_TRUE(checkPolygonTurns(c.points.data(), n, 0));
        EXPECT_FALSE(checkPolygonTurns(c.points.data(), n, 3));
    }
}

// The axis with the larger span becomes the independent one, which keeps the slope within -1 to 1.
// From (2, 1) to (4, 9) the spans are 2 and 8, so x is expressed by y: slope 2/8 = 0.25 and
// intercept 2 - 0.25 * 1 = 1.75.
TEST(GeometryTest, LineThroughPointsPicksTheFlatterOrientation) {
    struct Case {
        PointD a;
        PointD b;
        std::int32_t orientation;
        double slope;
        double intercept;
    };
    const Case cases[] = {
        {{0, 0}, {3, 3}, 1, 1.0, 0.0},  // tie goes to orientation 1
        {{0, 0}, {2, 3}, 2, 2.0 / 3.0, 0.0}, {{1, 2}, {5, 4}, 1, 0.5, 1.5},
        {{2, 1}, {4, 9}, 2, 0.25, 1.75},     {{5, 4}, {1, 2}, 1, 0.5, 1.5},  // point order does not matter
        {{4, 0}, {0, 4}, 1, -1.0, 4.0},
    };
    for (const Case& c : cases) {
        const Line2D line = lineThroughPoints(c.a, c.b);
        EXPECT_EQ(line.kind, 3);
        EXPECT_EQ(line.orientation, c.orientation);
        EXPECT_NEAR(line.slope, c.slope, kTight);
        EXPECT_NEAR(line.intercept, c.intercept, kTight);
        // The table holds whole coordinates only, so rounding changes nothing and the integer
        // variant has to agree to the last bit.
        const Line2D fromInts = lineThroughPointsI(roundPoint(c.a), roundPoint(c.b));
        EXPECT_EQ(fromInts.orientation, line.orientation);
        EXPECT_EQ(fromInts.slope, line.slope);
        EXPECT_EQ(fromInts.intercept, line.intercept);
    }
}

TEST(GeometryTest, ParallelThroughKeepsTagOrientationAndSlope) {
    Line2D model = makeLine(1, 0.5, -9.0);
    // Differs from the 3 that lineThroughPoints sets, so the check below shows that the tag is
    // taken from the model.
    model.kind = 7;
    Line2D moved = parallelThrough(model, PointD{2, 5});
    EXPECT_EQ(moved.kind, 7);
    EXPECT_EQ(moved.orientation, 1);
    EXPECT_EQ(moved.slope, 0.5);
    // Only the intercept is worked out anew: 5 - 0.5 * 2 = 4. With orientation 2 the coordinates
    // swap roles, and the second line gets 3 - 0.25 * 4 = 2.
    EXPECT_EQ(moved.intercept, 4.0);
    moved = parallelThrough(makeLine(2, 0.25, 0.0), PointD{3, 4});
    EXPECT_EQ(moved.orientation, 2);
    EXPECT_EQ(moved.intercept, 2.0);
}

// The angle is first reduced by half turns, since a line has no sense. From pi/4 up to but not
// including 3 pi/4 the result has orientation 2 and the cotangent as slope, elsewhere orientation
// 1 and the tangent. For example, 11 pi/8 folds to 3 pi/8, whose cotangent equals tan(pi/8).
TEST(GeometryTest, LineAtAngleFoldsAndKeepsSlopesWithinOne) {
    struct Case {
        double angle;
        std::int32_t orientation;
        double slope;
    };
    const double t8 = std::tan(kPi / 8);
    const Case cases[] = {
        {0.0, 1, 0.0},         {kPi / 8, 1, t8},      {kPi / 4, 2, 1.0},      {3 * kPi / 8, 2, t8},
        {kPi / 2, 2, 0.0},     {5 * kPi / 8, 2, -t8}, {3 * kPi / 4, 1, -1.0}, {7 * kPi / 8, 1, -t8},
        {-kPi / 8, 1, -t8},    {9 * kPi / 8, 1, t8},  {-kPi, 1, 0.0},         {kPi, 1, 0.0},
        {11 * kPi / 8, 2, t8}, {7 * kPi / 2, 2, 0.0},  // beyond the usual range: folded fully
    };
    const PointD p{2, 3};
    for (const Case& c : cases) {
        const Line2D line = lineAtAngle(p, c.angle);
        EXPECT_EQ(line.orientation, c.orientation) << c.angle;
        EXPECT_NEAR(line.slope, c.slope, 1e-9) << c.angle;
        // At the 45 degree borders the computed slope may pass 1 by a rounding error, hence the
        // margin.
        EXPECT_LT(std::fabs(line.slope), 1.0 + 1e-9);
        EXPECT_NEAR(distanceToLine(line, p.x, p.y), 0.0, 1e-9) << c.angle;
    }
}

// The new direction is the model's direction minus theta, so a negative theta turns toward larger
// angles. The model's intercept does not matter; the result passes through p.
TEST(GeometryTest, RotatedLineThroughTurnsTheModelDirection) {
    const PointD p{4, -2};
    struct Case {
        Line2D model;
        double theta;
        std::int32_t orientation;
        double slope;
    };
    const Case cases[] = {
        {makeLine(1, 0.0, 7.0), -kPi / 4, 2, 1.0},  // 0 + pi/4
        {makeLine(1, 0.0, 7.0), kPi / 4, 1, -1.0},  // 0 - pi/4 folds to 3pi/4
        {makeLine(2, 0.0, 1.0), kPi / 2, 1, 0.0},   // vertical turned back to horizontal
        {makeLine(1, 0.5, 0.0), 0.0, 1, 0.5},
    };
    for (const Case& c : cases) {
        const Line2D line = rotatedLineThrough(c.model, c.theta, p);
        EXPECT_EQ(line.orientation, c.orientation);
        EXPECT_NEAR(line.slope, c.slope, 1e-9);
        EXPECT_NEAR(distanceToLine(line, p.x, p.y), 0.0, 1e-9);
        // Closes the loop with angleBetweenLines: the model measured against the turned line gives
        // theta back. This can hold only for theta within that function's folded range.
        EXPECT_NEAR(angleBetweenLines(c.model, line), c.theta, 1e-6);
    }
}

// The samples are the y values at x = 0, 1, 2 and so on. The result stays in orientation 1 even
// when the slope exceeds 1, unlike lineThroughPoints, which would switch.
TEST(GeometryTest, FitSampleLineIsExactLeastSquares) {
    const std::int32_t straight[] = {3, 5, 7, 9};
    Line2D line = fitSampleLine(straight, 4);
    EXPECT_EQ(line.orientation, 1);
    EXPECT_EQ(line.slope, 2.0);
    EXPECT_EQ(line.intercept, 3.0);

    // The means are x = 1.5 and y = 2.25. The products of the deviations sum to 4.5 and the
    // squared x deviations to 5, so the slope is 0.9 and the intercept 2.25 - 0.9 * 1.5 = 0.9.
    const std::int32_t noisy[] = {1, 2, 2, 4};
    line = fitSampleLine(noisy, 4);
    EXPECT_NEAR(line.slope, 0.9, kTight);
    EXPECT_NEAR(line.intercept, 0.9, kTight);

    // 143 long runs: the sums exceed 32 bits, the fit must stay exact.
    const std::vector<std::int32_t> wide(143, 400);
    line = fitSampleLine(wide.data(), 143);
    EXPECT_EQ(line.slope, 0.0);
    EXPECT_EQ(line.intercept, 400.0);

    // A single sample has no spread in x to divide by; the result is a flat line at its value.
    line = fitSampleLine(straight, 1);
    EXPECT_EQ(line.slope, 0.0);
    EXPECT_EQ(line.intercept, 3.0);
}

TEST(GeometryTest, IntersectLinesHandlesEveryOrientationPair) {
    // Four lines through (4, 6), one for each orientation and slope sign.
    const Line2D l1 = makeLine(1, 0.5, 4.0);
    const Line2D l2 = makeLine(2, 0.25, 2.5);
    const Line2D l3 = makeLine(2, -0.5, 7.0);
    const Line2D l4 = makeLine(1, -0.25, 7.0);
    // Covers both lines in orientation 1, both in orientation 2, and the mixed case in either
    // argument order.
    const Line2D pairs[][2] = {{l1, l4}, {l1, l2}, {l2, l3}, {l2, l1}, {l4, l3}, {l3, l4}};
    for (const auto& pair : pairs) {
        double x = 0;
        double y = 0;
        ASSERT_EQ(intersectLines(pair[0], pair[1], x, y), Intersection::Found);
        EXPECT_NEAR(x, 4.0, kTight);
        EXPECT_NEAR(y, 6.0, kTight);
    }
    double x = 0;
    double y = 0;
    // Slopes only 0.1 apart still count as crossing: 0.5x = 0.4x + 1 gives x = 10. Together with
    // the 0.005 cases below, this brackets the limit for parallel lines.
    ASSERT_EQ(intersectLines(makeLine(1, 0.5, 0), makeLine(1, 0.4, 1), x, y), Intersection::Found);
    EXPECT_NEAR(x, 10.0, kTight);
    EXPECT_NEAR(y, 5.0, kTight);

    const Line2D nearlyParallel[][2] = {
        {makeLine(1, 0.5, 0), makeLine(1, 0.505, 1)},  // |k1 - k2| = 0.005
        {makeLine(1, 1.0, 0), makeLine(2, 0.995, 3)},  // 1 - k1 k2 = 0.005
        {makeLine(2, -0.2, 0), makeLine(2, -0.2, 5)}, {makeLine(2, 1.0, 0), makeLine(1, 1.0, 5)},
        {makeLine(0, 0.5, 0), makeLine(1, -0.5, 0)},  // unknown orientation
    };
    for (const auto& pair : nearlyParallel) {
        double px = -77;
        double py = -77;
        // An orientation other than 1 or 2 is also reported as Parallel, so a caller has one
        // failure result to handle and must not read the outputs after it.
        EXPECT_EQ(intersectLines(pair[0], pair[1], px, py), Intersection::Parallel);
        EXPECT_EQ(px, -77);  // nothing written
        EXPECT_EQ(py, -77);
    }
}

// The offset along the dependent axis is divided by sqrt(1 + slope * slope): for slope -0.75 and
// intercept 10, the origin is 10 / 1.25 = 8 away. For very small slopes the slope is ignored
// altogether. At x = 1000, slope 0.0005 raises the line from 3 to 3.5, yet the result for y = 1 is
// 2.0 and not about 2.5.
TEST(GeometryTest, DistanceToLine) {
    struct Case {
        Line2D line;
        double px;
        double py;
        double expected;
    };
    const Case cases[] = {
        {makeLine(1, 1.0, 0.0), 0, 1, std::sqrt(2.0) / 2},
        {makeLine(1, 0.0005, 3.0), 0, 1, 2.0},     // near-horizontal: plain vertical offset
        {makeLine(1, 0.0005, 3.0), 1000, 1, 2.0},  // even where the true distance differs
        {makeLine(1, 2.0, 1.0), 2, 5, 0.0},        // on the line
        {makeLine(2, 0.5, 1.0), 5, 2, 3.0 / std::sqrt(1.25)},
        {makeLine(2, 0.0001, 4.0), 1, 100, 3.0},
        {makeLine(1, -0.75, 10.0), 0, 0, 8.0},  // 3-4-5 geometry
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(distanceToLine(c.line, c.px, c.py), c.expected, 1e-12);
    }
}

// The step is split into axis parts: for slope 0.75 and length 5, the main axis gets 5 / 1.25 = 4
// and the other 0.75 * 4 = 3. Comparing a with b on each axis then picks the sign. From (10, 10)
// away from (13, 6), x drops by 3 to 7 and y grows by 4 to 14.
TEST(GeometryTest, StepAlongLineDecidesEachAxisOnItsOwn) {
    struct Case {
        PointD a;
        PointD b;
        Line2D line;
        PointD away;
        PointD toward;
    };
    const Line2D rising = makeLine(1, 0.75, 0.0);   // sx 4, sy 3 for d = 5
    const Line2D steep = makeLine(2, -0.75, 17.5);  // sx 3, sy 4 for d = 5
    const Case cases[] = {
        {{0, 0}, {4, 3}, rising, {-4, -3}, {4, 3}},
        {{0, 0}, {0, 0}, rising, {4, 3}, {-4, -3}},  // ties: away grows, toward shrinks
        {{10, 10}, {13, 6}, steep, {7, 14}, {13, 6}},
        {{10, 10}, {10, 20}, steep, {13, 6}, {7, 14}},
    };
    for (const Case& c : cases) {
        const PointD away = stepAwayAlongLine(c.a, c.b, c.line, 5.0);
        const PointD toward = stepTowardAlongLine(c.a, c.b, c.line, 5.0);
        EXPECT_NEAR(away.x, c.away.x, kTight);
        EXPECT_NEAR(away.y, c.away.y, kTight);
        EXPECT_NEAR(toward.x, c.toward.x, kTight);
        EXPECT_NEAR(toward.y, c.toward.y, kTight);
    }
}

}  // namespace
}  // namespace plexore
