// The principal axis of point sets whose spread is known: along a line at any angle, with noise
// across it, and for integer points as the region finder gives them.

#include "imaging/principal_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace plexore::testing {
namespace {

TEST(PrincipalAxis, FollowsTheLongSideAtEveryAngleAndMeasuresBothSpreads) {
    for (const double degrees : {0.0, 17.0, 45.0, 90.0, 123.0, 179.0}) {
        const double angle = degrees * std::numbers::pi / 180.0;
        const double ax = std::cos(angle);
        const double ay = std::sin(angle);
        // A 21 x 3 grid of points, 1 apart along the axis and across it, centred on (5, -2).
        std::vector<PointD> points;
        for (int along = -10; along <= 10; ++along) {
            for (int across = -1; across <= 1; ++across) {
                points.push_back({5 + along * ax - across * ay, -2 + along * ay + across * ax});
            }
        }
        const PrincipalAxis axis = principalAxis(points.data(), static_cast<int>(points.size()));
        EXPECT_NEAR(axis.mean.x, 5.0, 1e-9) << degrees;
        EXPECT_NEAR(axis.mean.y, -2.0, 1e-9) << degrees;
        // The direction up to its sign.
        EXPECT_NEAR(std::fabs(axis.ux * ax + axis.uy * ay), 1.0, 1e-9) << degrees;
        EXPECT_NEAR(axis.major, 3 * 770.0, 1e-6) << degrees;  // 3 * (sum of along^2 for -10..10)
        EXPECT_NEAR(axis.minor, 21 * 2.0, 1e-6) << degrees;
    }
}

TEST(PrincipalAxis, IntegerPointsGiveTheSameAxisAsTheirDoubles) {
    const std::vector<PointI> ints{{0, 0}, {4, 1}, {8, 3}, {12, 4}, {3, 2}, {9, 1}};
    std::vector<PointD> doubles;
    for (const PointI& p : ints) {
        doubles.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    }
    const PrincipalAxis a = principalAxis(ints.data(), static_cast<int>(ints.size()));
    const PrincipalAxis b = principalAxis(doubles.data(), static_cast<int>(doubles.size()));
    EXPECT_EQ(a.ux, b.ux);
    EXPECT_EQ(a.uy, b.uy);
    EXPECT_EQ(a.major, b.major);
    EXPECT_EQ(a.minor, b.minor);
    EXPECT_GT(a.major, 10 * a.minor);
}

TEST(PrincipalAxis, ARoundSetHasNoLongerSide) {
    const std::vector<PointD> square{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const PrincipalAxis axis = principalAxis(square.data(), 4);
    EXPECT_DOUBLE_EQ(axis.major, axis.minor);
    EXPECT_DOUBLE_EQ(axis.major, 4.0);
}

}  // namespace
}  // namespace plexore::testing
