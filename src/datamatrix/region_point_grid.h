#pragma once
// Presence map of one region's points over its box. Counting the points a line passes through then
// costs one look-up per column (or row) of the box instead of a pass over every point, which matters
// when the finder tries eight lines on each of four sides of a region of thousands of points.

#include <cstdint>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/region_finder.h"

namespace plexore::datamatrix {

class RegionPointGrid {
  public:
    // Boxes larger than this many cells are not mapped; the caller counts point by point instead.
    static constexpr long long kMaxCells = 4'000'000;

    // Maps the region's points. False (and nothing mapped) when the box is empty or too large, or a
    // point lies outside the box or appears twice, so that the map could not reproduce the count.
    bool build(const Region& region);

    // Points of the mapped region on the line, in the pixel sense of RegionFinder::countPointsOnLine
    // (the line taken at the pixel centre of the stepping coordinate, truncated toward zero), with the
    // same result for every line; 0 for an orientation other than 1 and 2.
    int countOnLine(const Line2D& line) const noexcept;

  private:
    int countAlong(double slope, double intercept, int alongMin, int alongMax, int acrossMin, int acrossMax,
                   bool alongIsX) const noexcept;

    std::vector<std::uint8_t> cells_;  // row-major over the box, 1 where the region has a point
    int xMin_ = 0;
    int yMin_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace plexore::datamatrix
