#pragma once
// The principal axis of a point set: the direction of its largest spread about the mean (the total
// least squares line) and the spreads along and across it, for line fits and elongated regions.

#include "imaging/geometry.h"

namespace plexore {

struct PrincipalAxis {
    PointD mean{};
    // Unit vector along the largest spread.
    double ux = 1.0;
    double uy = 0.0;
    // The scatter matrix's eigenvalues: the sums of squared distances from the mean along the axis
    // (major) and across it (minor).
    double major = 0.0;
    double minor = 0.0;
};

// The axis of the first `count` points (at least one).
PrincipalAxis principalAxis(const PointD* points, int count) noexcept;
PrincipalAxis principalAxis(const PointI* points, int count) noexcept;

}  // namespace plexore
