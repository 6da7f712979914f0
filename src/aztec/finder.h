#pragma once
// Locating the bullseye's finder ring: the four transition scans from the centre, the search for the
// ring contour they land on, and the straight-sided quadrilateral fitted to that contour.

#include "aztec/aztec_status.h"
#include "imaging/geometry.h"
#include "imaging/region_finder.h"
#include "imaging/scan_image.h"

namespace plexore::aztec {

// The finder ring as fitted: the inner edge contour of the bullseye's outermost dark ring.
struct FinderRing {
    int region = -1;
    PointI roundedCorners[4];  // corners 0 and 1 are diagonal
    PointD corners[4];
    Line2D sides[4];  // side 0: corners 0-2, side 1: 0-3, side 2: 1-2, side 3: 1-3
};

// The points where the scans left, right, down and up from `centre` meet their `transitions`-th
// light-to-dark transition; each scan stops 4 pixels short of the rectangle's edge.
struct ScanPoints {
    PointI points[4];
    int count = 0;
};

// Walks the row and the column through `centre` outward and records, per direction, the light pixel
// of the transitions-th light-to-dark transition. The rectangle must lie inside the picture.
ScanPoints scanFinderTransitions(const ScanImage& image, PointI centre, const SearchRect& rect,
                                 int transitions) noexcept;

// Steps outward from `bullseyeRegion` through up to `bullseyeDepth` parents and returns the first
// region whose contour holds three or four of the scan points, or -1.
int findRingRegion(const RegionFinder& regions, int bullseyeRegion, int bullseyeDepth,
                   const ScanPoints& scan) noexcept;

// Fits a straight line to each side of the region's contour, side k between the rough corners of
// the table (0,2), (0,3), (1,2), (1,3), and intersects them into the corners, written exact and
// rounded (overwriting `rough`). 0 success; 1 a side spans less than 8 pixels both ways (or two
// sides do not meet); 2 fewer than 8 contour points lie in a side's window.
int refineQuadrilateral(const RegionFinder& regions, int region, PointI rough[4], PointD exact[4],
                        Line2D sides[4]) noexcept;

// The whole first stage: scans, ring search, corner estimate and refinement.
// Ok, NoFinderRing or NoCorners.
AztecStatus locateFinderRing(const ScanImage& image, const RegionFinder& regions, const SearchRect& rect,
                             PointI centre, int bullseyeRegion, int bullseyeDepth, bool compact,
                             FinderRing& ring) noexcept;

}  // namespace plexore::aztec
