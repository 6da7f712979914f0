#include "datamatrix/dm_finder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "datamatrix/region_point_grid.h"

namespace plexore::datamatrix {

namespace {

constexpr int kMinFinderPoints = 80;    // a region needs more points than this
constexpr int kMinFinderExtent = 20;    // box width and height in pixels
constexpr double kChordBand = 5.0;      // points this close to the chord belong to the side
constexpr double kEndBand = 2.0;        // points this close to the fitted line may be end points
constexpr double kMaxEndOffset = 10.0;  // an end point farther from its corner is replaced by it
constexpr double kMaxSideTurn = std::numbers::pi / 8;  // a side's line against its chord

// Corner indices (into the corner estimate) of the four candidate sides, first then second.
constexpr int kSideCorners[4][2] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}};

double distanceI(PointI a, PointI b) {
    return pointDistance(a.x, a.y, b.x, b.y);
}

// The region's points close to the chord, and their histogram of distances from a.
struct ChordPoints {
    std::vector<PointI> kept;
    std::vector<std::int32_t> histogram;
};

// Visits the region's points that `flag` marks, in their order. `flag` writes 1.0 (visit) or 0.0 for
// each point of a piece into a buffer on the stack, so that it can be a loop the compiler vectorises.
template <typename Flag, typename Visit>
void visitFlaggedPoints(const Region& region, Flag flag, Visit visit) {
    constexpr int kPiece = 512;
    double flags[kPiece];
    for (int start = 0; start < region.pointCount; start += kPiece) {
        const int count = std::min(kPiece, region.pointCount - start);
        const PointI* piece = region.points.data() + start;
        flag(piece, count, flags);
        for (int k = 0; k < count; ++k) {
            if (flags[k] != 0.0) {
                visit(piece[k]);
            }
        }
    }
}

// Flags (1.0, else 0.0) the points that may lie within the chord band, for a chord of the given
// orientation. A point is ruled out when it lies so clearly outside the band that the exact distance
// (with its trigonometry) need not be computed: the squared distance along the dependent coordinate,
// scaled to the perpendicular, and the flat-line distance both exceed the band with a margin far
// above rounding. Points near the band's edge always take the exact test, so the kept set is the
// same. Most points of the region lie far from any one side; the loop has no jumps, and its double
// flags let the compiler vectorise it.
template <bool kStepsInX>
void flagPossiblyNearChord(const PointI* points, int count, double slope, double intercept, double slopeScale,
                           double* flags) {
    constexpr double kBandSquared = kChordBand * kChordBand * (1.0 + 1e-6);
    const double limit = kBandSquared * slopeScale;
    for (int i = 0; i < count; ++i) {
        const double along = kStepsInX ? points[i].x : points[i].y;
        const double across = kStepsInX ? points[i].y : points[i].x;
        const double flat = across - intercept;
        const double v = slope * along + intercept - across;
        flags[i] = ((flat * flat > kBandSquared) & (v * v > limit)) ? 0.0 : 1.0;
    }
}

ChordPoints collectNearChord(const Region& region, const Line2D& chord, PointI a, double length) {
    ChordPoints result;
    const auto bins = static_cast<std::int32_t>(length);  // trunc: the last bin holds the far corner
    result.histogram.assign(static_cast<std::size_t>(bins) + 1, 0);
    const double slopeScale = 1.0 + chord.slope * chord.slope;
    const auto flag = [&](const PointI* points, int count, double* flags) {
        chord.orientation == 1
            ? flagPossiblyNearChord<true>(points, count, chord.slope, chord.intercept, slopeScale, flags)
            : flagPossiblyNearChord<false>(points, count, chord.slope, chord.intercept, slopeScale, flags);
    };
    visitFlaggedPoints(region, flag, [&](PointI p) {
        if (!(distanceToLine(chord, p.x, p.y) < kChordBand)) {
            return;
        }
        result.kept.push_back(p);
        const auto h = static_cast<std::int32_t>(distanceI(a, p));
        if (h <= bins) {
            ++result.histogram[static_cast<std::size_t>(h)];
        }
    });
    return result;
}

