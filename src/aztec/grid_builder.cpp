/*
 * Lays a grid of lines over a quadrilateral and turns its cell values into counts and bits.
 * buildGridLines needs cols and rows set beforehand and joins points at equal fractions of
 * opposite sides. The two readers work on grid.values, which must be filled before they are
 * called.
 */
#include "aztec/grid_builder.h"

namespace plexore::aztec {

namespace {

// The point at fraction i/n of the way from `from` to `to` along `edge`, on the edge's own parameter.
PointD pointAlongEdge(const Line2D& edge, PointD from, PointD to, int i, int n) {
    // Orientation 1 gives y as a function of x, other edges x as a function of y, so a vertical
    // edge needs no infinite slope. From x = 10 to x = 50, step 1 of 4 lies at x = 20.
    PointD p;
    if (edge.orientation == 1) {
        p.x = from.x + (to.x - from.x) * i / n;
        p.y = edge.slope * p.x + edge.intercept;
    } else {
        p.y = from.y + (to.y - from.y) * i / n;
        p.x = edge.slope * p.y + edge.intercept;
    }
    return p;
}

}  // namespace

// The outline runs p0, p2, p1, p3, so p0 and p1 are diagonal corners.
void buildGridLines(ModuleGrid& grid, PointD p0, PointD p1, PointD p2, PointD p3) noexcept {
    grid.corners[0] = p0;
    grid.corners[1] = p1;
    grid.corners[2] = p2;
    grid.corners[3] = p3;
    grid.sides[0] = lineThroughPoints(p0, p2);
    grid.sides[1] = lineThroughPoints(p2, p1);
    grid.sides[2] = lineThroughPoints(p1, p3);
    grid.sides[3] = lineThroughPoints(p3, p0);
    const int n = grid.cols;
    const int m = grid.rows;
    // Opposite sides are both walked from the p0-p3 end, here p0 to p2 and p3 to p1; reversing one
    // would make the lines cross. A grid of n columns has n - 1 inner lines.
    for (int i = 1; i < n; ++i) {
        const PointD a = pointAlongEdge(grid.sides[0], p0, p2, i, n);
        const PointD b = pointAlongEdge(grid.sides[2], p3, p1, i, n);
        grid.lines[grid.columnLineIndex(i - 1)] = lineThroughPoints(a, b);
    }
    for (int i = 1; i < m; ++i) {
        const PointD c = pointAlongEdge(grid.sides[1], p2, p1, i, m);
        const PointD d = pointAlongEdge(grid.sides[3], p0, p3, i, m);
        grid.lines[grid.rowLineIndex(i - 1)] = lineThroughPoints(c, d);
    }
}

// The comparison is strict, here and in readStripBits: a value equal to the threshold does not
// count.
int countCellsAbove(const ModuleGrid& grid, double threshold) noexcept {
    int count = 0;
    for (int k = 0; k < grid.cols * grid.rows; ++k) {
        count += grid.values[k] > threshold ? 1 : 0;
    }
    return count;
}

// For 2 columns and 3 rows, the first three bytes are column 0 at rows 2, 1 and 0, then column 1
// follows; the destination needs room for cols * rows bytes.
int readStripBits(const ModuleGrid& grid, double threshold, std::uint8_t* destination) noexcept {
    int written = 0;
    for (int c = 0; c < grid.cols; ++c) {
        for (int r = grid.rows - 1; r >= 0; --r) {
            destination[written++] = grid.valueAt(r, c) > threshold ? 1 : 0;
        }
    }
    return written;
}

}  // namespace plexore::aztec
