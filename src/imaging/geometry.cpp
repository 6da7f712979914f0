#include "imaging/geometry.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace plexore {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kQuarterPi = kPi / 4.0;

// Lines whose slope magnitude is below this are treated as exactly axis-parallel when measuring
// distances, so that the near-horizontal case never divides by a tiny slope.
constexpr double kFlatSlope = 0.001;

// Direction angle of a line folded once into [0, pi); the direction vector is taken in single
// precision, exactly as directionAngle's callers do.
double foldedLineAngle(Line2D line) {
    const double angle = line.orientation == 1 ? directionAngle(1.0f, static_cast<float>(line.slope))
                                               : directionAngle(static_cast<float>(line.slope), 1.0f);
    return angle >= kPi ? angle - kPi : angle;
}

double interceptThrough(std::int32_t orientation, double slope, PointD p) {
    return orientation == 1 ? p.y - slope * p.x : p.x - slope * p.y;
}

// A turn from edge angle `from` to edge angle `to` goes toward decreasing angles by at most pi.
bool turnsDown(double from, double to) {
    return (from > to && from - to <= kPi) || (from < to && to - from > kPi);
}

// A turn from edge angle `from` to edge angle `to` goes toward increasing angles by at most pi.
bool turnsUp(double from, double to) {
    return (to > from && to - from <= kPi) || (from > to && from - to > kPi);
}

double edgeAngle(const PointI* points, int n, int i) {
    const PointI& here = points[i];
    const PointI& next = points[(i + 1) % n];
    return directionAngle(static_cast<float>(next.x - here.x), static_cast<float>(next.y - here.y));
}

}  // namespace

const char* toString(Intersection status) noexcept {
    switch (status) {
        case Intersection::Found:
            return "found";
        case Intersection::Parallel:
            return "parallel";
    }
    return "unknown";
}

PointD makePointD(std::int32_t x, std::int32_t y) {
    return PointD{static_cast<double>(x), static_cast<double>(y)};
}

PointD midpoint(PointD a, PointD b) {
    return PointD{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

double signOf(double v) {
    return v > 0.0 ? 1.0 : -1.0;
}

double absOf(double v) {
    return std::fabs(v);
}

double meanOf(int n, const std::int32_t* values) {
    if (n <= 0 || values == nullptr) {
        return 0.0;  // an empty sample has no mean; 0 keeps the callers' arithmetic finite
    }
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        sum += static_cast<double>(values[i]);
    }
    return sum / n;
}

double varianceOf(int n, const std::int32_t* values, double mean) {
    if (n <= 0 || values == nullptr) {
        return 0.0;
    }
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double deviation = static_cast<double>(values[i]) - mean;
        sum += deviation * deviation;
    }
    return sum / n;
}

double directionAngle(float dx, float dy) {
    // The quotients stay in single precision, as the inputs are.
    if (dx > 0.0f && dy >= 0.0f) {
        return std::atan(static_cast<double>(dy / dx));
    }
    if (dx <= 0.0f && dy > 0.0f) {
        return std::atan(static_cast<double>(-dx / dy)) + kHalfPi;
    }
    if (dx < 0.0f && dy <= 0.0f) {
        return std::atan(static_cast<double>(dy / dx)) + kPi;
    }
    if (dx >= 0.0f && dy < 0.0f) {
        return std::atan(static_cast<double>(-dx / dy)) + 3.0 * kHalfPi;
    }
    return 0.0;  // the zero vector
}

double angleBetweenLines(Line2D first, Line2D second) {
    const double difference = foldedLineAngle(first) - foldedLineAngle(second);
    if (difference > kHalfPi) {
        return difference - kPi;
    }
    if (difference <= -kHalfPi) {
        return difference + kPi;
    }
    return difference;
}

bool checkPolygonTurns(const PointI* points, int n, int flags) {
    if (points == nullptr || n <= 0) {
        return true;  // no vertex can fail
    }
    // A straight vertex has equal edge angles and fails both senses on purpose: a candidate
    // quadrilateral with a collinear corner is not a symbol outline.
    if ((flags & 1) != 0) {
        for (int i = 0; i < n; ++i) {
            if (!turnsDown(edgeAngle(points, n, i), edgeAngle(points, n, (i + 1) % n))) {
                return false;
            }
        }
    }
    if ((flags & 2) != 0) {
        for (int i = 0; i < n; ++i) {
            if (!turnsUp(edgeAngle(points, n, i), edgeAngle(points, n, (i + 1) % n))) {
                return false;
            }
        }
    }
    return true;
}

Line2D lineThroughPointsI(PointI a, PointI b) {
    return lineThroughPoints(makePointD(a.x, a.y), makePointD(b.x, b.y));
}

