#include "imaging/module_grid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace plexore {

namespace {

// A cell corner whose x lies outside this range belongs to a grid that has run off any real picture.
constexpr double kMinCornerX = -300.0;
constexpr double kMaxCornerX = 10000.0;

// Weights by Manhattan distance from the rounded cell centre. Conceptually made once per sampling,
// all 0; each cell rewrites only the entries up to its own radius + 1, so a pixel farther out weighs
// whatever an earlier, larger cell of the same sampling left there (or 0). The carry-over is
// deliberate: clearing the table per cell would shift the values of cells that sit near the
// dark/light threshold. Cells write from entry 0 upward, so the written entries are a prefix and
// the rest is 0; zeros are laid down only as far as a cell can reach, so a sampling never clears
// more than its largest disc needs and a lookup needs no bounds check.
class WeightTable {
  public:
    // A disc of radius below the width reaches no farther than entry 2 * width + 8 (see reach()).
    // The entries live in `storage`, grown to the capacity when short (throws std::bad_alloc); what
    // an earlier sampling left there is never read: only what the cells need is written, and read.
    WeightTable(int width, std::unique_ptr<double[]>& storage, std::size_t& storageSize)
        : writable_(width + 2), capacity_(2 * width + 10) {
        if (storageSize < static_cast<std::size_t>(capacity_)) {
            storage = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(capacity_));
            storageSize = static_cast<std::size_t>(capacity_);
        }
        entries_ = storage.get();
    }

    // Entry k = 1 - k / rho for k <= rho + 1 (rho < picture width keeps every k below width + 2),
    // then zeros as far as the disc of radius rho can reach.
    void fill(double rho) noexcept {
        if (rho != lastRho_) {
            lastRho_ = rho;
            int k = 0;
            for (; k < writable_ && k <= rho + 1.0; ++k) {
                entries_[k] = 1.0 - k / rho;
            }
            defined_ = std::max(defined_, k);
        }
        const int needed = std::min(reach(rho) + 1, capacity_);
        if (needed > defined_) {
            std::fill(entries_ + defined_, entries_ + needed, 0.0);
            defined_ = needed;
        }
    }
    // Beyond the farthest Manhattan distance a visited pixel can have: its row lies less than rho + 2
    // from the rounded centre row (rounding moves each end by under 1), its column less than h + 1
    // from the centre column, and h <= max(rho, 2 * sqrt(rho + 1)) <= rho + 3.
    static int reach(double rho) noexcept { return static_cast<int>(2.0 * rho) + 9; }

    const double* entries() const noexcept { return entries_; }

  private:
    int writable_;  // entries a cell's radius may write
    int capacity_;
    int defined_ = 0;  // entries 0 .. defined_ - 1 hold a weight or 0
    double lastRho_ = -1.0;
    double* entries_ = nullptr;
};

// Where a row boundary meets a column boundary, and whether a cell may use the point.
struct GridCorner {
    double x = 0.0;
    double y = 0.0;
    bool usable = false;
};

bool finite(double x, double y) {
    return std::isfinite(x) && std::isfinite(y);
}

GridCorner meet(const Line2D& first, const Line2D& second) {
    GridCorner corner;
    // Lines built from degenerate points carry NaN slopes; such a corner cannot be used.
    corner.usable = intersectLines(first, second, corner.x, corner.y) == Intersection::Found &&
                    finite(corner.x, corner.y) && corner.x >= kMinCornerX && corner.x <= kMaxCornerX;
    return corner;
}

// Row boundary i (0 = side 0, rows = side 2) and column boundary j (0 = side 3, cols = side 1).
const Line2D& rowBoundary(const ModuleGrid& grid, int i) {
    return i < grid.rows ? grid.rowNearSide(i) : grid.sides[2];
}
const Line2D& columnBoundary(const ModuleGrid& grid, int j) {
    return j < grid.cols ? grid.columnNearSide(j) : grid.sides[1];
}

// The corners of one row of cells. Neighbouring cells share their corners, so each is intersected
// once per sampling; the two argument orders of the intersection are kept apart because they do not
// round alike: cell corners 1, 3 and 4 intersect the row boundary with the column boundary, corner 2
// the column boundary with the row boundary.
class CornerRows {
  public:
    // Every entry is written before it is read. Throws std::bad_alloc.
    CornerRows(int cols, std::vector<GridCorner>& storage) : count_(cols + 1), storage_(storage) {
        storage_.resize(3 * static_cast<std::size_t>(cols + 1));
    }

