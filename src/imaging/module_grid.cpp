#include "imaging/module_grid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace plexore {

namespace {

// A cell corner whose x lies outside this range belongs to a grid that has run off any real picture.
constexpr double kMinCornerX = -300.0;
constexpr double kMaxCornerX = 10000.0;

// Weights by Manhattan distance from the rounded cell centre. Made once per sampling, all 0; each
// cell rewrites only the entries up to its own radius + 1, so a pixel farther out weighs whatever an
// earlier, larger cell of the same sampling left there (or 0). The carry-over is deliberate: clearing
// the table per cell would shift the values of cells that sit near the dark/light threshold.
class WeightTable {
  public:
    explicit WeightTable(int size) noexcept : size_(size), entries_(new (std::nothrow) double[size]()) {}
    bool valid() const noexcept { return entries_ != nullptr; }

    // Entry k = 1 - k / rho for k <= rho + 1; rho < picture width keeps every k below size_.
    void fill(double rho) noexcept {
        for (int k = 0; k < size_ && k <= rho + 1.0; ++k) {
            entries_[k] = 1.0 - k / rho;
        }
    }
    // An index beyond the table weighs 0.
    double at(int distance) const noexcept { return distance < size_ ? entries_[distance] : 0.0; }

  private:
    int size_;
    std::unique_ptr<double[]> entries_;
};

struct CellGeometry {
    double rho = 0.0;  // half the shorter diagonal
    double cx = 0.0;   // where the diagonals meet
    double cy = 0.0;
};

bool finite(double x, double y) {
    return std::isfinite(x) && std::isfinite(y);
}

// Corners and disc of one cell: 0, or the sampler's failure code 2 or 3.
int cellGeometry(const Line2D& nearRow, const Line2D& farRow, const Line2D& nearColumn,
                 const Line2D& farColumn, int width, CellGeometry& cell) {
    PointD q[4];
    if (intersectLines(nearRow, nearColumn, q[0].x, q[0].y) != 0 ||
        intersectLines(farColumn, farRow, q[1].x, q[1].y) != 0 ||
        intersectLines(nearRow, farColumn, q[2].x, q[2].y) != 0 ||
        intersectLines(farRow, nearColumn, q[3].x, q[3].y) != 0) {
        return 2;
    }
    for (const PointD& corner : q) {
        // Lines built from degenerate points carry NaN slopes; such a cell cannot be sampled.
        if (!finite(corner.x, corner.y) || corner.x < kMinCornerX || corner.x > kMaxCornerX) {
            return 2;
        }
    }
    const Line2D diagonal1 = lineThroughPoints(q[0], q[1]);
    const Line2D diagonal2 = lineThroughPoints(q[2], q[3]);
    cell.rho =
        minOf(pointDistance(q[0].x, q[0].y, q[1].x, q[1].y), pointDistance(q[2].x, q[2].y, q[3].x, q[3].y)) *
        0.5;
    if (cell.rho >= width) {
        return 3;
    }
    if (!(cell.rho > 0.0) || intersectLines(diagonal1, diagonal2, cell.cx, cell.cy) != 0 ||
        !finite(cell.cx, cell.cy)) {
        return 2;
    }
    return 0;
}

struct DiscSums {
    double total = 0.0;
    double dark = 0.0;
};

// Walks the disc row by row; each row's extent comes from one square root. Pixels of value 0 are
// dark, every other value (255, or 128 from edge marking) light.
void walkDisc(const ScanImage& picture, const WeightTable& weights, const CellGeometry& cell, int firstRow,
              int lastRow, DiscSums& sums) {
    const int ix = roundHalfUp(cell.cx);
    const int iy = roundHalfUp(cell.cy);
    for (int y = firstRow; y <= lastRow; ++y) {
        const int dy = std::abs(y - iy);
        const double h = std::sqrt(std::fabs(cell.rho * cell.rho - static_cast<double>(dy) * dy));
        // Truncation toward zero, not rounding: the extent is what the sampler has always used.
        const int xFirst = std::max(static_cast<int>(ix - h), 0);
        const int xLast = std::min(static_cast<int>(ix + h), picture.width - 1);
        const std::uint8_t* row = picture.data + static_cast<std::size_t>(y) * picture.stride;
        for (int x = xFirst; x <= xLast; ++x) {
            const double w = weights.at(std::abs(x - ix) + dy);
            sums.total += w;
            if (row[x] == 0) {
                sums.dark += w;
            }
        }
    }
}

// Samples the cell in row r, column c into its value: 0, or the sampler's failure code 2 or 3.
int sampleCell(ModuleGrid& grid, const ScanImage& picture, WeightTable& weights, int r, int c) {
    CellGeometry cell;
    const int status = cellGeometry(grid.rowNearSide(r), grid.rowFarSide(r), grid.columnNearSide(c),
                                    grid.columnFarSide(c), picture.width, cell);
    if (status != 0) {
        return status;
    }
    // A disc wholly off the picture has no row or no column to visit; deciding that here keeps the
    // integer conversions below in range.
    const double reach = 2.0 * cell.rho + 4.0;
    if (cell.cy - cell.rho > picture.height + 1.0 || cell.cy + cell.rho < -2.0 || cell.cx < -reach ||
        cell.cx > picture.width + reach) {
        return 2;
    }
    weights.fill(cell.rho);
    const int firstRow = std::max(roundHalfUp(cell.cy - cell.rho), 0);
    const int lastRow = std::min(roundHalfUp(cell.cy + cell.rho), picture.height - 1);
    if (firstRow > lastRow) {
        return 2;
    }
    DiscSums sums;
    walkDisc(picture, weights, cell, firstRow, lastRow, sums);
    if (sums.total == 0.0) {
        return 2;
    }
    grid.values[r * grid.cols + c] = sums.dark / sums.total;
    return 0;
}

}  // namespace

