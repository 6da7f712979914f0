#include "aztec/finder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace plexore::aztec {

namespace {

bool isDark(const ScanImage& image, int x, int y) noexcept {
    return image.data[static_cast<std::size_t>(y) * image.stride + x] == 0;
}

// One scan direction: (dx, dy) the step, `limit` the last coordinate visited (inclusive).
void scanOneWay(const ScanImage& image, PointI centre, int dx, int dy, int limit, int transitions,
                ScanPoints& out) noexcept {
    int seen = 0;
    int x = centre.x + dx;
    int y = centre.y + dy;
    for (;;) {
        const int along = dx != 0 ? x : y;
        if ((dx + dy > 0 && along > limit) || (dx + dy < 0 && along < limit)) {
            return;
        }
        const int innerX = x - dx;
        const int innerY = y - dy;
        if (!isDark(image, innerX, innerY) && isDark(image, x, y)) {
            if (++seen == transitions) {
                out.points[out.count++] = PointI{innerX, innerY};
                return;
            }
        }
        x += dx;
        y += dy;
    }
}

struct SideWindow {
    int xMin, yMin, xMax, yMax;
};

// The window of one side: the box of its rough corners, shrunk along the side to keep the corner
// regions out and widened across an almost axis-parallel side. False when the side is too short.
bool sideWindow(PointI a, PointI b, int orientation, SideWindow& w) noexcept {
    w = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (w.xMax - w.xMin < 8 && w.yMax - w.yMin < 8) {
        return false;
    }
    if (orientation == 1) {
        w.xMin += 2;
        w.xMax -= 2;
        if (w.yMax - w.yMin < 8) {
            w.yMin -= 2;
            w.yMax += 2;
        }
    } else {
        w.yMin += 2;
        w.yMax -= 2;
        if (w.xMax - w.xMin < 8) {
            w.xMin -= 2;
            w.xMax += 2;
        }
    }
    return true;
}

bool inWindow(PointI q, const SideWindow& w) noexcept {
    return q.x >= w.xMin && q.x <= w.xMax && q.y >= w.yMin && q.y <= w.yMax;
}

// Eight contour points spread evenly over those in the window, in the contour's own order: number
// floor(n * k / 8) of the n in the window. False when fewer than 8 lie in it. Two passes over the
// contour, so nothing is allocated.
bool windowSamples(const Region& contour, const SideWindow& w, std::array<PointI, 8>& samples) noexcept {
    long long n = 0;
    for (int p = 0; p < contour.pointCount; ++p) {
        n += inWindow(contour.points[p], w) ? 1 : 0;
    }
    if (n < 8) {
        return false;
    }
    long long index = 0;
    int next = 0;
    for (int p = 0; p < contour.pointCount && next < 8; ++p) {
        if (!inWindow(contour.points[p], w)) {
            continue;
        }
        if (index == n * next / 8) {
            samples[next++] = contour.points[p];
        }
        ++index;
    }
    return true;
}

// Best-supported line through two of the eight samples; the first candidate wins ties.
Line2D bestSideLine(const RegionFinder& regions, int region, const std::array<PointI, 8>& samples) noexcept {
    static constexpr std::array<std::array<int, 2>, 8> kPairs = {
        {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 1}, {2, 3}, {4, 5}, {6, 7}}};
    Line2D best;
    int bestCount = -1;
    for (const auto& pair : kPairs) {
        const Line2D candidate = lineThroughPointsI(samples[pair[0]], samples[pair[1]]);
        const int count = regions.countPointsOnLine(candidate, region);
        if (count > bestCount) {
            best = candidate;
            bestCount = count;
        }
    }
    return best;
}

}  // namespace

ScanPoints scanFinderTransitions(const ScanImage& image, PointI centre, const SearchRect& rect,
                                 int transitions) noexcept {
    ScanPoints out;
    scanOneWay(image, centre, -1, 0, rect.x0 + 4, transitions, out);
    scanOneWay(image, centre, 1, 0, rect.x1 - 5, transitions, out);
    scanOneWay(image, centre, 0, -1, rect.y0 + 4, transitions, out);
    scanOneWay(image, centre, 0, 1, rect.y1 - 5, transitions, out);
    return out;
}

int findRingRegion(const RegionFinder& regions, int bullseyeRegion, int bullseyeDepth,
                   const ScanPoints& scan) noexcept {
    int r = bullseyeRegion;
    for (int step = 0; step < bullseyeDepth; ++step) {
        r = regions.parentOf(r);
        if (r < 0) {
            return -1;
        }
        int held = 0;
        for (int k = 0; k < scan.count; ++k) {
            held += regions.containsPoint(scan.points[k].x, scan.points[k].y, r) ? 1 : 0;
        }
        if (held >= 3) {
            return r;
        }
    }
    return -1;
}

int refineQuadrilateral(const RegionFinder& regions, int region, PointI rough[4], PointD exact[4],
                        Line2D sides[4]) noexcept {
    static constexpr int kSideFrom[4] = {0, 0, 1, 1};
    static constexpr int kSideTo[4] = {2, 3, 2, 3};
    const Region& contour = regions.regionTable[region];
    for (int side = 0; side < 4; ++side) {
        const PointI a = rough[kSideFrom[side]];
        const PointI b = rough[kSideTo[side]];
        SideWindow w;
        // The orientation is read only after the size check: coincident corners give no line.
        const bool wideEnough = sideWindow(a, b, std::abs(a.x - b.x) >= std::abs(a.y - b.y) ? 1 : 2, w);
        if (!wideEnough) {
            return 1;
        }
        std::array<PointI, 8> samples;
        if (!windowSamples(contour, w, samples)) {
            return 2;
        }
        sides[side] = bestSideLine(regions, region, samples);
    }
    static constexpr int kCornerSides[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
    for (int c = 0; c < 4; ++c) {
        if (intersectLines(sides[kCornerSides[c][0]], sides[kCornerSides[c][1]], exact[c].x, exact[c].y) !=
            Intersection::Found) {
            return 1;
        }
        rough[c] = roundPoint(exact[c]);
    }
    return 0;
}

AztecStatus locateFinderRing(const ScanImage& image, const RegionFinder& regions, const SearchRect& rect,
                             PointI centre, int bullseyeRegion, int bullseyeDepth, bool compact,
                             FinderRing& ring) noexcept {
    // A full-range bullseye has three dark rings around its centre, a compact one two.
    const ScanPoints scan = scanFinderTransitions(image, centre, rect, compact ? 2 : 3);
    ring.region = findRingRegion(regions, bullseyeRegion, bullseyeDepth, scan);
    if (ring.region < 0) {
        return AztecStatus::NoFinderRing;
    }
    if (regions.estimateCorners(ring.roundedCorners, ring.region) != CornerStatus::Found) {
        return AztecStatus::NoCorners;
    }
    if (refineQuadrilateral(regions, ring.region, ring.roundedCorners, ring.corners, ring.sides) != 0) {
        return AztecStatus::NoCorners;
    }
    return AztecStatus::Ok;
}

}  // namespace plexore::aztec
