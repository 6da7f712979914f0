#pragma once
// Filing the codewords of each scan line into symbol rows by their cluster.

#include <array>
#include <cstdint>

#include "pdf417/codeword_matrix.h"

namespace plexore::pdf417 {

// What one scan line of the row walk read.
struct LineReading {
    int columns = 0;                                    // K + 1 columns: indicators and data
    std::array<std::int32_t, kMatrixColumns> values{};  // 0..928; -1 run count wrong; -2 no pattern matched
    std::array<std::int8_t, kMatrixColumns> tables{};   // 1..3 for decoded columns, 0 otherwise
};

// Majority table 1..3 of a line; ties favour table 1, then table 2.
int majorityTable(const LineReading& line);

// Line status: 1 clean, 2 more than half the columns failed, 3 some failed, 4 another table also
// decoded columns, 5 unusable (another table as strong as the majority, or K or more columns of
// K + 1 failed). Lines of status 5 are not filed.
int lineStatus(const LineReading& line);

// Files the lines of the walk one pass late: the row number advances when the previous line's
// majority cluster leaves the current row's, looking at the line just read to decide how far.
class RowTracker {
  public:
    // Files the previous line (if any) and keeps `line` as the new previous one.
    void addLine(const LineReading& line, CodewordMatrix& matrix);
    // Files the last line; the walk has no further line, so the last one stands for it.
    void finish(CodewordMatrix& matrix);
    // The row number as it stands: the row the previous line was filed under.
    int row() const { return row_; }

  private:
    void filePrevious(int currentMajority, CodewordMatrix& matrix);

    LineReading previous_;
    int previousMajority_ = 1;
    int previousStatus_ = 5;
    bool hasPrevious_ = false;
    int row_ = 0;
};

}  // namespace plexore::pdf417
