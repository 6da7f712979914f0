// The walk across the symbol: one scan line per pixel step along the start pattern's inner edge,
// every codeword of every line read and filed into the row of its cluster, then the limits read
// from the row indicators and a second chance for the cells no line could read.
#include <cmath>

#include "pdf417/codeword_lookup.h"
#include "pdf417/line_tools.h"
#include "pdf417/pdf417_decoder.h"

namespace plexore::pdf417 {

namespace {

PointD trailPoint(const EndCorner& c) {
    return makePointD(c.trailX, c.trailY);
}
PointD leadPoint(const EndCorner& c) {
    return makePointD(c.leadX, c.leadY);
}

}  // namespace

Pdf417Status Pdf417Decoder::readCodewordMatrix(int linesPerColumn) {
    const PointD a = trailPoint(endCorners_[0]);
    const PointD b = trailPoint(endCorners_[1]);
    const PointD a2 = leadPoint(endCorners_[2]);
    const PointD b2 = leadPoint(endCorners_[3]);
    // Both ends of the start pattern in one point leave no line to walk along.
    if (a.x == b.x && a.y == b.y) {
        return Pdf417Status::DegenerateStartLine;
    }
    startLine_ = lineThroughPoints(a, b);
    stopLine_ = lineThroughPoints(a2, b2);
    endALine_ = lineThroughPoints(a, a2);
    endBLine_ = lineThroughPoints(b, b2);
    Pdf417Status status = findColumnBoundaries(linesPerColumn);
    if (status != Pdf417Status::Ok) {
        return status;
    }
    status = walkRows();
    if (status != Pdf417Status::Ok) {
        return status;
    }
    status = checkLimits();
    if (status != Pdf417Status::Ok) {
        return status;
    }
    giveSecondChance(matrix_, rowCount_, dataColumns_, store_);
    return Pdf417Status::Ok;
}

Pdf417Status Pdf417Decoder::walkRows() {
    const PointD a = trailPoint(endCorners_[0]);
    const PointD b = trailPoint(endCorners_[1]);
    const PointD a2 = leadPoint(endCorners_[2]);
    const PointD b2 = leadPoint(endCorners_[3]);
    const double wa = majorOf(startLine_, a);
    const double wb = majorOf(startLine_, b);
    if (wa == wb) {
        return Pdf417Status::DegenerateStartLine;
    }
    walkStep_ = wb >= wa ? 1 : -1;
    walkRatio_ = std::fabs((majorOf(startLine_, b2) - majorOf(startLine_, a2)) / (wb - wa));

    columnEdges_.clear();
    for (int k = 0; k < boundaryCount_; ++k) {
        columnEdges_.push_back(lineThroughPoints(boundaryTop_[k], boundaryBottom_[k]));
    }
    columnEdges_.push_back(stopLine_);

    matrix_.clear();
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
        tracker.addLine(reading, matrix_);
        if (!stepAlongBorders(p, q)) {
            return Pdf417Status::StopLineUnsolvable;
        }
        store_.lineRow[n] = tracker.row();
        store_.lineCount = n + 1;
        const std::int32_t w = roundNearest(majorOf(startLine_, p));
        if ((walkStep_ > 0 && w > endW) || (walkStep_ < 0 && w < endW)) {
            break;
        }
    }
    tracker.finish(matrix_);
    lastRow_ = tracker.row();
    return Pdf417Status::Ok;
}

// Moves P one pixel along the walking axis on the start line and Q by the matching share on the
// stop line. False when the stop line cannot be solved for Q's other coordinate.
bool Pdf417Decoder::stepAlongBorders(PointD& p, PointD& q) const {
    const double pw = majorOf(startLine_, p) + walkStep_;
    p = pointAtMajor(startLine_, pw);
    const double qw = majorOf(startLine_, q) + walkStep_ * walkRatio_;
    if (stopLine_.orientation == startLine_.orientation) {
        q = pointAtMajor(stopLine_, qw);
        return true;
    }
    // The stop line gives the walking coordinate as a function of the other one: invert it.
    if (stopLine_.slope == 0.0) {
        return false;
    }
    q = pointAtMajor(stopLine_, (qw - stopLine_.intercept) / stopLine_.slope);
    return true;
}

void Pdf417Decoder::readLine(PointD p, PointD q, int line, LineReading& reading) {
    const Line2D scan = lineThroughPoints(p, q);
    scanAlongLine(padded_, runs_, p.x, p.y, q.x, q.y, scan);
    const int columns = boundaryCount_ + 1;
    reading.columns = columns;
    reading.values.fill(-1);
    reading.tables.fill(0);
    store_.stored[line] = 0;
    const double pMajor = majorOf(scan, p);
    int i = 0;
    int before = 0;  // pixels of the walk before run i
    for (int k = 0; k < columns; ++k) {
        PointD cross;
        if (intersectLines(scan, columnEdges_[k], cross.x, cross.y) != 0) {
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
            std::array<std::int32_t, 8> widths{};
            std::uint8_t* kept = store_.at(line, k);
            for (int e = 0; e < 8; ++e) {
                widths[e] = runs_.runWidth[first + e];
                kept[e] = static_cast<std::uint8_t>(widths[e] > 255 ? 255 : widths[e]);
            }
            store_.stored[line] |= 1u << k;
            // The clusters are disjoint, so trying the row's table first and then the two others
            // finds the same entry as a search of all three.
            const CodewordMatch match = findCodeword(widths.data());
            if (match.table != 0) {
                reading.values[k] = match.value;
                reading.tables[k] = static_cast<std::int8_t>(match.table);
            } else {
                reading.values[k] = -2;
            }
        }
        i = t;
        before = end;
    }
}

Pdf417Status Pdf417Decoder::checkLimits() {
    const int row = lastRow_;
    rowCount_ = row >= 1 ? row + 1 : 0;
    if (rowCount_ < 1 || rowCount_ > kMaxRows) {
        return Pdf417Status::RowCountOutOfRange;
    }
    dataColumns_ = boundaryCount_ - 1;
    eccLevel_ = -1;
    for (int r = 1; r < rowCount_ && eccLevel_ == -1; r += 3) {
        // Truncating division, as the indicator formula was always read; the level is only a
        // plausibility check, correction takes its check count from the length descriptor.
        eccLevel_ = (matrix_.cells[r][0] - 30 * (r / 3) - (rowCount_ - 1) % 3) / 3;
    }
    if (eccLevel_ < 0 || eccLevel_ > 8) {
        return Pdf417Status::EccLevelOutOfRange;
    }
    if (rowCount_ < 3) {
        return Pdf417Status::TooFewRows;
    }
    if (dataColumns_ < 1 || dataColumns_ > kMaxDataColumns) {
        return Pdf417Status::DataColumnsOutOfRange;
    }
    return Pdf417Status::Ok;
}

}  // namespace plexore::pdf417