    // Prepares row r: near row boundary r and far row boundary r + 1.
    void prepare(const ModuleGrid& grid, int r) noexcept {
        GridCorner* nearRowColumn = storage_.data();
        GridCorner* farRowColumn = nearRowColumn + count_;
        GridCorner* farColumnRow = farRowColumn + count_;
        const Line2D& nearRow = rowBoundary(grid, r);
        const Line2D& farRow = rowBoundary(grid, r + 1);
        for (int j = 0; j < count_; ++j) {
            const Line2D& column = columnBoundary(grid, j);
            nearRowColumn[j] = r > 0 ? farRowColumn[j] : meet(nearRow, column);
            farRowColumn[j] = meet(farRow, column);
            farColumnRow[j] = meet(column, farRow);
        }
    }
    // Q1..Q4 of the cell in column c of the prepared row.
    void cellCorners(int c, GridCorner q[4]) const noexcept {
        const GridCorner* nearRowColumn = storage_.data();
        const GridCorner* farRowColumn = nearRowColumn + count_;
        const GridCorner* farColumnRow = farRowColumn + count_;
        q[0] = nearRowColumn[c];
        q[1] = farColumnRow[c + 1];
        q[2] = nearRowColumn[c + 1];
        q[3] = farRowColumn[c];
    }

  private:
    int count_;
    std::vector<GridCorner>& storage_;
};

struct CellGeometry {
    double rho = 0.0;  // half the shorter diagonal
    double cx = 0.0;   // where the diagonals meet
    double cy = 0.0;
};

// Disc of one cell from its corners.
SampleStatus cellGeometry(const GridCorner q[4], int width, CellGeometry& cell) {
    if (!q[0].usable || !q[1].usable || !q[2].usable || !q[3].usable) {
        return SampleStatus::CellUnsampled;
    }
    const PointD q1{q[0].x, q[0].y};
    const PointD q2{q[1].x, q[1].y};
    const PointD q3{q[2].x, q[2].y};
    const PointD q4{q[3].x, q[3].y};
    const Line2D diagonal1 = lineThroughPoints(q1, q2);
    const Line2D diagonal2 = lineThroughPoints(q3, q4);
    // The shorter diagonal from the smaller square: the square root rounds monotonically, so one root
    // of the smaller square is the smaller of the two roots, to the bit.
    const double square1 = squaredPointDistance(q1.x, q1.y, q2.x, q2.y);
    const double square2 = squaredPointDistance(q3.x, q3.y, q4.x, q4.y);
    cell.rho = std::sqrt(minOf(square1, square2)) * 0.5;
    if (cell.rho >= width) {
        return SampleStatus::RadiusTooLarge;
    }
    if (!(cell.rho > 0.0) || intersectLines(diagonal1, diagonal2, cell.cx, cell.cy) != Intersection::Found ||
        !finite(cell.cx, cell.cy)) {
        return SampleStatus::CellUnsampled;
    }
    return SampleStatus::Sampled;
}

struct DiscSums {
    double total = 0.0;
    double dark = 0.0;
};

void addPixel(double w, std::uint8_t pixel, double& total, double& dark) {
    // 1 for a dark pixel, 0 for any other. Multiplying instead of branching keeps the walk free of
    // mispredicted jumps on mixed discs; w * 1 is w, and w * 0 (+0 or -0) leaves the dark sum as it is.
    static constexpr double kDarkShare[2] = {1.0, 0.0};
    total += w;
    dark += w * kDarkShare[pixel != 0];
}

