#pragma once
// What locating a PDF417 symbol hands to decoding: the pattern edges, the column layout, the
// codeword matrix and the symbol's size. Each stage takes the previous stage's value.

#include <array>
#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"
#include "pdf417/codeword_matrix.h"
#include "pdf417/pdf417_status.h"
#include "pdf417/run_list.h"

namespace plexore::pdf417 {

struct PatternStore;

// Where a pattern ends at one end of the symbol: a point of its leading and one of its trailing
// edge line. -1 before the edges are followed.
struct EndCorner {
    std::int32_t leadX = -1;
    std::int32_t leadY = -1;
    std::int32_t trailX = -1;
    std::int32_t trailY = -1;
};

// How the rows of a located symbol end on the right.
enum class SymbolEnd : int {
    StopPattern = 0,  // the stop pattern, after the right row indicator
    EndBar = 1,       // a compact symbol's one-module bar, no right row indicator
    Cut = 2,          // whole codewords up to the picture's edge: stop pattern or end bar cut off
};

// The start and stop patterns followed to both ends of the symbol: start A, start B, stop A, stop B
// (end A is where the walk begins).
using PatternEdges = std::array<EndCorner, 4>;

// The four border lines of the data region, from the pattern edges: the start pattern's trailing
// edge, the stop pattern's leading edge and the two lines that join them at ends A and B.
struct BorderLines {
    Line2D start, stop, endA, endB;
};

// Column boundaries voted from the column-search lines: boundary k ends column k (column 0 is the
// left row indicator) and runs from its crossing with end line A to its crossing with end line B.
struct ColumnLayout {
    int boundaryCount = 0;  // K, 0..kMaxBoundaries
    std::array<PointD, kMaxBoundaries> top{};
    std::array<PointD, kMaxBoundaries> bottom{};
};

// The codewords of the walk filed into rows, and the row number the walk ended on.
struct RowWalk {
    CodewordMatrix matrix{};
    int lastRow = 0;
};

// The symbol as located and read, before error correction.
struct Pdf417Detection {
    PatternEdges edges{};
    ColumnLayout columns;
    CodewordMatrix matrix{};
    int rows = 0;         // 3..90 once the limits are checked
    int dataColumns = 0;  // 1..30
    // 0..8: the first left row indicator that gives one; with the extended reach, the indicators' majority.
    int ecLevel = -1;
    SymbolEnd end = SymbolEnd::StopPattern;
    bool compact = false;  // a compact symbol: an end bar in place of the stop pattern
    int firstRow = 0;      // symbol row of the walk's first row (rows above it were cut off)
    bool turned = false;   // read from the padded picture turned half a turn
};

// Finds the start and stop patterns on horizontal scans every `scanStep` rows of the padded picture
// and follows both to the symbol's ends. `runs` is working space. With `extended`, a start pattern
// without a stop pattern is taken for a compact symbol when end bars line up after it, or for a
// symbol cut off at its end when whole codewords run to the picture's edge: *end says which, and
// the stop edges are then the end bar's, or the cut end's, placed square to the start pattern.
Pdf417Status locatePatternEdges(const ScanImage& padded, RunList& runs, int scanStep, int linesPerColumn,
                                PatternEdges& edges, bool extended = false, SymbolEnd* end = nullptr);

// False when the start pattern's two ends meet in one point (no line to walk along).
bool makeBorderLines(const PatternEdges& edges, BorderLines& lines);

// How close (pixels) a codeword end must lie to a boundary line to vote for it.
inline constexpr double kBoundaryVoteDistance = 0.6;

// Votes the column boundaries from `linesPerColumn` scan lines between the start and stop edges.
Pdf417Status findColumnBoundaries(const ScanImage& padded, const PatternEdges& edges,
                                  const BorderLines& lines, int linesPerColumn, ColumnLayout& layout,
                                  double voteDistance = kBoundaryVoteDistance);

// How the walk reads a codeword from a scan line.
enum class LineReadingMode : int {
    Widths = 0,      // its own eight element widths, scaled to 17 modules
    ModuleGrid = 1,  // the module grid fitted to the whole line (modules of about a pixel)
};

// Walks one scan line per pixel step along the start pattern, reading every column of each line and
// filing its codewords into rows; the element widths go to `store` for the second chance.
Pdf417Status walkRows(const ScanImage& padded, RunList& runs, const PatternEdges& edges,
                      const BorderLines& lines, const ColumnLayout& layout, PatternStore& store,
                      RowWalk& walk, LineReadingMode mode = LineReadingMode::Widths,
                      SymbolEnd end = SymbolEnd::StopPattern);

// Row count, data columns and level from the walk; the detection's matrix is the walk's.
Pdf417Status checkLimits(const RowWalk& walk, int boundaryCount, Pdf417Detection& detection);

}  // namespace plexore::pdf417
