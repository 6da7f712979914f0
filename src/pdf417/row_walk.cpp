// The walk across the symbol: one scan line per pixel step along the start pattern's inner edge,
// every codeword of every line read and filed into the row of its cluster, then the limits read
// from the row indicators and a second chance for the cells no line could read.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf417/codeword_lookup.h"
#include "pdf417/detection.h"
#include "pdf417/grid_reading.h"
#include "pdf417/line_tools.h"
#include "pdf417/rows.h"
#include "pdf417/second_chance.h"

namespace plexore::pdf417 {

namespace {

PointD trailPoint(const EndCorner& c) {
    return makePointD(c.trailX, c.trailY);
}
PointD leadPoint(const EndCorner& c) {
    return makePointD(c.leadX, c.leadY);
}

// Lines read on the module grid before a walk that reads almost none of them is given up.
constexpr int kGridTrialLines = 24;

// The state of one walk: the step along the start line, the matching share on the stop line and
// the right edge of each column.
class RowWalker {
  public:
    RowWalker(const ScanImage& padded, RunList& runs, const BorderLines& lines, PatternStore& store,
              LineReadingMode mode, SymbolEnd end)
        : padded_(padded), runs_(runs), lines_(lines), store_(store), mode_(mode), end_(end) {}
    Pdf417Status walk(const PatternEdges& edges, const ColumnLayout& layout, RowWalk& result);

  private:
    void readLine(PointD p, PointD q, int line, LineReading& reading);
    void readLineOnGrid(const Line2D& scan, PointD p, PointD q, int line, LineReading& reading);
    void keepWidths(int line, int k, const std::int32_t* widths, LineReading& reading);
    bool stepAlongBorders(PointD& p, PointD& q) const;