// Walks the disc row by row; each row's extent comes from one square root. Pixels of value 0 are
// dark, every other value (255, or 128 from edge marking) light. The sums run pixel by pixel from
// left to right, row by row, as they always have: a different order would round differently.
void walkDisc(const PictureView& picture, const WeightTable& weights, const CellGeometry& cell, int firstRow,
              int lastRow, DiscSums& sums) {
    const int ix = roundHalfUp(cell.cx);
    const int iy = roundHalfUp(cell.cy);
    // The extent of a row depends only on its distance from the centre row, and rows above and below
    // share distances: each distance's square root is taken once, all before the walk begins, so
    // that they are ready when the rows need them.
    constexpr int kKnownExtents = 32;
    double extents[kKnownExtents];
    const int farthest = std::max(std::abs(firstRow - iy), std::abs(lastRow - iy));
    const bool known = farthest < kKnownExtents;
    if (known) {
        // The centre row's extent is the root of the rounded square of the radius, which in binary
        // floating point is the radius itself.
        extents[0] = cell.rho;
        for (int dy = 1; dy <= farthest; ++dy) {
            extents[dy] = std::sqrt(std::fabs(cell.rho * cell.rho - static_cast<double>(dy) * dy));
        }
    }
    double total = sums.total;
    double dark = sums.dark;
    for (int y = firstRow; y <= lastRow; ++y) {
        const int dy = std::abs(y - iy);
        const double h =
            known ? extents[dy] : std::sqrt(std::fabs(cell.rho * cell.rho - static_cast<double>(dy) * dy));
        // Truncation toward zero, not rounding: the extent is what the sampler has always used.
        const int xFirst = std::max(static_cast<int>(ix - h), 0);
        const int xLast = std::min(static_cast<int>(ix + h), picture.width - 1);
        const std::uint8_t* row = picture.data + static_cast<std::size_t>(y) * picture.stride;
        // Weight of a pixel = entry (|x - ix| + dy): falling toward the centre column, rising after it.
        const double* centre = weights.entries() + dy;
        int x = xFirst;
        for (; x <= xLast && x < ix; ++x) {
            addPixel(centre[ix - x], row[x], total, dark);
        }
        for (; x <= xLast; ++x) {
            addPixel(centre[x - ix], row[x], total, dark);
        }
    }
    sums.total = total;
    sums.dark = dark;
}

// Where and how large the disc of one cell is, worked out before any cell of its row is walked: the
// geometry of neighbouring cells does not depend on each other, only the walks share the weights.
struct CellPlan {
    CellGeometry cell;
    int firstRow = 0;
    int lastRow = -1;
};

}  // namespace

struct SamplingTables {
    std::unique_ptr<double[]> weights;
    std::size_t weightCount = 0;
    std::vector<GridCorner> corners;
    std::vector<CellPlan> plans;  // each plan is written before it is read
};

namespace {

// Plans the cell in column c of the prepared row.
SampleStatus planCell(const CornerRows& corners, const PictureView& picture, int c, CellPlan& plan) {
    GridCorner q[4];
    corners.cellCorners(c, q);
    CellGeometry& cell = plan.cell;
    const SampleStatus status = cellGeometry(q, picture.width, cell);
    if (status != SampleStatus::Sampled) {
        return status;
    }
    // A disc wholly off the picture has no row or no column to visit; deciding that here keeps the
    // integer conversions below in range.
    const double reach = 2.0 * cell.rho + 4.0;
    if (cell.cy - cell.rho > picture.height + 1.0 || cell.cy + cell.rho < -2.0 || cell.cx < -reach ||
        cell.cx > picture.width + reach) {
        return SampleStatus::CellUnsampled;
    }
    plan.firstRow = std::max(roundHalfUp(cell.cy - cell.rho), 0);
    plan.lastRow = std::min(roundHalfUp(cell.cy + cell.rho), picture.height - 1);
    return plan.firstRow > plan.lastRow ? SampleStatus::CellUnsampled : SampleStatus::Sampled;
}

// Samples the planned cell in row r, column c into its value.
SampleStatus sampleCell(ModuleGrid& grid, const PictureView& picture, WeightTable& weights,
                        const CellPlan& plan, int r, int c) {
    weights.fill(plan.cell.rho);
    DiscSums sums;
    walkDisc(picture, weights, plan.cell, plan.firstRow, plan.lastRow, sums);
    if (sums.total == 0.0) {
        return SampleStatus::CellUnsampled;
    }
    grid.values[r * grid.cols + c] = sums.dark / sums.total;
    return SampleStatus::Sampled;
}

// One row of cells: all discs planned first, then walked in column order; a failure in planning
// ends the row after the cells before it are walked, so exactly those cells keep their values.
SampleStatus sampleRow(ModuleGrid& grid, const PictureView& picture, WeightTable& weights,
                       const CornerRows& corners, CellPlan* plans, int r, const std::uint8_t* only) {
    int planned = 0;
    SampleStatus planStatus = SampleStatus::Sampled;
    while (planned < grid.cols &&
           (planStatus = planCell(corners, picture, planned, plans[planned])) == SampleStatus::Sampled) {
        ++planned;
    }
    for (int c = 0; c < planned; ++c) {
        if (only != nullptr && only[r * grid.cols + c] == 0) {
            continue;
        }
        const SampleStatus status = sampleCell(grid, picture, weights, plans[c], r, c);
        if (status != SampleStatus::Sampled) {
            return status;
        }
    }
    return planStatus;
}

}  // namespace

