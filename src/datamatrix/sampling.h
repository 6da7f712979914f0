#pragma once
// From the located frame of a Data Matrix symbol to its module matrix: the corners of the data area,
// the spacing of its rows and columns, the grid of module cells and their sampling.

#include <cstdint>

#include "datamatrix/detection.h"
#include "datamatrix/dm_status.h"
#include "datamatrix/module_matrix.h"
#include "datamatrix/timing.h"
#include "imaging/geometry.h"
#include "imaging/module_grid.h"
#include "imaging/scan_image.h"

namespace plexore::datamatrix {

// Run-length models that place the grid lines; only slope and intercept are used. The plain models
// hold along the timing edges, the scaled ones along the solid edges opposite them.
struct SpacingModels {
    Line2D column;        // along side 0, from K0 toward K1
    Line2D row;           // along side 1, from K1 toward K2, read from its far end
    Line2D scaledRow;     // along side 3, from K0 toward C
    Line2D scaledColumn;  // along side 2, from C toward K2
};

// The data area of the symbol: the timing row and column cut off, the solid edges kept.
struct DataArea {
    PointD k0;      // on the solid edge B, below the timing row
    PointD k1;      // inner corner next to the far corner
    PointD k2;      // on the solid edge A, beside the timing column
    PointD corner;  // C, the corner of the L
    SpacingModels models;
};

// Walks back from the far corner along each timing edge to the first dark or edge-marked pixel and
// cuts the timing row and column off there. OuterEdgeNotFound when a walk meets nothing;
// SamplingFailed when the corners degenerate.
DmStatus findInnerCorners(ScanImage picture, const TimingEdges& edges, const ModuleCounts& counts,
                          DataArea& out) noexcept;

// The point at distance d from `start` toward `end` on `line`, measured along the line's stepping
// coordinate (x for orientation 1, y for 2).
PointD pointAlongSide(const Line2D& line, PointD start, PointD end, double d) noexcept;

// Fills the corners, sides and inner lines of a grid created with (columns - 1) x (rows - 1) cells.
// corners: P0 = K0, P1 = K2, P2 = K1, P3 = C. Side 0 runs K0-K1, side 1 K1-K2, side 2 K2-C, side 3
// C-K0. Returns false when a side or a line comes out degenerate (coinciding points).
bool buildDataMatrixGrid(ModuleGrid& grid, const PointD corners[4], const SpacingModels& models) noexcept;

// Samples the grid of the data area and writes one bit per cell (1 dark), row by row, into `sampled`
// ((columns - 1) * (rows - 1) bytes). SamplingFailed when the grid cannot be built or sampled.
// With `only` (one entry per cell, as `sampled`), the cells whose entry is 0 are not sampled and
// their bits are left as they are.
DmStatus sampleDataArea(ScanImage picture, const DataArea& area, const ModuleCounts& counts,
                        std::uint8_t* sampled, const std::uint8_t* only = nullptr) noexcept;

// The whole symbol's modules: the sampled cells below the timing row and left of the timing column;
// the timing row and column drawn as every symbol has them, dark at even columns k and at odd rows j
// counted from the top (never read by the codeword stage).
ModuleMatrix assembleModuleMatrix(int columns, int rows, const std::uint8_t* sampled);

// The last locating stage: samples the data area and hands on the detection (size, whole module
// matrix, corners K0, K1, K2, C rounded to pixels). SamplingFailed as sampleDataArea.
DmStatus sampleSymbol(ScanImage picture, const DataArea& area, const ModuleCounts& counts, DmDetection& out);

}  // namespace plexore::datamatrix
