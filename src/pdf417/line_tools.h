#pragma once
// Small line helpers of the PDF417 locator on top of the shared geometry.

#include <cstdint>

#include "imaging/geometry.h"

namespace plexore {

// Rounds to the nearest integer with halves toward zero: 2.5 gives 2, -2.5 gives -2, 2.51 gives 3.
// Values that are not finite or lie far outside any picture give kFarAway, a position that is
// outside every picture, instead of an undefined conversion.
std::int32_t roundNearest(double v);
// Truncation toward zero with the same guard.
std::int32_t truncateToward0(double v);
inline constexpr std::int32_t kFarAway = -1000000000;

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

}  // namespace plexore
