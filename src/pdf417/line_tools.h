#pragma once
// Small line helpers of the PDF417 locator on top of the shared geometry.

#include <cstdint>

#include "imaging/geometry.h"

namespace plexore::pdf417 {

inline constexpr std::int32_t kFarAway = -1000000000;

// Truncation toward zero. Values that are not finite or lie far outside any picture give kFarAway,
// a position outside every picture, instead of an undefined conversion.
inline std::int32_t truncateToward0(double v) {
    if (!(v > -1.0e9 && v < 1.0e9)) {  // NaN fails both tests
        return kFarAway;
    }
    return static_cast<std::int32_t>(v);
}

// Rounds to the nearest integer with halves toward zero: 2.5 gives 2, -2.5 gives -2, 2.51 gives 3;
// guarded as truncateToward0. Inline: the row walk rounds two coordinates of every pixel it visits.
inline std::int32_t roundNearest(double v) {
    const std::int32_t t = truncateToward0(v);
    if (t == kFarAway) {
        return t;
    }
    // v - t is exact (the two lie within one of each other), so comparing it with 0.5 is comparing v
    // with t + 0.5; written without branches, as the fractions of a sloped line follow no pattern.
    const double fraction = v - t;
    return t + static_cast<std::int32_t>(fraction > 0.5) - static_cast<std::int32_t>(fraction < -0.5);
}

// Perpendicular distance of an integer point from a line; lines with |slope| < 0.01 use the plain
// axis distance (a coarser cut than the shared distance helper, kept for the edge votes).
double pointLineDistance(Line2D line, std::int32_t x, std::int32_t y);

// The coordinate that a line takes as its argument: x for orientation 1, y for orientation 2.
double majorOf(Line2D line, PointD p);
// The point of the line whose major coordinate is c.
PointD pointAtMajor(Line2D line, double c);

// The line perpendicular to `line` through its point at major coordinate c.
Line2D perpendicularAt(Line2D line, double c);

bool isFinitePoint(PointD p);

}  // namespace plexore::pdf417
