#include "aztec/line_refiner.h"

#include <algorithm>
#include <cmath>

namespace plexore {

namespace {

// Spread of the run lengths crossed by the segment of half length h through p along `line`.
// A segment that records no run at all (wholly off the picture) counts as perfectly even, like a
// segment that stays in one run.
double runVariance(RunTable& runs, const ScanImage& image, Line2D line, PointD p, double h) noexcept {
    const double offset = h / std::sqrt(1 + line.slope * line.slope);
    if (line.orientation == 1) {
        const double xa = p.x + offset;
        const double xb = p.x - offset;
        traceRuns(runs, image, xa, line.slope * xa + line.intercept, xb, line.slope * xb + line.intercept,
                  line);
    } else {
        const double ya = p.y + offset;
        const double yb = p.y - offset;
        traceRuns(runs, image, line.slope * ya + line.intercept, ya, line.slope * yb + line.intercept, yb,
                  line);
    }
    if (runs.count == 0) {
        return 0.0;
    }
    const double mean = meanOf(runs.count, runs.lengths + 1);
    return varianceOf(runs.count, runs.lengths + 1, mean);
}

double trialAngle(double u, int a, int n) noexcept {
    return a <= n ? u - u * a / n : -u * (a - n) / n;
}

}  // namespace

Line2D refineLineByRuns(RunTable& runs, const ScanImage& image, Line2D line, PointD p, double u, int n,
                        double h) noexcept {
    n = std::clamp(n, 3, kMaxRefineSteps);
    double variance[2 * kMaxRefineSteps + 1];
    for (int a = 0; a <= 2 * n; ++a) {
        variance[a] = runVariance(runs, image, rotatedLineThrough(line, trialAngle(u, a, n), p), p, h);
    }
    double window[2 * kMaxRefineSteps - 3];
    const int windows = 2 * n - 3;
    int best = 0;
    for (int j = 0; j < windows; ++j) {
        window[j] = variance[j] + variance[j + 1] + variance[j + 2] + variance[j + 3] + variance[j + 4];
        if (window[j] < window[best]) {
            best = j;
        }
    }
    // Near the quietest window, a rise followed by a fall moves the choice onto that local peak, to
    // the side of the steeper step. It looks backwards but it is how the tracker has always chosen
    // its direction, and the grid lines it locks onto depend on it.
    for (int j = 0; j + 2 < windows; ++j) {
        const double rise = window[j + 1] - window[j];
        const double fall = window[j + 2] - window[j + 1];
        if (std::abs(j + 1 - best) < 3 && rise > 0 && fall < 0) {
            best = std::abs(fall) < std::abs(rise) ? j + 1 : j + 2;
            break;
        }
    }
    return rotatedLineThrough(line, trialAngle(u, best + 2, n), p);
}

}  // namespace plexore
