#include "datamatrix/region_point_grid.h"

#include <cmath>
#include <cstddef>

namespace plexore::datamatrix {

bool RegionPointGrid::build(const Region& region) {
    cells_.clear();
    width_ = 0;
    height_ = 0;
    const long long width = static_cast<long long>(region.xMax) - region.xMin + 1;
    const long long height = static_cast<long long>(region.yMax) - region.yMin + 1;
    if (region.points.empty() || width < 1 || height < 1 || width * height > kMaxCells) {
        return false;
    }
    cells_.assign(static_cast<std::size_t>(width * height), 0);
    for (int i = 0; i < region.pointCount; ++i) {
        const PointI p = region.points[i];
        if (p.x < region.xMin || p.x > region.xMax || p.y < region.yMin || p.y > region.yMax) {
            cells_.clear();
            return false;
        }
        std::uint8_t& cell =
            cells_[static_cast<std::size_t>(p.y - region.yMin) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(p.x - region.xMin)];
        if (cell != 0) {  // a repeated point would count twice point by point, once here
            cells_.clear();
            return false;
        }
        cell = 1;
    }
    xMin_ = region.xMin;
    yMin_ = region.yMin;
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    return true;
}

int RegionPointGrid::countOnLine(const Line2D& line) const noexcept {
    if (cells_.empty()) {
        return 0;
    }
    if (line.orientation == 1) {
        return countAlong(line.slope, line.intercept, xMin_, xMin_ + width_ - 1, yMin_, yMin_ + height_ - 1,
                          true);
    }
    if (line.orientation == 2) {
        return countAlong(line.slope, line.intercept, yMin_, yMin_ + height_ - 1, xMin_, xMin_ + width_ - 1,
                          false);
    }
    return 0;
}

// Only points whose stepping coordinate lies in the box exist, and of those at one stepping
// coordinate only the one at the truncated line position can match; positions that are not numbers
// or fall outside the box match nothing, as they match no point in the point-by-point count.
int RegionPointGrid::countAlong(double slope, double intercept, int alongMin, int alongMax, int acrossMin,
                                int acrossMax, bool alongIsX) const noexcept {
    int count = 0;
    for (int along = alongMin; along <= alongMax; ++along) {
        // The same expression, in the same order, as the point-by-point count.
        const double across = std::trunc(intercept + slope * (static_cast<double>(along) + 0.5));
        if (!(across >= acrossMin && across <= acrossMax)) {
            continue;
        }
        const int a = static_cast<int>(across);
        const std::size_t x = static_cast<std::size_t>((alongIsX ? along : a) - xMin_);
        const std::size_t y = static_cast<std::size_t>((alongIsX ? a : along) - yMin_);
        count += cells_[y * static_cast<std::size_t>(width_) + x];
    }
    return count;
}

}  // namespace plexore::datamatrix
