/*
 * Handles lines in two forms, y = slope * x + intercept for orientation 1 and x = slope * y +
 * intercept for orientation 2, so the formulas come in pairs with x and y swapped.
 */
#include "pdf417/line_tools.h"

#include <cmath>

namespace plexore::pdf417 {

double pointLineDistance(Line2D line, std::int32_t x, std::int32_t y) {
    const double k = line.slope;
    const double c = line.intercept;
    const double px = x;
    const double py = y;
    double v = 0.0;
    double h = 0.0;
    if (line.orientation == 1) {
        if (std::fabs(k) < 0.01) {
            return std::fabs(py - c);
        }
        v = std::fabs(k * px + c - py);
        h = std::fabs((py - c) / k - px);
    } else {
        if (std::fabs(k) < 0.01) {
            return std::fabs(px - c);
        }
        v = std::fabs(k * py + c - px);
        h = std::fabs((px - c) / k - py);
    }
    // A point exactly on the line would make v / h below 0 / 0, which is NaN.
    if (v == 0.0 && h == 0.0) {
        return 0.0;
    }
    // v and h are the legs of a right triangle whose height over the hypotenuse is the distance: v
    // = 3, h = 4 gives 4 * sin(atan(0.75)) = 2.4.
    return h * std::sin(std::atan(v / h));
}

double majorOf(Line2D line, PointD p) {
    return line.orientation == 1 ? p.x : p.y;
}

PointD pointAtMajor(Line2D line, double c) {
    const double other = line.slope * c + line.intercept;
    return line.orientation == 1 ? PointD{c, other} : PointD{other, c};
}

Line2D perpendicularAt(Line2D line, double c) {
    const double k = line.slope;
    const PointD p = pointAtMajor(line, c);
    if (std::fabs(k) > 1e-7) {
        // The step (10, -10 / k) is at right angles to the line's direction (1, k), since 10 - 10
        // = 0.
        const PointD second =
            line.orientation == 1 ? PointD{c + 10.0, p.y - 10.0 / k} : PointD{p.x - 10.0 / k, c + 10.0};
        return lineThroughPoints(p, second);
    }
    // A line parallel to an axis: the perpendicular is the other axis' line through c.
    Line2D perpendicular;
    perpendicular.orientation = line.orientation == 1 ? 2 : 1;
    perpendicular.slope = 0.0;
    perpendicular.intercept = c;
    return perpendicular;
}

bool isFinitePoint(PointD p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace plexore::pdf417
