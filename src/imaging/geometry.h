#pragma once
// Plane geometry on picture coordinates: x is the column, y the row; angles in radians from the
// direction of growing x toward growing y.

#include <cmath>
#include <cstdint>
#include <limits>

namespace plexore {

struct PointI {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct PointD {
    double x = 0.0;
    double y = 0.0;
};

// orientation 1: y = slope * x + intercept; orientation 2: x = slope * y + intercept.
// `kind` is a tag (3 from lineThroughPoints) that no geometry operation reads.
struct Line2D {
    std::int32_t kind = 0;
    std::int32_t orientation = 1;
    double slope = 0.0;
    double intercept = 0.0;
};

// Conversions and small operations.
PointD makePointD(std::int32_t x, std::int32_t y);
// Truncates toward zero, then adds one when the remainder is at least a half: halves round up for
// v >= 0, while negative values keep their truncation (-2.7 gives -2). Out-of-range values saturate
// and NaN gives 0. Defined here because every pixel walk rounds at each step.
inline std::int32_t roundHalfUp(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    // Negative values keep their truncation: the locators only round positions inside the picture,
    // and their results were tuned with this rule.
    const auto truncated = static_cast<std::int32_t>(v);
    return static_cast<double>(truncated) <= v - 0.5 ? truncated + 1 : truncated;
}
inline PointI roundPoint(PointD p) {
    return PointI{roundHalfUp(p.x), roundHalfUp(p.y)};
}
PointD midpoint(PointD a, PointD b);
// The square under pointDistance's root.
inline double squaredPointDistance(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return dx * dx + dy * dy;
}
inline double pointDistance(double x1, double y1, double x2, double y2) {
    return std::sqrt(squaredPointDistance(x1, y1, x2, y2));
}
// The squared distance of two pixel positions, exact for picture coordinates (integers far below
// 2^26). Distinct squares of that size keep their order under the square root, so comparing these
// orders points exactly as comparing pointDistance would, without a root per point.
inline double squaredDistanceI(PointI a, PointI b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return dx * dx + dy * dy;
}
double signOf(double v);  // 1 if v > 0, otherwise -1 (0 gives -1)
inline double minOf(double a, double b) {
    return a < b ? a : b;
}
inline double maxOf(double a, double b) {
    return a > b ? a : b;
}
double absOf(double v);
double meanOf(int n, const std::int32_t* values);
double varianceOf(int n, const std::int32_t* values, double mean);

// Angles.
double directionAngle(float dx, float dy);              // in [0, 2*pi)
double angleBetweenLines(Line2D first, Line2D second);  // in (-pi/2, pi/2]
// Turn test of the closed polygon through n vertices: flags bit 0 requires every turn toward
// decreasing edge angles, bit 1 toward increasing ones (each by at most pi). A straight or repeated
// vertex fails both; with neither bit set the result is true.
bool checkPolygonTurns(const PointI* points, int n, int flags);

// Line constructors.
inline Line2D lineThroughPoints(PointD a, PointD b) {
    Line2D line;
    line.kind = 3;
    // Ties go to orientation 1, so a 45-degree line is y as a function of x.
    if (std::fabs(a.x - b.x) >= std::fabs(a.y - b.y)) {
        line.orientation = 1;
        line.slope = (b.y - a.y) / (b.x - a.x);
        line.intercept = a.y - line.slope * a.x;
    } else {
        line.orientation = 2;
        line.slope = (b.x - a.x) / (b.y - a.y);
        line.intercept = a.x - line.slope * a.y;
    }
    return line;
}
Line2D lineThroughPointsI(PointI a, PointI b);
Line2D parallelThrough(Line2D model, PointD p);
Line2D lineAtAngle(PointD p, double angle);
Line2D rotatedLineThrough(Line2D model, double theta, PointD p);
// The angle rotatedLineThrough turns `model` from, in [0, pi): a caller turning one model by many
// angles takes it once and passes it to rotatedFromAngle, with the same lines as a result.
double lineAngleOf(Line2D model);
Line2D rotatedFromAngle(double modelAngle, double theta, PointD p);
// Least squares through (i, samples[i]) as orientation 1, from exact integer sums; n >= 2 (one sample
// gives the flat line through it, none the zero line).
Line2D fitSampleLine(const std::int32_t* samples, int n);

// Operations on lines. intersectLines returns Found and writes x, y; Parallel (writing nothing) when
// the lines are parallel or nearly so (a determinant below kParallelTolerance), or either line has
// no orientation. Defined here: the samplers intersect grid lines for every cell.
inline constexpr double kParallelTolerance = 0.01;
enum class Intersection : int {
    Found = 0,
    Parallel = 1,
};
const char* toString(Intersection status) noexcept;
inline Intersection intersectLines(Line2D first, Line2D second, double& x, double& y) {
    const double k1 = first.slope;
    const double c1 = first.intercept;
    const double k2 = second.slope;
    const double c2 = second.intercept;
    const std::int32_t o1 = first.orientation;
    const std::int32_t o2 = second.orientation;
    if ((o1 != 1 && o1 != 2) || (o2 != 1 && o2 != 2)) {
        return Intersection::Parallel;
    }
    const double denominator = o1 == o2 ? k1 - k2 : 1.0 - k2 * k1;
    if (std::fabs(denominator) < kParallelTolerance) {
        return Intersection::Parallel;
    }
    if (o1 == 1 && o2 == 1) {
        x = (c2 - c1) / denominator;
        y = k1 * x + c1;
    } else if (o1 == 1) {
        y = (c2 * k1 + c1) / denominator;
        x = k2 * y + c2;
    } else if (o2 == 2) {
        y = (c2 - c1) / denominator;
        x = k1 * y + c1;
    } else {
        y = (c1 * k2 + c2) / denominator;
        x = k1 * y + c1;
    }
    return Intersection::Found;
}
double distanceToLine(Line2D line, double px, double py);
PointD stepAwayAlongLine(PointD a, PointD b, Line2D line, double d);
PointD stepTowardAlongLine(PointD a, PointD b, Line2D line, double d);

}  // namespace plexore
