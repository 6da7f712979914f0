#include "aztec/line_refiner.h"

#include <algorithm>
#include <cmath>

namespace plexore::aztec {

namespace {

// Spread of the run lengths crossed by the segment of half length h through p along `line`. The
// first and last runs are cut by the segment's ends, so they say nothing about the direction and are
// left out: counted in, they let a tilted line whose ends happen to fall on module edges beat the
// true direction. A segment with fewer than three runs is judged on all of them; one that records no
// run at all (wholly off the picture) counts as perfectly even, like a segment that stays in one run.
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
    const bool trimEnds = runs.count >= 3;
    const int count = trimEnds ? runs.count - 2 : runs.count;
    const std::int32_t* lengths = runs.lengths + (trimEnds ? 2 : 1);
    return varianceOf(count, lengths, meanOf(count, lengths));
}

// Direction a: from +u at a = 0 down to -u at a = 2n.
double trialAngle(double u, int a, int n) noexcept {
    return a <= n ? u - u * a / n : -u * (a - n) / n;
}

// The window of least spread. Where several windows share it (a straight, even line tolerates a
// band of directions), the middle of that band is taken instead of its first member, which would
// lean the line to one side of the band.
int quietestWindow(const double* window, int windows) noexcept {
    int best = 0;
    for (int j = 1; j < windows; ++j) {
        if (window[j] < window[best]) {
            best = j;
        }
    }
    int last = best;
    while (last + 1 < windows && window[last + 1] <= window[best] + 1e-9) {
        ++last;
    }
    return (best + last) / 2;
}

// Near the quietest window, a rise followed by a fall moves the choice onto that local peak, to the
// side of the steeper step. It looks backwards, but it is deliberate: it settles between two equally
// quiet dips, and is kept.
int correctPeak(const double* window, int windows, int best) noexcept {
    for (int j = 0; j + 2 < windows; ++j) {
        const double rise = window[j + 1] - window[j];
        const double fall = window[j + 2] - window[j + 1];
        if (std::abs(j + 1 - best) < 3 && rise > 0 && fall < 0) {
            return std::abs(fall) < std::abs(rise) ? j + 1 : j + 2;
        }
    }
    return best;
}

}  // namespace

Line2D refineLineByRuns(RunTable& runs, const ScanImage& image, Line2D line, PointD p, double u, int n,
                        double h) noexcept {
    n = std::clamp(n, 3, kMaxRefineSteps);
    double variance[2 * kMaxRefineSteps + 1];
    const double angle = lineAngleOf(line);
    for (int a = 0; a <= 2 * n; ++a) {
        variance[a] = runVariance(runs, image, rotatedFromAngle(angle, trialAngle(u, a, n), p), p, h);
    }
    // Sums over five neighbouring directions smooth out single lucky traces.
    double window[2 * kMaxRefineSteps - 3];
    const int windows = 2 * n - 3;
    for (int j = 0; j < windows; ++j) {
        window[j] = variance[j] + variance[j + 1] + variance[j + 2] + variance[j + 3] + variance[j + 4];
    }
    const int best = correctPeak(window, windows, quietestWindow(window, windows));
    return rotatedFromAngle(angle, trialAngle(u, best + 2, n), p);
}

}  // namespace plexore::aztec