    const ScanImage& padded_;
    RunList& runs_;
    const BorderLines& lines_;
    PatternStore& store_;
    LineReadingMode mode_;
    SymbolEnd end_;
    double lastPitch_ = 0.0;  // of the last line read on a module grid
    int gridLineStep_ = 1;    // lines read on the module grid: every this many
    int gridLines_ = 0;       // lines read on the module grid so far
    int gridLinesRead_ = 0;   // of those, the lines that read at least half their columns
    int walkStep_ = 1;
    double walkRatio_ = 1.0;
    std::vector<Line2D> columnEdges_;  // right edge of each column of the walk
    Line2D startLead_{};               // the start pattern's outer edge
    Line2D stopTrail_{};               // the stop pattern's outer edge (the end's, without one)
};

}  // namespace

bool makeBorderLines(const PatternEdges& edges, BorderLines& lines) {
    const PointD a = trailPoint(edges[0]);
    const PointD b = trailPoint(edges[1]);
    const PointD a2 = leadPoint(edges[2]);
    const PointD b2 = leadPoint(edges[3]);
    // Both ends of the start pattern in one point leave no line to walk along.
    if (a.x == b.x && a.y == b.y) {
        return false;
    }
    lines.start = lineThroughPoints(a, b);
    lines.stop = lineThroughPoints(a2, b2);
    lines.endA = lineThroughPoints(a, a2);
    lines.endB = lineThroughPoints(b, b2);
    return true;
}

Pdf417Status walkRows(const ScanImage& padded, RunList& runs, const PatternEdges& edges,
                      const BorderLines& lines, const ColumnLayout& layout, PatternStore& store,
                      RowWalk& walk, LineReadingMode mode, SymbolEnd end) {
    RowWalker walker(padded, runs, lines, store, mode, end);
    return walker.walk(edges, layout, walk);
}

Pdf417Status RowWalker::walk(const PatternEdges& edges, const ColumnLayout& layout, RowWalk& result) {
    const Line2D& startLine = lines_.start;
    const PointD a = trailPoint(edges[0]);
    const PointD b = trailPoint(edges[1]);
    const PointD a2 = leadPoint(edges[2]);
    const PointD b2 = leadPoint(edges[3]);
    const double wa = majorOf(startLine, a);
    const double wb = majorOf(startLine, b);
    if (wa == wb) {
        return Pdf417Status::DegenerateStartLine;
    }
    walkStep_ = wb >= wa ? 1 : -1;
    walkRatio_ = std::fabs((majorOf(startLine, b2) - majorOf(startLine, a2)) / (wb - wa));

    columnEdges_.clear();
    for (int k = 0; k < layout.boundaryCount; ++k) {
        columnEdges_.push_back(lineThroughPoints(layout.top[k], layout.bottom[k]));
    }
    columnEdges_.push_back(lines_.stop);
    startLead_ = lineThroughPoints(leadPoint(edges[0]), leadPoint(edges[1]));
    stopTrail_ = lineThroughPoints(trailPoint(edges[2]), trailPoint(edges[3]));
    const double startModules = std::hypot(a.x - leadPoint(edges[0]).x, a.y - leadPoint(edges[0]).y) / 17.0;
    gridLineStep_ = std::max(1, static_cast<int>(startModules / 3.0));

    CodewordMatrix& matrix = result.matrix;
    matrix.clear();
    store_.lineCount = 0;
    RowTracker tracker;
    LineReading reading;
    PointD p = a;
    PointD q = a2;
    const std::int32_t endW = roundNearest(wb);
    for (int n = 0;; ++n) {
        if (n >= PatternStore::kMaxLines) {
            return Pdf417Status::TooManyScanLines;
        }
        readLine(p, q, n, reading);
        tracker.addLine(reading, matrix);
        if (!stepAlongBorders(p, q)) {
            return Pdf417Status::StopLineUnsolvable;
        }
        store_.lineRow[n] = tracker.row();
        store_.lineCount = n + 1;
        const std::int32_t w = roundNearest(majorOf(startLine, p));
        if ((walkStep_ > 0 && w > endW) || (walkStep_ < 0 && w < endW)) {
            break;
        }
    }
    tracker.finish(matrix);
    result.lastRow = tracker.row();
    return Pdf417Status::Ok;
}

// Moves P one pixel along the walking axis on the start line and Q by the matching share on the
// stop line. False when the stop line cannot be solved for Q's other coordinate.
bool RowWalker::stepAlongBorders(PointD& p, PointD& q) const {
    const Line2D& startLine = lines_.start;
    const Line2D& stopLine = lines_.stop;
    const double pw = majorOf(startLine, p) + walkStep_;
    p = pointAtMajor(startLine, pw);
    const double qw = majorOf(startLine, q) + walkStep_ * walkRatio_;
    if (stopLine.orientation == startLine.orientation) {
        q = pointAtMajor(stopLine, qw);
        return true;
    }
    // The stop line gives the walking coordinate as a function of the other one: invert it.
    if (stopLine.slope == 0.0) {
        return false;
    }
    q = pointAtMajor(stopLine, (qw - stopLine.intercept) / stopLine.slope);
    return true;
}

void RowWalker::readLine(PointD p, PointD q, int line, LineReading& reading) {
    const Line2D scan = lineThroughPoints(p, q);
    scanAlongLine(padded_, runs_, p.x, p.y, q.x, q.y, scan);
    const int columns = static_cast<int>(columnEdges_.size());
    reading.columns = columns;
    reading.values.fill(-1);
    reading.tables.fill(0);
    store_.stored[line] = 0;
    if (mode_ == LineReadingMode::ModuleGrid) {
        // Rows are at least a few modules high and each line is read from all its edges: a line
        // every third of a module is enough (lines left out are unusable ones, which the rows skip).
        // A walk whose first lines the grid reads no better than noise is given up: the grid
        // does not hold this picture's symbol, and each line costs a search.
        const bool hopeless = gridLines_ >= kGridTrialLines && 8 * gridLinesRead_ < gridLines_;
        if (line % gridLineStep_ == 0 && !hopeless) {
            readLineOnGrid(scan, p, q, line, reading);
        }
        return;
    }
    const double pMajor = majorOf(scan, p);
    int i = 0;
    int before = 0;  // pixels of the walk before run i
    for (int k = 0; k < columns; ++k) {
        PointD cross;
        if (intersectLines(scan, columnEdges_[k], cross.x, cross.y) != Intersection::Found) {
            return;  // no right edge on this line: the remaining columns stay unread
        }
        const std::int32_t o = roundNearest(std::fabs(majorOf(scan, cross) - pMajor));
        int t = i;
        int end = before;
        while (t < runs_.runCount && end + runs_.runWidth[t] <= o) {
            end += runs_.runWidth[t];
            ++t;
        }
        if (t >= runs_.runCount) {
            return;  // the edge lies beyond the runs of this line
        }
        const bool dark = runs_.runDark[i] != 0;
        const int span = t - i;
        if ((dark && (span == 7 || span == 8)) || (!dark && (span == 8 || span == 9))) {
            const int first = dark ? i : i + 1;
            keepWidths(line, k, &runs_.runWidth[first], reading);
        }
        i = t;
        before = end;
    }
}

// Keeps the widths of column k for the second chance and reads them.
void RowWalker::keepWidths(int line, int k, const std::int32_t* widths, LineReading& reading) {
    std::uint8_t* kept = store_.at(line, k);
    for (int e = 0; e < 8; ++e) {
        kept[e] = static_cast<std::uint8_t>(widths[e] > 255 ? 255 : widths[e]);
    }
    store_.stored[line] |= 1u << k;
    // The clusters are disjoint, so trying the row's table first and then the two others finds the
    // same entry as a search of all three.
    const CodewordMatch match = findCodeword(widths);
    store_.readingAt(line, k) = static_cast<std::int16_t>(
        match.table != 0 ? match.table * PatternStore::kReadingTable + match.value : -1);
    if (match.table != 0) {
        reading.values[k] = match.value;
        reading.tables[k] = static_cast<std::int8_t>(match.table);
    } else {
        reading.values[k] = -2;
    }
}

// The line once more from the start pattern's outer edge to the stop pattern's (or the end's),
// so that the grid is fitted to the patterns' edges too, and read on the module grid.
void RowWalker::readLineOnGrid(const Line2D& scan, PointD p, PointD q, int line, LineReading& reading) {
    const int columns = reading.columns;
    ++gridLines_;
    PointD from;
    PointD to;
    if (intersectLines(scan, startLead_, from.x, from.y) != Intersection::Found ||
        intersectLines(scan, stopTrail_, to.x, to.y) != Intersection::Found || !isFinitePoint(from) ||
        !isFinitePoint(to)) {
        return;
    }
    const double fromMajor = majorOf(scan, from);
    const double direction = majorOf(scan, q) >= majorOf(scan, p) ? 1.0 : -1.0;
    // One pixel more at the far end: the stop pattern's last bar must end inside the runs.
    const PointD past = pointAtMajor(scan, majorOf(scan, to) + direction);
    scanAlongLine(padded_, runs_, from.x, from.y, past.x, past.y, scan);
    // Run 0 begins a pixel before `from`.
    std::array<double, kMatrixColumns + 2> bounds{};
    bounds[0] = 0.0;
    bounds[1] = std::fabs(majorOf(scan, p) - fromMajor);
    for (int k = 0; k < columns; ++k) {
        PointD cross;
        if (intersectLines(scan, columnEdges_[k], cross.x, cross.y) != Intersection::Found) {
            return;
        }
        bounds[k + 2] = std::fabs(majorOf(scan, cross) - fromMajor);
    }
    // From the start pattern's first bar to the last bar's far edge: the stop pattern's 18 modules
    // or the end bar's one; a cut end's is not known.
    const int span = end_ == SymbolEnd::StopPattern ? 17 * (columns + 1) + 18
                     : end_ == SymbolEnd::EndBar    ? 17 * (columns + 1) + 1
                                                    : 0;
    GridLine grid;
    if (!readGridLine(runs_, bounds.data(), columns, span, grid, lastPitch_)) {
        return;
    }
    lastPitch_ = grid.pitch;
    int read = 0;
    for (int k = 0; k < columns; ++k) {
        if (grid.valid[k]) {
            keepWidths(line, k, grid.widths[k].data(), reading);
            read += reading.values[k] >= 0 ? 1 : 0;
        }
    }
    gridLinesRead_ += 2 * read >= columns ? 1 : 0;
}

Pdf417Status checkLimits(const RowWalk& walk, int boundaryCount, Pdf417Detection& detection) {
    detection.matrix = walk.matrix;
    const int row = walk.lastRow;
    const int rowCount = row >= 1 ? row + 1 : 0;
    detection.rows = rowCount;
    if (rowCount < 1 || rowCount > kMaxRows) {
        return Pdf417Status::RowCountOutOfRange;
    }
    detection.dataColumns = boundaryCount - 1;
    int level = -1;
    for (int r = 1; r < rowCount && level == -1; r += 3) {
        // Truncating division, as the indicator formula was always read; the level is only a
        // plausibility check, correction takes its check count from the length descriptor.
        level = (walk.matrix.cells[r][0] - 30 * (r / 3) - (rowCount - 1) % 3) / 3;
    }
    detection.ecLevel = level;
    if (level < 0 || level > 8) {
        return Pdf417Status::EccLevelOutOfRange;
    }
    if (rowCount < 3) {
        return Pdf417Status::TooFewRows;
    }
    if (detection.dataColumns < 1 || detection.dataColumns > kMaxDataColumns) {
        return Pdf417Status::DataColumnsOutOfRange;
    }
    return Pdf417Status::Ok;
}

}  // namespace plexore::pdf417