// Points of the region on the line: through the grid when it could be mapped, else point by point.
int pointsOnLine(const RegionFinder& regions, int index, const RegionPointGrid& grid, bool mapped,
                 const Line2D& line) {
    return mapped ? grid.countOnLine(line) : regions.countPointsOnLine(line, index);
}

// The best of eight lines through samples spread over the kept points, by points on the line. With
// `nearChord`, lines turned from it by more than kMaxSideTurn either way are passed over.
Line2D bestSampleLine(const RegionFinder& regions, int index, const RegionPointGrid& grid, bool mapped,
                      const std::vector<PointI>& kept, const Line2D* nearChord, int& bestScore) {
    const auto n = static_cast<long long>(kept.size());
    PointI samples[8];
    for (int k = 0; k < 8; ++k) {
        samples[k] = kept[static_cast<std::size_t>(n * k / 8)];
    }
    constexpr int kPairs[8][2] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 1}, {2, 3}, {4, 5}, {6, 7}};
    Line2D best;
    bestScore = -1;
    for (const auto& pair : kPairs) {
        const Line2D candidate = lineThroughPointsI(samples[pair[0]], samples[pair[1]]);
        if (nearChord != nullptr && std::fabs(angleBetweenLines(*nearChord, candidate)) > kMaxSideTurn) {
            continue;
        }
        const int score = pointsOnLine(regions, index, grid, mapped, candidate);
        if (score > bestScore) {  // the first of equal scores stays
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

// Flags (1.0, else 0.0) the points within kEndBand of the line, measured along the line's dependent
// coordinate at the pixel centre in the stepping coordinate (the same pixel sense as
// countPointsOnLine), in a loop the compiler vectorises.
template <bool kStepsInX>
void flagNearLine(const PointI* points, int count, double slope, double intercept, double* flags) {
    for (int i = 0; i < count; ++i) {
        const double along = kStepsInX ? points[i].x : points[i].y;
        const double across = kStepsInX ? points[i].y : points[i].x;
        flags[i] = std::fabs(across - (slope * (along + 0.5) + intercept)) <= kEndBand ? 1.0 : 0.0;
    }
}

// End points of the fitted edge: of the points near it, the one farthest from a lies near b and the
// one farthest from b lies near a.
// Distances are compared squared: exact for picture coordinates, and ordered as the distances are.
void findEndPoints(const Region& region, const Line2D& line, PointI a, PointI b, SideFit& out) {
    double farthestFromA = -1.0;
    double farthestFromB = -1.0;
    out.endNearFirst = makePointD(a.x, a.y);
    out.endNearSecond = makePointD(b.x, b.y);
    const auto flag = [&](const PointI* points, int count, double* flags) {
        line.orientation == 1 ? flagNearLine<true>(points, count, line.slope, line.intercept, flags)
                              : flagNearLine<false>(points, count, line.slope, line.intercept, flags);
    };
    visitFlaggedPoints(region, flag, [&](PointI p) {
        const double fromA = squaredDistanceI(a, p);
        const double fromB = squaredDistanceI(b, p);
        if (fromA > farthestFromA) {
            farthestFromA = fromA;
            out.endNearSecond = makePointD(p.x, p.y);
        }
        if (fromB > farthestFromB) {
            farthestFromB = fromB;
            out.endNearFirst = makePointD(p.x, p.y);
        }
    });
}

int fitSide(const RegionFinder& regions, const RegionPointGrid& grid, bool mapped, PointI a, PointI b,
            int index, bool elongated, SideFit& out) {
    const Region& region = regions.regionTable[index];
    const Line2D chord = lineThroughPointsI(a, b);
    const double length = distanceI(a, b);
    const ChordPoints near = collectNearChord(region, chord, a, length);
    const auto keptCount = static_cast<int>(near.kept.size());
    if (keptCount <= 7) {
        return 2;
    }
    if (keptCount < 0.5 * length) {
        return 5;
    }
    int bestScore = 0;
    const Line2D best =
        bestSampleLine(regions, index, grid, mapped, near.kept, elongated ? &chord : nullptr, bestScore);
    if (bestScore < 0.1 * length) {
        return 3;
    }
    // Deliberately signed: a best line turned the other way from the chord passes. The sides that
    // reach the classification depend on it, so it stays one-sided.
    if (angleBetweenLines(chord, best) > kMaxSideTurn) {
        return 4;
    }
    const auto binCount = static_cast<int>(near.histogram.size());
    const double mean = meanOf(binCount, near.histogram.data());
    out.spreadVariance = varianceOf(binCount, near.histogram.data(), mean);
    out.line = best;
    out.keptCount = keptCount;
    findEndPoints(region, best, a, b, out);
    return 0;
}

}  // namespace

bool principalAxisCorners(const Region& region, PointI out[4]) noexcept {
    const int count = region.pointCount;
    if (region.points.empty() || count < 8) {
        return false;
    }
    double meanX = 0.0;
    double meanY = 0.0;
    for (int i = 0; i < count; ++i) {
        meanX += region.points[i].x;
        meanY += region.points[i].y;
    }
    meanX /= count;
    meanY /= count;
    double sxx = 0.0;
    double syy = 0.0;
    double sxy = 0.0;
    for (int i = 0; i < count; ++i) {
        const double dx = region.points[i].x - meanX;
        const double dy = region.points[i].y - meanY;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    const double half = 0.5 * (sxx + syy);
    const double root = std::sqrt(0.25 * (sxx - syy) * (sxx - syy) + sxy * sxy);
    const double major = half + root;
    const double minor = half - root;
    constexpr double kMinSpreadRatio = 4.0;  // twice as long as wide
    if (!(minor > 0.0) || major < kMinSpreadRatio * minor) {
        return false;
    }
    const double angle = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
    const double ux = std::cos(angle);
    const double uy = std::sin(angle);
    constexpr int kSigns[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        double best = -1e300;
        for (int i = 0; i < count; ++i) {
            const double u = region.points[i].x * ux + region.points[i].y * uy;
            const double v = -region.points[i].x * uy + region.points[i].y * ux;
            const double score = kSigns[k][0] * u + kSigns[k][1] * v;
            if (score > best) {  // the first of equal points stays
                best = score;
                out[k] = region.points[i];
            }
        }
    }
    return true;
}

RegionBox regionBounds(const RegionFinder& regions, int index) noexcept {
    if (index < 0 || index >= regions.regionCount) {
        return RegionBox{};
    }
    const Region& region = regions.regionTable[index];
    return RegionBox{region.xMin, region.yMin, region.xMax, region.yMax};
}

int chooseFinderRegion(const RegionFinder& regions) noexcept {
    int best = -1;
    int bestCount = kMinFinderPoints;
    for (int i = 0; i < regions.regionCount; ++i) {
        const int count = regions.pointCountOf(i);
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    return best;
}

bool passesShapeTest(const PointI corners[4], double factor) noexcept {
    const double diagonal = distanceI(corners[0], corners[1]);
    for (int k = 2; k < 4; ++k) {
        if (distanceI(corners[0], corners[k]) + distanceI(corners[1], corners[k]) >= factor * diagonal) {
            return true;
        }
    }
    return false;
}

int fitSolidEdge(const RegionFinder& regions, PointI a, PointI b, int index, int /*flags*/, SideFit& out) {
    RegionPointGrid grid;
    const bool mapped = grid.build(regions.regionTable[index]);
    return fitSide(regions, grid, mapped, a, b, index, false, out);
}

std::array<SideFit, 4> fitCandidateSides(const RegionFinder& regions, int index, const PointI corners[4],
                                         const FinderShape& shape) {
    const double diagonal = distanceI(corners[0], corners[1]);
    std::array<SideFit, 4> sides{};
    // The four sides count points of the same region: map it once.
    RegionPointGrid grid;
    const bool mapped = grid.build(regions.regionTable[index]);
    for (int j = 0; j < 4; ++j) {
        const PointI first = corners[kSideCorners[j][0]];
        const PointI second = corners[kSideCorners[j][1]];
        SideFit& side = sides[static_cast<std::size_t>(j)];
        side.status = fitSide(regions, grid, mapped, first, second, index, shape.elongated, side);
        if (side.status != 0 ||
            pointDistance(side.endNearFirst.x, side.endNearFirst.y, first.x, first.y) > kMaxEndOffset) {
            side.endNearFirst = makePointD(first.x, first.y);
        }
        if (side.status != 0 ||
            pointDistance(side.endNearSecond.x, side.endNearSecond.y, second.x, second.y) > kMaxEndOffset) {
            side.endNearSecond = makePointD(second.x, second.y);
        }
        side.solid = side.status == 0 && distanceI(first, second) > shape.minSideFraction * diagonal;
    }
    return sides;
}

DmStatus classifySides(std::array<SideFit, 4>& sides, int& edgeA, int& edgeB) noexcept {
    int solidCount = 0;
    for (const SideFit& side : sides) {
        solidCount += side.solid ? 1 : 0;
    }
    // A dashed timing edge spreads its points in clumps; the surplus sides with the largest spread go.
    while (solidCount > 2) {
        int worst = -1;
        for (int j = 0; j < 4; ++j) {
            if (sides[j].solid && (worst < 0 || sides[j].spreadVariance > sides[worst].spreadVariance)) {
                worst = j;
            }
        }
        sides[worst].solid = false;
        --solidCount;
    }
    if (solidCount < 2) {
        return DmStatus::NoSolidCorner;
    }
    constexpr int kAdjacentPairs[4][2] = {{0, 1}, {2, 3}, {1, 3}, {0, 2}};
    for (const auto& pair : kAdjacentPairs) {
        if (sides[pair[0]].solid && sides[pair[1]].solid) {
            edgeA = pair[0];
            edgeB = pair[1];
            return DmStatus::Ok;
        }
    }
    return DmStatus::NoSolidCorner;  // the two solid sides face each other
}

DmStatus cornerOfL(const std::array<SideFit, 4>& sides, int edgeA, int edgeB, FinderL& out) noexcept {
    const int shared =
        kSideCorners[edgeA][0] == kSideCorners[edgeB][0] ? kSideCorners[edgeA][0] : kSideCorners[edgeA][1];
    const SideFit& a = sides[static_cast<std::size_t>(edgeA)];
    const SideFit& b = sides[static_cast<std::size_t>(edgeB)];
    out.farEndA = kSideCorners[edgeA][0] == shared ? a.endNearSecond : a.endNearFirst;
    out.farEndB = kSideCorners[edgeB][0] == shared ? b.endNearSecond : b.endNearFirst;
    out.edgeA = a.line;
    out.edgeB = b.line;
    out.varianceA = a.spreadVariance;
    out.varianceB = b.spreadVariance;
    // Two fitted edges that are nearly parallel make no corner: refuse rather than go on without one.
    if (intersectLines(a.line, b.line, out.corner.x, out.corner.y) != Intersection::Found) {
        return DmStatus::NoSolidCorner;
    }
    return DmStatus::Ok;
}

DmStatus locateFinder(const RegionFinder& regions, FinderL& out, const FinderShape& shape) {
    const int index = chooseFinderRegion(regions);
    if (index < 0) {
        return DmStatus::NoRegion;
    }
    const RegionBox box = regionBounds(regions, index);
    if (box.yMax - box.yMin < kMinFinderExtent || box.xMax - box.xMin < kMinFinderExtent) {
        return DmStatus::RegionTooSmall;
    }
    PointI corners[4];
    const bool estimated = shape.elongated ? principalAxisCorners(regions.regionTable[index], corners)
                                           : regions.estimateCorners(corners, index) == CornerStatus::Found;
    if (!estimated) {
        return DmStatus::CornersFailed;
    }
    if (!passesShapeTest(corners, shape.shapeFactor)) {
        return DmStatus::CornersCollinear;
    }
    std::array<SideFit, 4> sides = fitCandidateSides(regions, index, corners, shape);
    int edgeA = 0;
    int edgeB = 0;
    const DmStatus status = classifySides(sides, edgeA, edgeB);
    if (status != DmStatus::Ok) {
        return status;
    }
    return cornerOfL(sides, edgeA, edgeB, out);
}

}  // namespace plexore::datamatrix
