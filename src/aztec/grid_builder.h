#pragma once
// Laying an Aztec module grid over a quadrilateral and reading it out.

#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/module_grid.h"

namespace plexore::aztec {

// Fills corners, sides and inner lines of a created grid of N columns and M rows over the
// quadrilateral P0 -> P2 -> P1 -> P3. Columns run from the edge P3-P0 to the edge P2-P1, rows from the
// edge P0-P2 to the edge P1-P3; inner boundaries divide opposite edges evenly, each point placed by
// interpolating the edge line's own parameter (x for orientation 1, y for orientation 2).
void buildGridLines(ModuleGrid& grid, PointD p0, PointD p1, PointD p2, PointD p3) noexcept;

// How many sampled values are strictly greater than the threshold.
int countCellsAbove(const ModuleGrid& grid, double threshold) noexcept;

// Writes cols * rows bits column by column, within a column from the last row down to row 0, each 1
// when the cell's value is strictly greater than the threshold. Returns the number of bits written.
int readStripBits(const ModuleGrid& grid, double threshold, std::uint8_t* destination) noexcept;

}  // namespace plexore::aztec
