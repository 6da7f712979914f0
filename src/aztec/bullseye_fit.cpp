#include "aztec/bullseye_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/principal_axis.h"

namespace plexore::aztec {

namespace {

constexpr double kScanStep = 0.1;  // modules between the samples of one scan
constexpr int kFitRounds = 2;

// Module coordinates of the point `along` modules along side `side` of the square of the given
// radius: side 0 the top (y = -radius, x = along), each next side a quarter turn clockwise of it.
PointD onSide(int side, double along, double radius) noexcept {
    double x = along;
    double y = -radius;
    for (int turn = 0; turn < side; ++turn) {
        const double t = x;
        x = -y;
        y = t;
    }
    return {x, y};
}

// The map taking module (x, y) to where `map` takes (a x + b y, c x + d y).
PerspectiveMap composeLinear(const PerspectiveMap& map, double a, double b, double c, double d) noexcept {
    PerspectiveMap out;
    for (int row = 0; row < 3; ++row) {
        const double* h = map.h + 3 * row;
        out.h[3 * row] = h[0] * a + h[1] * c;
        out.h[3 * row + 1] = h[0] * b + h[1] * d;
        out.h[3 * row + 2] = h[2];
    }
    return out;
}

// Along one scan across side `side` at `along`, from `ring` - 2 to `ring` + 2 modules out: the
// radius of the middle of the light run, dark on both ends, nearest to `ring`. False when there is
// none within a module of it or its width is no plausible light ring.
bool lightRingMiddle(const ScanImage& image, const PerspectiveMap& map, int side, double along, int ring,
                     double& middle, double& lightWidth) noexcept {
    constexpr int kSamples = 41;  // 4 modules at kScanStep
    std::array<bool, kSamples> dark{};
    for (int i = 0; i < kSamples; ++i) {
        const PointD m = onSide(side, along, ring - 2 + i * kScanStep);
        dark[static_cast<std::size_t>(i)] = isDark(image, map.map(m.x, m.y));
    }
    bool found = false;
    double bestDistance = 1.0;
    for (int i = 1; i < kSamples; ++i) {
        if (dark[static_cast<std::size_t>(i)] || !dark[static_cast<std::size_t>(i - 1)]) {
            continue;
        }
        int end = i;
        while (end + 1 < kSamples && !dark[static_cast<std::size_t>(end + 1)]) {
            ++end;
        }
        if (end + 1 >= kSamples) {
            break;  // runs on past the scan: not bounded by dark
        }
        const double width = (end - i + 1) * kScanStep;
        const double centre = ring - 2 + (i + end) * kScanStep / 2;
        if (width >= 0.3 && width <= 1.8 && std::fabs(centre - ring) < bestDistance) {
            bestDistance = std::fabs(centre - ring);
            middle = centre;
            lightWidth = width;
            found = true;
        }
        i = end;
    }
    return found;
}

// Total least squares line through the points, the farthest dropped while more than `tolerance`
// off; false when fewer than `minimum` remain.
bool fitSideLine(PointD* points, int count, double tolerance, int minimum, Line2D& line) noexcept {
    while (count >= minimum) {
        // Direction of the largest spread.
        const PrincipalAxis axis = principalAxis(points, count);
        const double mx = axis.mean.x;
        const double my = axis.mean.y;
        const double ux = axis.ux;
        const double uy = axis.uy;
        int worst = 0;
        double worstDistance = -1;
        for (int i = 0; i < count; ++i) {
            const double distance = std::fabs((points[i].x - mx) * uy - (points[i].y - my) * ux);
            if (distance > worstDistance) {
                worstDistance = distance;
                worst = i;
            }
        }
        if (worstDistance <= tolerance) {
            line = lineThroughPoints({mx, my}, {mx + ux, my + uy});
            return true;
        }
        points[worst] = points[--count];
    }
    return false;
}

// The affine map closest (least squares) to taking the four corners of a square centred on the
// origin to the four picture points. Affine, not perspective: over the bullseye the perspective is
// too slight to measure, and guessing it from so small a square would bend the layers far outside.
bool affineFromCorners(const PointD modules[4], const PointD picture[4], PerspectiveMap& map) noexcept {
    double xx = 0;
    double yy = 0;
    for (int k = 0; k < 4; ++k) {
        xx += modules[k].x * modules[k].x;
        yy += modules[k].y * modules[k].y;
    }
    if (!(xx > 0) || !(yy > 0)) {
        return false;
    }
    // The corners' x, y and x * y sum to zero, so the normal equations fall apart per unknown.
    map = PerspectiveMap{{0, 0, 0, 0, 0, 0, 0, 0, 1}};
    for (int k = 0; k < 4; ++k) {
        map.h[0] += modules[k].x * picture[k].x / xx;
        map.h[1] += modules[k].y * picture[k].x / yy;
        map.h[2] += picture[k].x / 4;
        map.h[3] += modules[k].x * picture[k].y / xx;
        map.h[4] += modules[k].y * picture[k].y / yy;
        map.h[5] += picture[k].y / 4;
    }
    return std::fabs(map.h[0] * map.h[4] - map.h[1] * map.h[3]) > 1e-9;
}

double moduleSizeAt(const PerspectiveMap& map, double x, double y) noexcept {
    PointD u;
    PointD v;
    map.moduleVectors(x, y, u, v);
    return (std::hypot(u.x, u.y) + std::hypot(v.x, v.y)) / 2;
}

bool fitOnce(const ScanImage& image, const PerspectiveMap& map, bool compact, BullseyeFit& fit) noexcept {
    const int ring = compact ? 3 : 5;
    const int reach = 2 * (ring - 1);  // half modules along a side, either way from its middle
    const double tolerance = moduleSizeAt(map, 0, 0) / 3;
    Line2D lines[4];
    double widths = 0;
    int found = 0;
    for (int side = 0; side < 4; ++side) {
        std::array<PointD, 17> points{};
        int count = 0;
        for (int k = -reach; k <= reach; ++k) {
            double middle = 0;
            double width = 0;
            if (lightRingMiddle(image, map, side, k / 2.0, ring, middle, width)) {
                widths += width;
                ++found;
                const PointD m = onSide(side, k / 2.0, middle);
                points[static_cast<std::size_t>(count++)] = map.map(m.x, m.y);
            }
        }
        if (!fitSideLine(points.data(), count, tolerance, 5, lines[side])) {
            return false;
        }
    }
    PointD modules[4];
    PointD picture[4];
    for (int k = 0; k < 4; ++k) {
        // Side k meets side k + 1 at the square's corner at the end of side k.
        modules[k] = onSide(k, ring, ring);
        if (intersectLines(lines[k], lines[(k + 1) % 4], picture[k].x, picture[k].y) != Intersection::Found) {
            return false;
        }
    }
    // A light ring one module wide loses twice the spread.
    fit.spread = (1 - widths / found) / 2;
    return affineFromCorners(modules, picture, fit.map);
}

bool darkModule(const ScanImage& image, const PerspectiveMap& map, int x, int y, double offset) noexcept {
    int dark = 0;
    for (const PointD d : {PointD{0, 0}, PointD{-offset, -offset}, PointD{offset, -offset},
                           PointD{offset, offset}, PointD{-offset, offset}}) {
        dark += isDark(image, map.map(x + d.x, y + d.y)) ? 1 : 0;
    }
    return dark >= 3;
}

}  // namespace

bool mapFromFinderRing(const FinderRing& ring, bool compact, PerspectiveMap& map) noexcept {
    const double edge = compact ? 3.5 : 5.5;
    // Corners in turn around the ring: 0, 2, 1, 3 (0 and 1 are diagonal).
    const PointD modules[4] = {{-edge, -edge}, {edge, -edge}, {edge, edge}, {-edge, edge}};
    const PointD picture[4] = {ring.corners[0], ring.corners[2], ring.corners[1], ring.corners[3]};
    return perspectiveFromPoints(modules, picture, map);
}

bool fitBullseyeMap(const ScanImage& image, const PerspectiveMap& map, bool compact,
                    BullseyeFit& fit) noexcept {
    PerspectiveMap current = map;
    for (int round = 0; round < kFitRounds; ++round) {
        if (!fitOnce(image, current, compact, fit)) {
            return false;
        }
        current = fit.map;
    }
    return true;
}

double sampleOffset(double spread) noexcept {
    return std::clamp(0.4 - std::fabs(spread), 0.1, 0.25);
}

AztecStatus readModeRingThroughMap(const ScanImage& image, const BullseyeFit& fit, bool compact,
                                   MappedModeRing& ring) noexcept {
    const int r = compact ? 5 : 7;
    const double offset = sampleOffset(fit.spread);
    const PerspectiveMap& map = fit.map;
    // Picture rows run bottom-up, so an upright symbol's map reverses the turning sense; the four
    // turns of the other sense are those of a mirror image.
    PointD u;
    PointD v;
    map.moduleVectors(0, 0, u, v);
    const bool keepsSense = u.x * v.y - u.y * v.x > 0;
    // Orientation modules of the upright symbol: three dark at the top left, two at the top right,
    // one at the bottom right, none at the bottom left.
    struct Mark {
        int x, y;
        bool dark;
    };
    const Mark marks[12] = {{-r, -r, true},    {-r + 1, -r, true}, {-r, -r + 1, true}, {r, -r, true},
                            {r, -r + 1, true}, {r - 1, -r, false}, {r, r - 1, true},   {r, r, false},
                            {r - 1, r, false}, {-r, r, false},     {-r + 1, r, false}, {-r, r - 1, false}};
    // Upright (x, y) lies at the map's (x, y) turned `turn` quarter turns clockwise, mirrored first
    // for the turns from 4 on. Four turns of one sense are 8 marks apart, a mirror image 4 from one
    // of them: the best of all eight must be of the upright sense and ahead of every other.
    static constexpr double kTurn[8][4] = {{1, 0, 0, 1},  {0, -1, 1, 0},  {-1, 0, 0, -1}, {0, 1, -1, 0},
                                           {-1, 0, 0, 1}, {0, -1, -1, 0}, {1, 0, 0, -1},  {0, 1, 1, 0}};
    int best = 13;
    int bestTurn = -1;
    int ties = 0;
    PerspectiveMap turned[8];
    for (int turn = 0; turn < 8; ++turn) {
        turned[turn] = composeLinear(map, kTurn[turn][0], kTurn[turn][1], kTurn[turn][2], kTurn[turn][3]);
        int wrong = 0;
        for (const Mark& mark : marks) {
            wrong += darkModule(image, turned[turn], mark.x, mark.y, offset) != mark.dark ? 1 : 0;
        }
        if (wrong < best) {
            best = wrong;
            bestTurn = turn;
            ties = 0;
        } else if (wrong == best) {
            ++ties;
        }
    }
    const bool upright = (bestTurn >= 4) == keepsSense;
    if (best > 2 || ties > 0) {
        return AztecStatus::OrientationAmbiguous;
    }
    if (!upright) {
        return AztecStatus::OrientationWinding;
    }
    ring.upright = turned[bestTurn];
    ring.wrongMarks = best;
    // Clockwise from the top left, between the corner blocks; full-range sides keep their middle
    // (grid) module, which the mode message skips.
    int next = 0;
    for (int side = 0; side < 4; ++side) {
        for (int along = -r + 2; along <= r - 2; ++along) {
            const PointD m = onSide(side, along, r);
            ring.bits[next++] =
                darkModule(image, ring.upright, static_cast<int>(m.x), static_cast<int>(m.y), offset) ? 1 : 0;
        }
    }
    return AztecStatus::Ok;
}

}  // namespace plexore::aztec
