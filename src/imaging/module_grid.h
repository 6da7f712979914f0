#pragma once
// A patch of cols x rows cells bounded by lines over a quadrilateral, sampled from a binary picture
// into one darkness value per cell (the weighted share of dark pixels around the cell centre).

#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore {

// Outcomes of ModuleGrid::createGrid.
enum class GridStatus : int {
    Created = 0,
    Refused = 1,  // a size below 1, or out of memory
};

// Outcomes of ModuleGrid::sampleGrid.
enum class SampleStatus : int {
    Sampled = 0,
    NotOneBytePerPixel = 1,  // or the grid was not created
    CellUnsampled =
        2,  // a cell's lines do not meet, a corner lies off the usable range, or its disc is empty
    RadiusTooLarge = 3,  // a cell's radius is not below the picture width
};

const char* toString(GridStatus status) noexcept;
const char* toString(SampleStatus status) noexcept;

// The sampler's working tables, kept by a grid between its samplings (defined with the sampler).
struct SamplingTables;

// Line layout: `sides` bound the patch (0: near side of row 0, 1: far side of column cols-1, 2: far
// side of row rows-1, 3: near side of column 0); `lines[c]`, c = 0..cols-2, separates column c from
// c+1; `lines[cols-1+r]`, r = 0..rows-2, separates row r from r+1; the last slots are spare. The
// builder fills corners, sides and lines between createGrid and sampleGrid, in picture coordinates.
struct ModuleGrid {
    static constexpr int kSpareLines = 3;
    static constexpr int kSpareValues = 100;

    std::int32_t cols = 0;
    std::int32_t rows = 0;
    PointD corners[4];  // for the builder; the sampler does not read them
    Line2D sides[4];
    std::vector<Line2D> lines;   // cols + rows + 3 entries
    std::vector<double> values;  // cols * rows + 100 entries; value r * cols + c is row r, column c

    ModuleGrid() noexcept;
    ModuleGrid(int columns, int rowCount) noexcept;
    ModuleGrid(ModuleGrid&& other) noexcept;
    ModuleGrid& operator=(ModuleGrid&& other) noexcept;
    ~ModuleGrid();

    // Sets the size and allocates `lines` and `values` (an earlier grid is released first); the
    // builder then sets every line it uses. On refusal the grid is empty.
    GridStatus createGrid(int columns, int rowCount) noexcept;
    // Releases both arrays and empties the grid; safe to call again.
    void destroyGrid() noexcept;

    // Index into `lines` of the boundary between column c and c + 1 (0 <= c <= cols-2).
    int columnLineIndex(int c) const noexcept { return c; }
    // Index into `lines` of the boundary between row r and r + 1 (0 <= r <= rows-2).
    int rowLineIndex(int r) const noexcept { return cols - 1 + r; }
    // The four boundaries of the cell in row r, column c (side or inner line).
    const Line2D& rowNearSide(int r) const noexcept { return r == 0 ? sides[0] : lines[cols - 2 + r]; }
    const Line2D& rowFarSide(int r) const noexcept { return r == rows - 1 ? sides[2] : lines[cols - 1 + r]; }
    const Line2D& columnNearSide(int c) const noexcept { return c == 0 ? sides[3] : lines[c - 1]; }
    const Line2D& columnFarSide(int c) const noexcept { return c == cols - 1 ? sides[1] : lines[c]; }

    // Fills `values` from the picture. Cells before a failing one keep their values. With `only`
    // (cols * rows entries, row-major as `values`), the cells whose entry is 0 are left as they are.
    // The working tables stay with the grid, so that sampling it again allocates nothing new.
    SampleStatus sampleGrid(PictureView picture, const std::uint8_t* only = nullptr) noexcept;

    // bits[r * cols + c] = 1 when the value is strictly greater than `threshold`, else 0.
    void gridToBits(double threshold, std::uint8_t* bits) const noexcept;

    double valueAt(int r, int c) const noexcept { return values[r * cols + c]; }

  private:
    std::unique_ptr<SamplingTables> tables_;
};

}  // namespace plexore
