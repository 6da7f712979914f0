#include "pdf417/rows.h"

namespace plexore::pdf417 {

namespace {

std::array<int, 4> tableCounts(const LineReading& line) {
    std::array<int, 4> counts{};
    for (int k = 0; k < line.columns; ++k) {
        if (line.values[k] >= 0 && line.tables[k] >= 1 && line.tables[k] <= 3) {
            ++counts[line.tables[k]];
        }
    }
    return counts;
}

}  // namespace

int majorityTable(const LineReading& line) {
    const std::array<int, 4> c = tableCounts(line);
    if (c[3] > c[1] && c[3] > c[2]) {
        return 3;
    }
    return c[2] > c[1] ? 2 : 1;
}

int lineStatus(const LineReading& line) {
    const std::array<int, 4> counts = tableCounts(line);
    const int majority = majorityTable(line);
    int status = 1;
    for (int t = 1; t <= 3; ++t) {
        if (t == majority || counts[t] == 0) {
            continue;
        }
        status = 4;
        if (counts[t] == counts[majority]) {
            return 5;
        }
    }
    if (status != 1) {
        return status;
    }
    const int k = line.columns - 1;
    int failed = 0;
    for (int c = 0; c < line.columns; ++c) {
        failed += line.values[c] < 0 ? 1 : 0;
    }
    if (failed >= k) {
        return 5;
    }
    if (failed > line.columns / 2) {
        return 2;
    }
    return failed > 0 ? 3 : 1;
}

void RowTracker::addLine(const LineReading& line, CodewordMatrix& matrix) {
    const int majority = majorityTable(line);
    if (hasPrevious_) {
        filePrevious(majority, matrix);
    }
    previous_ = line;
    previousMajority_ = majority;
    previousStatus_ = lineStatus(line);
    hasPrevious_ = true;
}

void RowTracker::finish(CodewordMatrix& matrix) {
    if (hasPrevious_) {
        filePrevious(previousMajority_, matrix);
        hasPrevious_ = false;
    }
}

void RowTracker::filePrevious(int currentMajority, CodewordMatrix& matrix) {
    if (previousStatus_ == 5) {
        return;
    }
    if (row_ % 3 != previousMajority_ - 1) {
        // Rows advance with the cluster; a jump that skips a cluster counts two rows. A walk
        // against the cluster order therefore counts too many rows and fails the row count check.
        row_ += ((row_ + 1) % 3 == currentMajority - 1) ? 1 : 2;
    }
    if (row_ >= kMaxRows) {
        return;  // the row count check rejects this symbol; the matrix holds 90 rows only
    }
    for (int c = 0; c < previous_.columns && c < kMatrixColumns; ++c) {
        if (previous_.values[c] >= 0 && previous_.tables[c] == previousMajority_ &&
            matrix.cells[row_][c] == -1) {
            matrix.cells[row_][c] = previous_.values[c];  // the first reading of a cell wins
        }
    }
}

}  // namespace plexore::pdf417
