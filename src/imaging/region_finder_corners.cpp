// Corner estimate of a region: a diagonal between two of its extreme points and the farthest extremes
// on either side of it.

#include <cmath>

#include "imaging/region_finder.h"

namespace plexore {

namespace {

constexpr int kExtremeCount = 8;

double distanceBetween(PointI a, PointI b) {
    return pointDistance(a.x, a.y, b.x, b.y);
}

// E0 smallest x, E1 greatest x, E2 smallest y, E3 greatest y, E4..E7 nearest to (0, 0), (x1, 0),
// (0, y1) and (x1, y1). A later point replaces the current one only when strictly better, so the
// first point in collection order wins ties. Nearness is compared by squared distance.
void findExtremes(const Region& region, int x1, int y1, PointI extremes[kExtremeCount]) {
    const PointI anchors[4] = {{0, 0}, {x1, 0}, {0, y1}, {x1, y1}};
    double nearest[4];
    for (int e = 0; e < kExtremeCount; ++e) {
        extremes[e] = region.points[0];
    }
    for (int a = 0; a < 4; ++a) {
        nearest[a] = squaredDistanceI(region.points[0], anchors[a]);
    }
    for (int k = 1; k < region.pointCount; ++k) {
        const PointI p = region.points[k];
        if (p.x < extremes[0].x)
            extremes[0] = p;
        if (p.x > extremes[1].x)
            extremes[1] = p;
        if (p.y < extremes[2].y)
            extremes[2] = p;
        if (p.y > extremes[3].y)
            extremes[3] = p;
        for (int a = 0; a < 4; ++a) {
            const double d = squaredDistanceI(p, anchors[a]);
            if (d < nearest[a]) {
                nearest[a] = d;
                extremes[4 + a] = p;
            }
        }
    }
}

// The pair of distinct extremes farthest apart, the first pair in (i, j) order on a tie; false when
// all extremes coincide.
bool findDiagonal(const PointI extremes[kExtremeCount], int& first, int& second) {
    double best = -1.0;
    for (int i = 0; i < kExtremeCount - 1; ++i) {
        for (int j = i + 1; j < kExtremeCount; ++j) {
            if (extremes[i].x == extremes[j].x && extremes[i].y == extremes[j].y) {
                continue;
            }
            const double d = distanceBetween(extremes[i], extremes[j]);
            if (d > best) {
                best = d;
                first = i;
                second = j;
            }
        }
    }
    return best >= 0.0;
}

}  // namespace

CornerStatus RegionFinder::estimateCorners(PointI out[4], int index) const noexcept {
    if (!validIndex(index) || regionTable[index].pointCount == 0 || regionTable[index].points.empty()) {
        return CornerStatus::ExtremesCoincide;
    }
    PointI extremes[kExtremeCount];
    findExtremes(regionTable[index], areaX1_, areaY1_, extremes);
    int i = 0;
    int j = 0;
    if (!findDiagonal(extremes, i, j)) {
        return CornerStatus::ExtremesCoincide;
    }
    const PointI a = extremes[i];
    const PointI b = extremes[j];
    const Line2D diagonal = lineThroughPoints(makePointD(b.x, b.y), makePointD(a.x, a.y));
    double upperScore = 0.0;
    double lowerScore = 0.0;
    int upper = -1;
    int lower = -1;
    for (int m = 0; m < kExtremeCount; ++m) {
        if (m == i || m == j) {
            continue;
        }
        const PointI e = extremes[m];
        // Offset of the point measured like the intercept; a point exactly on the diagonal is on
        // neither side.
        const double offset =
            diagonal.orientation == 1 ? e.y - diagonal.slope * e.x : e.x - diagonal.slope * e.y;
        const double score = distanceBetween(a, e) + distanceBetween(b, e);
        if (diagonal.intercept < offset && score > upperScore) {
            upperScore = score;
            upper = m;
        } else if (offset < diagonal.intercept && score > lowerScore) {
            lowerScore = score;
            lower = m;
        }
    }
    if (upper < 0 || lower < 0) {
        return CornerStatus::OneSided;
    }
    out[0] = a;
    out[1] = b;
    out[2] = extremes[upper];
    out[3] = extremes[lower];
    return CornerStatus::Found;
}

}  // namespace plexore