const char* toString(GridStatus status) noexcept {
    switch (status) {
        case GridStatus::Created:
            return "created";
        case GridStatus::Refused:
            return "size below 1 or out of memory";
    }
    return "unknown";
}

const char* toString(SampleStatus status) noexcept {
    switch (status) {
        case SampleStatus::Sampled:
            return "sampled";
        case SampleStatus::NotOneBytePerPixel:
            return "not one byte per pixel";
        case SampleStatus::CellUnsampled:
            return "cell could not be sampled";
        case SampleStatus::RadiusTooLarge:
            return "cell radius not below the picture width";
    }
    return "unknown";
}

ModuleGrid::ModuleGrid() noexcept = default;

ModuleGrid::ModuleGrid(int columns, int rowCount) noexcept {
    createGrid(columns, rowCount);
}

ModuleGrid::ModuleGrid(ModuleGrid&& other) noexcept {
    *this = std::move(other);
}

ModuleGrid::~ModuleGrid() = default;

ModuleGrid& ModuleGrid::operator=(ModuleGrid&& other) noexcept {
    if (this != &other) {
        cols = std::exchange(other.cols, 0);
        rows = std::exchange(other.rows, 0);
        std::copy(other.corners, other.corners + 4, corners);
        std::copy(other.sides, other.sides + 4, sides);
        lines = std::exchange(other.lines, {});
        values = std::exchange(other.values, {});
        tables_ = std::move(other.tables_);
    }
    return *this;
}

GridStatus ModuleGrid::createGrid(int columns, int rowCount) noexcept {
    destroyGrid();
    if (columns < 1 || rowCount < 1) {
        return GridStatus::Refused;
    }
    const std::size_t lineCount = static_cast<std::size_t>(columns) + rowCount + kSpareLines;
    const std::size_t valueCount = static_cast<std::size_t>(columns) * rowCount + kSpareValues;
    try {
        lines.resize(lineCount);
        values.resize(valueCount);
    } catch (const std::bad_alloc&) {
        destroyGrid();
        return GridStatus::Refused;
    }
    cols = columns;
    rows = rowCount;
    return GridStatus::Created;
}

void ModuleGrid::destroyGrid() noexcept {
    lines = {};
    values = {};
    cols = 0;
    rows = 0;
}

SampleStatus ModuleGrid::sampleGrid(PictureView picture, const std::uint8_t* only) noexcept {
    if (picture.format != 1 || picture.data == nullptr || picture.width < 1 || picture.height < 1 ||
        picture.stride < picture.width || lines.empty() || values.empty()) {
        return SampleStatus::NotOneBytePerPixel;
    }
    try {
        if (!tables_) {
            tables_ = std::make_unique<SamplingTables>();
        }
        WeightTable weights(picture.width, tables_->weights, tables_->weightCount);
        CornerRows corners(cols, tables_->corners);
        std::vector<CellPlan>& plans = tables_->plans;
        plans.resize(static_cast<std::size_t>(cols));
        for (int r = 0; r < rows; ++r) {
            corners.prepare(*this, r);
            const SampleStatus status = sampleRow(*this, picture, weights, corners, plans.data(), r, only);
            if (status != SampleStatus::Sampled) {
                return status;
            }
        }
    } catch (const std::bad_alloc&) {
        return SampleStatus::CellUnsampled;  // no memory for the working tables: no cell sampled
    }
    return SampleStatus::Sampled;
}

void ModuleGrid::gridToBits(double threshold, std::uint8_t* bits) const noexcept {
    if (values.empty()) {
        return;
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            bits[r * cols + c] = values[r * cols + c] > threshold ? 1 : 0;
        }
    }
}

}  // namespace plexore