ModuleGrid::ModuleGrid(ModuleGrid&& other) noexcept {
    *this = std::move(other);
}

ModuleGrid& ModuleGrid::operator=(ModuleGrid&& other) noexcept {
    if (this != &other) {
        destroyGrid();
        cols = std::exchange(other.cols, 0);
        rows = std::exchange(other.rows, 0);
        std::copy(other.corners, other.corners + 4, corners);
        std::copy(other.sides, other.sides + 4, sides);
        lines = std::exchange(other.lines, nullptr);
        values = std::exchange(other.values, nullptr);
    }
    return *this;
}

int ModuleGrid::createGrid(int columns, int rowCount) noexcept {
    destroyGrid();
    if (columns < 1 || rowCount < 1) {
        return 1;
    }
    const std::size_t lineCount = static_cast<std::size_t>(columns) + rowCount + kSpareLines;
    const std::size_t valueCount = static_cast<std::size_t>(columns) * rowCount + kSpareValues;
    lines = new (std::nothrow) Line2D[lineCount];
    values = new (std::nothrow) double[valueCount];
    if (lines == nullptr || values == nullptr) {
        destroyGrid();
        return 1;
    }
    cols = columns;
    rows = rowCount;
    return 0;
}

void ModuleGrid::destroyGrid() noexcept {
    delete[] lines;
    delete[] values;
    lines = nullptr;
    values = nullptr;
    cols = 0;
    rows = 0;
}

int ModuleGrid::sampleGrid(ScanImage picture) noexcept {
    if (picture.format != 1 || picture.data == nullptr || picture.width < 1 || picture.height < 1 ||
        picture.stride < picture.width || lines == nullptr || values == nullptr) {
        return 1;
    }
    // Two entries beyond the width: a radius just below the width still writes entry floor(rho) + 1.
    WeightTable weights(picture.width + 2);
    if (!weights.valid()) {
        return 2;
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int status = sampleCell(*this, picture, weights, r, c);
            if (status != 0) {
                return status;
            }
        }
    }
    return 0;
}

void ModuleGrid::gridToBits(double threshold, std::uint8_t* bits) const noexcept {
    if (values == nullptr) {
        return;
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            bits[r * cols + c] = values[r * cols + c] > threshold ? 1 : 0;
        }
    }
}

}  // namespace plexore
