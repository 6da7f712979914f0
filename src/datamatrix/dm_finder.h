#pragma once
// Locating the L-shaped finder of a Data Matrix symbol: the region that carries it, its two straight
// solid edges and the corner where they meet.

#include <array>
#include <cstdint>

#include "datamatrix/dm_status.h"
#include "imaging/geometry.h"
#include "imaging/region_finder.h"

namespace plexore::datamatrix {

// Bounding box of one region, inclusive.
struct RegionBox {
    std::int32_t xMin = -1;
    std::int32_t yMin = 0;
    std::int32_t xMax = 0;
    std::int32_t yMax = 0;
};

// The region's box, or (-1, 0, 0, 0) for an index outside the table.
RegionBox regionBounds(const RegionFinder& regions, int index) noexcept;

// Index of the region with the most points among those with more than 80 (the lower index on equal
// counts), or -1 when no region qualifies.
int chooseFinderRegion(const RegionFinder& regions) noexcept;

// How far from a square the finder may be. The classic limits take the classic sizes, whose long side is
// at most four times the short one (8x32); the long rectangles of the extension (up to 8x144) need the
// elongated ones, tried only where the classic ones fail.
struct FinderShape {
    double shapeFactor;      // P2 or P3 must stand this far off the diagonal (see passesShapeTest)
    double minSideFraction;  // of the diagonal, for a side to count as solid
    // The corners from the region's principal axes instead of the region finder's estimate, and only
    // sample lines within a sixteenth turn of the chord (either way) to fit a side.
    bool elongated;
};
inline constexpr FinderShape kClassicFinder{1.1, 0.2, false};
// An 8x144 symbol's corners add up to 1.054 diagonals and its short side is 0.055 of the diagonal. The
// region finder's corner estimate misplaces corners of such thin regions, and a short side's best
// sample line is otherwise the long side it meets.
inline constexpr FinderShape kElongatedFinder{1.03, 0.04, true};

// Corners of a long region: the outermost points along the four diagonal directions of its principal
// axes u (the long one) and v, as P0 (+u +v), P1 (-u -v), P2 (+u -v), P3 (-u +v), so that P0P1 is a
// diagonal as in the region finder's estimate. False when the region is not at least twice as long as
// it is wide (the axes of a squarer region say little) or has too few points.
bool principalAxisCorners(const Region& region, PointI out[4]) noexcept;

// Whether the corner estimate spans an area: with P0P1 the diagonal, at least one of P2, P3 must stand
// off it so that its two distances to P0 and P1 add up to `factor` times the diagonal.
bool passesShapeTest(const PointI corners[4], double factor = kClassicFinder.shapeFactor) noexcept;

// What fitSolidEdge finds for one candidate side of the region.
struct SideFit {
    int status = 1;  // 0 fitted; 2 too few points near the chord; 3 best line too short; 4 turned
                     // too far from the chord; 5 fewer points than half the chord length
    Line2D line;
    PointD endNearFirst;          // the side's end near its first corner
    PointD endNearSecond;         // and near its second corner
    int keptCount = 0;            // points within 5 pixels of the chord
    double spreadVariance = 0.0;  // variance of the kept points' histogram along the chord
    bool solid = false;
};

// Fits a straight edge to the region's points near the chord from a to b. `flags` is reserved (0).
// Returns SideFit::status; on 0 the line, the end points, the kept count and the spread are set.
int fitSolidEdge(const RegionFinder& regions, PointI a, PointI b, int index, int flags, SideFit& out);

// The L of the finder as the timing stage needs it.
struct FinderL {
    PointD corner;   // C, where the two solid edges meet
    PointD farEndA;  // X, the far end of edge A
    PointD farEndB;  // Y, the far end of edge B
    Line2D edgeA;
    Line2D edgeB;
    double varianceA = 0.0;
    double varianceB = 0.0;
};

// Fits the four candidate sides (P0,P2), (P0,P3), (P1,P2), (P1,P3) and marks the solid ones: fitted,
// and longer than shape.minSideFraction of the diagonal.
std::array<SideFit, 4> fitCandidateSides(const RegionFinder& regions, int index, const PointI corners[4],
                                         const FinderShape& shape = kClassicFinder);

// Drops surplus solid sides (largest spread first) and finds the solid pair that shares a corner.
// On Ok, `edgeA` is the lower side index of the pair and `edgeB` the other one.
DmStatus classifySides(std::array<SideFit, 4>& sides, int& edgeA, int& edgeB) noexcept;

// Corner of the L from the classified pair: far ends at the corners the two sides do not share, and
// the intersection of their fitted lines.
DmStatus cornerOfL(const std::array<SideFit, 4>& sides, int edgeA, int edgeB, FinderL& out) noexcept;

// The whole finder stage on a scanned region table: region choice, box size, corner estimate (the region
// finder's, or the principal axes' for the elongated shape), shape test, side tests and classification,
// corner of the L.
DmStatus locateFinder(const RegionFinder& regions, FinderL& out, const FinderShape& shape = kClassicFinder);

}  // namespace plexore::datamatrix
