/*
 * Pins down the rounding and line geometry that the scan code builds on, using small inputs with
 * results that can be worked out by hand. In a Line2D, orientation 1 means y = slope * x +
 * intercept and orientation 2 means x = slope * y + intercept, so the major coordinate is x or y
 * accordingly.
 */
#include "pdf417/line_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace plexore::pdf417 {
namespace {

TEST(RoundNearest, SendsHalvesTowardZero) {
    const struct {
        double v;
        std::int32_t expected;
    } cases[] = {
        {2.5, 2},
        {2.5000001, 3},
        {2.51, 3},
        {-2.5, -2},
        {-2.51, -3},
        {0.5, 0},
        {-0.5, 0},
        {7.0, 7},
        {-7.0, -7},
        {0.49, 0},
        {1e12, kFarAway},
        {std::nan(""), kFarAway},
        {std::numeric_limits<double>::infinity(), kFarAway},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundNearest(c.v), c.expected) << c.v;
    }
}

TEST(PointLineDistance, UsesTheAxisDistanceBelowASlopeOfOneHundredth) {
    Line2D nearFlat{3, 1, 0.009, 2.0};  // y = 0.009 x + 2
    // The result is 10 - 2, the offset from the intercept alone; counting the slope term, 0.009 *
    // 100 = 0.9, would give 7.1.
    EXPECT_DOUBLE_EQ(pointLineDistance(nearFlat, 100, 10), 8.0);
    Line2D diagonal{3, 1, 1.0, 0.0};  // y = x
    EXPECT_NEAR(pointLineDistance(diagonal, 0, 1), std::sqrt(2.0) / 2, 1e-12);
    EXPECT_DOUBLE_EQ(pointLineDistance(diagonal, 4, 4), 0.0);
    Line2D steep{3, 2, 0.5, 1.0};  // x = 0.5 y + 1
    EXPECT_NEAR(pointLineDistance(steep, 1, 2), 1.0 / std::sqrt(1.25), 1e-12);
}

TEST(PerpendicularAt, CrossesTheLineAtRightAngles) {
    // Both orientations appear with slope 0 as well, where the perpendicular can only be written
    // in the other orientation.
    const Line2D lines[] = {{3, 1, 0.25, 3.0}, {3, 2, -0.4, 10.0}, {3, 1, 0.0, 5.0}, {3, 2, 0.0, 7.0}};
    for (const Line2D& l : lines) {
        const Line2D p = perpendicularAt(l, 20.0);
        const PointD foot = pointAtMajor(l, 20.0);
        double x = 0;
        double y = 0;
        // Asserted because x and y mean nothing without a crossing.
        ASSERT_EQ(intersectLines(l, p, x, y), Intersection::Found);
        EXPECT_NEAR(x, foot.x, 1e-9);
        EXPECT_NEAR(y, foot.y, 1e-9);
        // Direction vectors of the two lines are orthogonal.
        const double lx = l.orientation == 1 ? 1.0 : l.slope;
        const double ly = l.orientation == 1 ? l.slope : 1.0;
        const double px = p.orientation == 1 ? 1.0 : p.slope;
        const double py = p.orientation == 1 ? p.slope : 1.0;
        EXPECT_NEAR(lx * px + ly * py, 0.0, 1e-9);
    }
}

}  // namespace
}  // namespace plexore::pdf417
