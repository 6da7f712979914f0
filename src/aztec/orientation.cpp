#include "aztec/orientation.h"

#include <algorithm>

#include "aztec/grid_builder.h"
#include "imaging/module_grid.h"

namespace plexore::aztec {

namespace {

bool intersectInto(const Line2D& a, const Line2D& b, PointD& p) noexcept {
    return intersectLines(a, b, p.x, p.y) == Intersection::Found;
}

// Where an inner side, extended beyond its corner, meets an outer side; rounded to whole pixels.
bool meetingPoint(const Line2D& innerSide, const Line2D& outerSide, PointD& p) noexcept {
    if (!intersectInto(innerSide, outerSide, p)) {
        return false;
    }
    p = makePointD(roundHalfUp(p.x), roundHalfUp(p.y));
    return true;
}

// Index of the corner with the given count, or -1.
int cornerWithCount(const int darkCount[4], int count) noexcept {
    for (int f = 0; f < 4; ++f) {
        if (darkCount[f] == count) {
            return f;
        }
    }
    return -1;
}

// Of the two meeting points of a corner, the one lying on the strip's outer edge: the one farther
// from the side's line. Distances are compared truncated to whole pixels, the first point winning
// only when strictly farther; this coarse comparison is deliberate and kept.
PointD outerMeetingPoint(const Line2D& sideLine, const PointD meeting[2]) noexcept {
    const int first = static_cast<int>(distanceToLine(sideLine, meeting[0].x, meeting[0].y));
    const int second = static_cast<int>(distanceToLine(sideLine, meeting[1].x, meeting[1].y));
    return first > second ? meeting[0] : meeting[1];
}

RingSide layOutRingSide(const FinderRing& ring, const ModeRingSquare& square, int k, int l) noexcept {
    const PointD ck = ring.corners[k];
    const PointD cl = ring.corners[l];
    const Line2D sideLine = lineThroughPoints(ck, cl);
    const PointD start = outerMeetingPoint(sideLine, square.meeting[k]);
    const PointD end = outerMeetingPoint(sideLine, square.meeting[l]);
    RingSide side;
    side.startCorner = k;
    side.endCorner = l;
    // The midpoints lie on the middle of the finder's outermost dark ring, the mode ring's inner edge.
    side.strip[0] = start;
    side.strip[1] = midpoint(end, cl);
    side.strip[2] = end;
    side.strip[3] = midpoint(start, ck);
    side.moduleSize = (pointDistance(side.strip[0].x, side.strip[0].y, side.strip[3].x, side.strip[3].y) +
                       pointDistance(side.strip[2].x, side.strip[2].y, side.strip[1].x, side.strip[1].y)) /
                      2;
    side.refStart = {ck.x + (cl.x - ck.x) * 5 / 11, ck.y + (cl.y - ck.y) * 5 / 11};
    side.refEnd = {ck.x + (cl.x - ck.x) * 6 / 11, ck.y + (cl.y - ck.y) * 6 / 11};
    side.outerCorner = square.outer[k];
    return side;
}

}  // namespace

bool buildModeRingSquare(const FinderRing& ring, bool compact, ModeRingSquare& square) noexcept {
    const PointD* c = ring.corners;
    const Line2D* s = ring.sides;
    const double d = pointDistance(c[0].x, c[0].y, c[1].x, c[1].y);
    // About two module diagonals either way.
    square.ringStep = compact ? 2 * d / 7 : 2 * (d + 2.82842) / 11 + 1.41421;
    const Line2D diagonal = lineThroughPoints(c[0], c[1]);
    PointD* o = square.outer;
    o[0] = stepAwayAlongLine(c[0], c[1], diagonal, square.ringStep);
    o[1] = stepAwayAlongLine(c[1], c[0], diagonal, square.ringStep);
    if (!intersectInto(parallelThrough(s[0], o[0]), parallelThrough(s[2], o[1]), o[2]) ||
        !intersectInto(parallelThrough(s[1], o[0]), parallelThrough(s[3], o[1]), o[3])) {
        return false;
    }
    Line2D* outerSide = square.outerSides;
    outerSide[0] = lineThroughPoints(o[0], o[2]);
    outerSide[1] = lineThroughPoints(o[0], o[3]);
    outerSide[2] = lineThroughPoints(o[1], o[2]);
    outerSide[3] = lineThroughPoints(o[1], o[3]);
    // Per inner corner: (inner side, outer side) of its first and second meeting point.
    static constexpr int kMeeting[4][2][2] = {
        {{0, 1}, {1, 0}}, {{2, 3}, {3, 2}}, {{0, 2}, {2, 0}}, {{1, 3}, {3, 1}}};
    for (int f = 0; f < 4; ++f) {
        for (int m = 0; m < 2; ++m) {
            if (!meetingPoint(s[kMeeting[f][m][0]], outerSide[kMeeting[f][m][1]], square.meeting[f][m])) {
                return false;
            }
        }
    }
    return true;
}

AztecStatus readOrientation(const ScanImage& image, const FinderRing& ring, const ModeRingSquare& square,
                            int darkCount[4]) noexcept {
    ModuleGrid block(2, 2);
    if (block.values.empty()) {
        return AztecStatus::OrientationUnreadable;
    }
    for (int f = 0; f < 4; ++f) {
        // The block holds the finder ring's always-dark corner module and three orientation modules.
        buildGridLines(block, ring.corners[f], square.outer[f], square.meeting[f][0], square.meeting[f][1]);
        if (block.sampleGrid(image) != SampleStatus::Sampled) {
            return AztecStatus::OrientationUnreadable;
        }
        darkCount[f] = countCellsAbove(block, 0.5);
    }
    for (int f = 0; f < 4; ++f) {
        for (int g = f + 1; g < 4; ++g) {
            if (darkCount[f] == darkCount[g]) {
                return AztecStatus::OrientationAmbiguous;
            }
        }
    }
    int order[4] = {0, 1, 2, 3};
    std::sort(order, order + 4, [&](int a, int b) { return darkCount[a] < darkCount[b]; });
    PointI polygon[4];
    for (int i = 0; i < 4; ++i) {
        polygon[i] = ring.roundedCorners[order[i]];
    }
    if (!checkPolygonTurns(polygon, 4, 2)) {
        return AztecStatus::OrientationWinding;
    }
    // Distinct counts may still miss one of 1..4 (a corner block with no dark cell at all); such a
    // symbol has no start corner for some side, so it is rejected here.
    for (int count = 1; count <= 4; ++count) {
        if (cornerWithCount(darkCount, count) < 0) {
            return AztecStatus::OrientationAmbiguous;
        }
    }
    return AztecStatus::Ok;
}

AztecStatus readModeRing(const ScanImage& image, const FinderRing& ring, const ModeRingSquare& square,
                         const int darkCount[4], bool compact, ModeRing& modeRing) noexcept {
    const int columns = compact ? 7 : 11;
    ModuleGrid strip(columns, 1);
    if (strip.values.empty()) {
        return AztecStatus::ModeRingUnreadable;
    }
    modeRing.bitCount = 0;
    for (int j = 0; j < 4; ++j) {
        // Sides run from the corner counting 4 dark cells to 3, 3 to 2, 2 to 1 and 1 back to 4.
        const int k = cornerWithCount(darkCount, 4 - j);
        const int l = cornerWithCount(darkCount, j == 3 ? 4 : 3 - j);
        RingSide& side = modeRing.sides[j];
        side = layOutRingSide(ring, square, k, l);
        buildGridLines(strip, side.strip[0], side.strip[1], side.strip[2], side.strip[3]);
        if (strip.sampleGrid(image) != SampleStatus::Sampled) {
            return AztecStatus::ModeRingUnreadable;
        }
        strip.gridToBits(0.5, modeRing.bits + modeRing.bitCount);
        modeRing.bitCount += columns;
    }
    return AztecStatus::Ok;
}

}  // namespace plexore::aztec