Line2D parallelThrough(Line2D model, PointD p) {
    Line2D line = model;
    line.intercept = interceptThrough(model.orientation, model.slope, p);
    return line;
}

Line2D lineAtAngle(PointD p, double angle) {
    if (angle >= kPi) {
        angle -= kPi;
    }
    if (angle < 0.0) {
        angle += kPi;
    }
    if (angle < 0.0 || angle >= kPi) {
        // Outside the documented input range [-pi, 2*pi): fold fully instead of leaving the table.
        angle = std::fmod(angle, kPi);
        if (angle < 0.0) {
            angle += kPi;
        }
    }
    Line2D line;
    if (angle < kQuarterPi) {
        line.orientation = 1;
        line.slope = std::tan(angle);
    } else if (angle < kHalfPi) {
        line.orientation = 2;
        line.slope = std::tan(kHalfPi - angle);
    } else if (angle < 3.0 * kQuarterPi) {
        line.orientation = 2;
        line.slope = -std::tan(angle - kHalfPi);
    } else {
        line.orientation = 1;
        line.slope = -std::tan(kPi - angle);
    }
    line.intercept = interceptThrough(line.orientation, line.slope, p);
    return line;
}

Line2D rotatedLineThrough(Line2D model, double theta, PointD p) {
    // Building the turned line through a point of the model and then moving it through p gives the
    // same slope and the same intercept formula as building it through p directly.
    return rotatedFromAngle(foldedLineAngle(model), theta, p);
}

double lineAngleOf(Line2D model) {
    return foldedLineAngle(model);
}

Line2D rotatedFromAngle(double modelAngle, double theta, PointD p) {
    return lineAtAngle(p, modelAngle - theta);
}

Line2D fitSampleLine(const std::int32_t* samples, int n) {
    Line2D line;
    line.orientation = 1;
    if (samples == nullptr || n <= 0) {
        return line;
    }
    if (n == 1) {
        line.intercept = samples[0];  // one sample: a flat line through it
        return line;
    }
    // The sums are exact integers; 64 bits keep them exact for long rows of wide runs.
    std::int64_t sumI = 0;
    std::int64_t sumII = 0;
    std::int64_t sumV = 0;
    std::int64_t sumIV = 0;
    for (int i = 0; i < n; ++i) {
        sumI += i;
        sumII += static_cast<std::int64_t>(i) * i;
        sumV += samples[i];
        sumIV += static_cast<std::int64_t>(i) * samples[i];
    }
    const std::int64_t determinant = n * sumII - sumI * sumI;
    line.slope = static_cast<double>(n * sumIV - sumV * sumI) / static_cast<double>(determinant);
    line.intercept = static_cast<double>(sumV * sumII - sumIV * sumI) / static_cast<double>(determinant);
    return line;
}

double distanceToLine(Line2D line, double px, double py) {
    const double k = line.slope;
    const double c = line.intercept;
    // Swap the roles of x and y for lines of x as a function of y.
    const double along = line.orientation == 1 ? px : py;
    const double across = line.orientation == 1 ? py : px;
    if (std::fabs(k) < kFlatSlope) {
        return std::fabs(across - c);
    }
    const double v = std::fabs(k * along + c - across);
    const double h = std::fabs((across - c) / k - along);
    if (h == 0.0) {
        return 0.0;  // on the line (v is then 0 as well, up to rounding)
    }
    return h * std::sin(std::atan(v / h));
}

namespace {

// Per-axis step lengths for moving a distance d along the line's direction.
PointD stepLengths(Line2D line, double d) {
    const double k = line.slope;
    if (line.orientation == 1) {
        const double sx = d / std::sqrt(k * k + 1.0);
        return PointD{sx, std::fabs(k * sx)};
    }
    const double sy = d / std::sqrt(k * k + 1.0);
    return PointD{std::fabs(k * sy), sy};
}

}  // namespace

PointD stepAwayAlongLine(PointD a, PointD b, Line2D line, double d) {
    const PointD s = stepLengths(line, d);
    // A tie on an axis counts as b not lying beyond a: away then moves toward growing values.
    return PointD{b.x <= a.x ? a.x + s.x : a.x - s.x, b.y <= a.y ? a.y + s.y : a.y - s.y};
}

PointD stepTowardAlongLine(PointD a, PointD b, Line2D line, double d) {
    const PointD s = stepLengths(line, d);
    return PointD{b.x <= a.x ? a.x - s.x : a.x + s.x, b.y <= a.y ? a.y - s.y : a.y + s.y};
}

}  // namespace plexore
