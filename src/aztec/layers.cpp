#include "aztec/layers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "aztec/disc_sampler.h"
#include "aztec/line_refiner.h"

namespace plexore::aztec {

namespace {

bool intersectInto(const Line2D& a, const Line2D& b, PointD& p) noexcept {
    return intersectLines(a, b, p.x, p.y) == Intersection::Found;
}

double distance(PointD a, PointD b) noexcept {
    return pointDistance(a.x, a.y, b.x, b.y);
}

// A turn for rotatedLineThrough: finite and within a quarter turn, whatever a degenerate frame gives.
double boundedTurn(double theta) noexcept {
    if (!std::isfinite(theta)) {
        return 0.0;
    }
    return std::clamp(theta, -std::numbers::pi / 2, std::numbers::pi / 2);
}

// A disc on a dark/light edge: neither mostly dark nor mostly light, and crossed by enough edge marks.
bool onEdge(const DiscSample& disc, double minMarks) noexcept {
    return 0.3 * disc.total < disc.dark && disc.dark < 0.7 * disc.total && disc.marks > minMarks;
}

// The search for one edge of the grid line 16 modules out: sample points at `sampleAt(offset)` one
// pixel apart, the direction reversed once when a disc is mostly light. Returns whether an edge was
// found, in `found`.
template <typename SampleAt>
bool searchGridEdge(const ScanImage& image, double m, PointD start, SampleAt sampleAt,
                    PointD& found) noexcept {
    int tries = 0;
    int direction = 1;
    bool flipped = false;
    PointD point = start;
    for (;;) {
        DiscSample disc;
        if (sampleDisc(image, point.x, point.y, m / 2, disc) == 0 && onEdge(disc, 0.375 * m)) {
            found = disc.markMean;
            return true;
        }
        if (!flipped && disc.dark < 0.4 * disc.total) {
            direction = -direction;
            flipped = true;
        }
        ++tries;
        if (tries > 10 || std::abs(tries * direction) > m) {
            return false;
        }
        point = sampleAt(static_cast<double>(tries * direction));
    }
}

}  // namespace

bool setUpLayerFrame(const ModeRing& modeRing, const ModeRingSquare& square, bool compact,
                     LayerFrame& frame) noexcept {
    const RingSide* side = modeRing.sides;
    for (int k = 0; k < 4; ++k) {
        frame.coreSide[k] = lineThroughPoints(side[k].outerCorner, side[(k + 1) % 4].outerCorner);
        frame.innerSide[k] = frame.coreSide[k];
        frame.innerCorner[k] = side[k].outerCorner;
        frame.moduleSize[k] = side[k].moduleSize;
    }
    // Sides 0 and 2 run in opposite directions, so 5/11 on one and 6/11 on the other share a boundary.
    frame.centralLine[LayerFrame::V1] = lineThroughPoints(side[0].refStart, side[2].refEnd);
    frame.centralLine[LayerFrame::V2] = lineThroughPoints(side[0].refEnd, side[2].refStart);
    frame.centralLine[LayerFrame::H1] = lineThroughPoints(side[1].refStart, side[3].refEnd);
    frame.centralLine[LayerFrame::H2] = lineThroughPoints(side[1].refEnd, side[3].refStart);
    for (int a = 0; a < 2; ++a) {
        frame.axis[a] = lineThroughPoints(midpoint(side[a].refStart, side[a].refEnd),
                                          midpoint(side[a + 2].refStart, side[a + 2].refEnd));
    }
    if (compact) {
        const PointD* o = square.outer;
        frame.centre = {(o[0].x + o[1].x + o[2].x + o[3].x) / 4, (o[0].y + o[1].y + o[2].y + o[3].y) / 4};
        return true;
    }
    return intersectInto(frame.axis[0], frame.axis[1], frame.centre);
}

bool axisPoints(const LayerFrame& frame, PointD x[4]) noexcept {
    for (int k = 0; k < 4; ++k) {
        if (!intersectInto(frame.axis[k % 2], frame.innerSide[k], x[k])) {
            return false;
        }
    }
    return true;
}

void searchAxisMark(const ScanImage& image, LayerFrame& frame, int layer, int k, const PointD x[4],
                    PointD& p) noexcept {
    const double radius = frame.moduleSize[k] / 2;
    const double step = frame.step[k];
    int tries = 0;
    int direction = 1;
    bool flipped = false;
    PointD point = p;
    for (;;) {
        DiscSample disc;
        const bool sampled = sampleDisc(image, point.x, point.y, radius, disc) == 0;
        if (sampled && onEdge(disc, 0.375 * step)) {
            p = disc.markMean;
            break;
        }
        // Which colour says "too far" depends on where the layer boundary falls on the axis pattern;
        // from layer 8 on the direction is never reversed.
        if (!flipped && ((layer < 4 && disc.dark > 0.6 * disc.total) ||
                         (layer >= 4 && layer < 8 && disc.dark < 0.4 * disc.total))) {
            direction = -direction;
            flipped = true;
        }
        ++tries;
        if (tries > 20 || std::abs(tries * direction) > step / 3) {
            break;
        }
        point = stepAwayAlongLine(x[k], x[(k + 2) % 4], frame.axis[k % 2], step + tries * direction);
    }
    // Also when nothing was found: the next layer starts from the distance searched.
    frame.step[k] = step + tries * direction;
}

// Directions tried for a grid line: up to this angle either way of the inner square's side.
constexpr double kGridTurn = std::numbers::pi / 32;

bool lockOntoGridLines(const ScanImage& image, RunTable& runs, LayerFrame& frame) noexcept {
    for (int s = 0; s < 4; ++s) {
        PointD x[4];
        if (!axisPoints(frame, x)) {
            return false;
        }
        const Line2D& axis = frame.axis[s % 2];
        const PointD opposite = x[(s + 2) % 4];
        const double m = frame.moduleSize[s];
        // Outer edge: from one rounded module out, sampled at unrounded module distances.
        PointD outer = stepAwayAlongLine(x[s], opposite, axis, roundHalfUp(m));
        searchGridEdge(
            image, m, outer,
            [&](double offset) { return stepAwayAlongLine(x[s], opposite, axis, m + offset); }, outer);
        // Inner edge: one module back toward the centre, offsets counted toward the centre.
        PointD inner = stepTowardAlongLine(outer, opposite, axis, roundHalfUp(m));
        const PointD innerStart = inner;
        searchGridEdge(
            image, m, innerStart,
            [&](double offset) { return stepAwayAlongLine(innerStart, opposite, axis, -offset); }, inner);
        // The line's direction is searched about the midpoint of its two edges, not about a point half a
        // rounded module out: a pivot off the line's middle by d tilts the best direction by about d over
        // the half length, and on large symbols that tilt, grown by the turn rate, costs the outer layers
        // a module at their ends.
        const PointD pivot = midpoint(outer, inner);
        const double halfLength = distance(frame.innerCorner[s], frame.innerCorner[(s + 1) % 4]) / 2;
        const Line2D direction = refineLineByRuns(runs, image, parallelThrough(frame.innerSide[s], pivot),
                                                  pivot, kGridTurn, 10, halfLength);
        frame.gridOuter[s] = parallelThrough(direction, outer);
        frame.innerSide[s] = frame.gridOuter[s];
        frame.gridInner[s] = parallelThrough(direction, inner);
    }
    for (int k = 0; k < 4; ++k) {
        if (!intersectInto(frame.innerSide[k], frame.innerSide[(k + 3) % 4], frame.innerCorner[k])) {
            return false;
        }
    }
    return true;
}

bool advanceLayer(const ScanImage& image, RunTable& runs, LayerFrame& frame, int layer, int layers,
                  bool compact) noexcept {
    if (layer == 4 && !compact && !lockOntoGridLines(image, runs, frame)) {
        return false;
    }
    PointD x[4];
    if (!axisPoints(frame, x)) {
        return false;
    }
    if (layer == 0 || layer == 4) {
        for (int k = 0; k < 4; ++k) {
            const double reach = distance(x[k], frame.centre);
            frame.turnRate[k] =
                reach > 0 ? angleBetweenLines(frame.axis[(k + 1) % 2], frame.innerSide[k]) / reach : 0.0;
        }
    }
    // The outermost layer of a small full-range symbol is the symbol's border: no grid mark beyond it.
    const bool searchMarks = !compact && !(layer == layers - 1 && layers < 5);
    for (int k = 0; k < 4; ++k) {
        if (layer == 0) {
            frame.step[k] = 2 * frame.moduleSize[k];
        }
        PointD p = stepAwayAlongLine(x[k], x[(k + 2) % 4], frame.axis[k % 2], frame.step[k]);
        if (searchMarks) {
            searchAxisMark(image, frame, layer, k, x, p);
        }
        const double turn = boundedTurn(distance(p, frame.centre) * frame.turnRate[k]);
        frame.outerSide[k] = rotatedLineThrough(frame.axis[(k + 1) % 2], turn, p);
    }
    for (int k = 0; k < 4; ++k) {
        if (!intersectInto(frame.outerSide[k], frame.outerSide[(k + 3) % 4], frame.outerCorner[k])) {
            return false;
        }
    }
    return true;
}

void finishLayer(LayerFrame& frame) noexcept {
    for (int k = 0; k < 4; ++k) {
        frame.innerSide[k] = frame.outerSide[k];
        frame.innerCorner[k] = frame.outerCorner[k];
    }
}

}  // namespace plexore::aztec
