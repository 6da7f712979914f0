/*
 * Reduces a point set to its mean and 2 x 2 scatter sums, then solves that symmetric matrix in
 * closed form; both overloads share one template that works in double.
 */
#include "imaging/principal_axis.h"

#include <cmath>

namespace plexore {

namespace {

template <typename Point>
PrincipalAxis axisOf(const Point* points, int count) noexcept {
    PrincipalAxis axis;
    double meanX = 0.0;
    double meanY = 0.0;
    for (int i = 0; i < count; ++i) {
        meanX += points[i].x;
        meanY += points[i].y;
    }
    // Needs count >= 1: 0 would divide 0 by 0 and spread NaN to every field.
    meanX /= count;
    meanY /= count;
    double sxx = 0.0;
    double sxy = 0.0;
    double syy = 0.0;
    for (int i = 0; i < count; ++i) {
        const double dx = points[i].x - meanX;
        const double dy = points[i].y - meanY;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    axis.mean = {meanX, meanY};
    // No slope is divided out, so vertical sets work: (0,0), (0,2) give atan2(0, -2) = pi, halved
    // to pi/2.
    const double angle = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
    axis.ux = std::cos(angle);
    axis.uy = std::sin(angle);
    const double half = 0.5 * (sxx + syy);
    const double root = std::sqrt(0.25 * (sxx - syy) * (sxx - syy) + sxy * sxy);
    axis.major = half + root;
    axis.minor = half - root;
    return axis;
}

}  // namespace

PrincipalAxis principalAxis(const PointD* points, int count) noexcept {
    return axisOf(points, count);
}

PrincipalAxis principalAxis(const PointI* points, int count) noexcept {
    return axisOf(points, count);
}

}  // namespace plexore
