#include "pdf417/rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace plexore::pdf417 {
namespace {

// A line of `values` (one per column) all decoded in `table`; -1 and -2 entries stay undecoded.
LineReading line(std::vector<std::int32_t> values, int table) {
    LineReading r;
    r.columns = static_cast<int>(values.size());
    r.values.fill(-1);
    r.tables.fill(0);
    for (std::size_t c = 0; c < values.size(); ++c) {
        r.values[c] = values[c];
        r.tables[c] = static_cast<std::int8_t>(values[c] >= 0 ? table : 0);
    }
    return r;
}

TEST(LineStatus, FollowsTheMajorityAndTheFailures) {
    LineReading tied = line({10, 11, 12, 13}, 1);
    tied.tables[2] = 2;
    tied.tables[3] = 2;
    LineReading mixed = line({10, 11, 12, 13}, 3);
    mixed.tables[0] = 1;
    const struct {
        const char* name;
        LineReading reading;
        int majority;
        int status;
    } cases[] = {
        {"clean", line({1, 2, 3, 4}, 2), 2, 1},
        {"tables 1 and 2 tied", tied, 1, 5},
        {"another table weaker", mixed, 3, 4},
        {"one failed", line({1, -2, 3, 4}, 3), 3, 3},
        {"more than half failed", line({1, -1, -2, -1, 5}, 1), 1, 2},
        {"K of K+1 failed", line({1, -1, -2, -1}, 1), 1, 5},
        {"nothing decoded", line({-1, -1, -1}, 1), 1, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(majorityTable(c.reading), c.majority) << c.name;
        EXPECT_EQ(lineStatus(c.reading), c.status) << c.name;
    }
}

class RowTrackerTest : public ::testing::Test {
  protected:
    void SetUp() override { matrix.clear(); }
    void feed(const std::vector<LineReading>& lines) {
        for (const LineReading& l : lines) {
            tracker.addLine(l, matrix);
        }
        tracker.finish(matrix);
    }
    CodewordMatrix matrix{};
    RowTracker tracker;
};

TEST_F(RowTrackerTest, FilesLinesIntoRowsByCluster) {
    // Two lines per row; a line is filed once the next one is known.
    feed({line({5, 6, 7}, 1), line({5, 6, 7}, 1), line({8, 9, 10}, 2), line({8, 9, 10}, 2),
          line({11, 12, 13}, 3), line({11, 12, 13}, 3), line({14, 15, 16}, 1), line({14, 15, 16}, 1)});
    EXPECT_EQ(tracker.row(), 3);
    EXPECT_EQ(matrix.cells[0][0], 5);
    EXPECT_EQ(matrix.cells[1][1], 9);
    EXPECT_EQ(matrix.cells[2][2], 13);
    EXPECT_EQ(matrix.cells[3][0], 14);
    EXPECT_EQ(matrix.cells[4][0], -1);
}

TEST_F(RowTrackerTest, ALineAlreadyFollowedByTheNextClusterCountsTwoRows) {
    // The advance looks at the line after the one being filed: a row seen on one line only, with
    // the next cluster right behind it, is counted as two rows.
    feed({line({5, 5}, 1), line({5, 5}, 1), line({8, 8}, 2), line({11, 11}, 3), line({11, 11}, 3)});
    EXPECT_EQ(tracker.row(), 2);
    EXPECT_EQ(matrix.cells[2][0], 8);
    EXPECT_EQ(matrix.cells[1][0], -1);
}

TEST_F(RowTrackerTest, FirstReadingOfACellWins) {
    feed({line({5, 6, 7}, 1), line({5, 99, 7}, 1), line({-1, 6, 42}, 1)});
    EXPECT_EQ(matrix.cells[0][1], 6);
    EXPECT_EQ(matrix.cells[0][2], 7);
}

TEST_F(RowTrackerTest, ValuesOfMinorityTablesAreNotFiled) {
    LineReading l = line({5, 6, 7}, 1);
    l.tables[1] = 2;
    feed({l});
    EXPECT_EQ(matrix.cells[0][0], 5);
    EXPECT_EQ(matrix.cells[0][1], -1);
}

TEST_F(RowTrackerTest, UnusableLinesNeitherCountNorFill) {
    LineReading tied = line({5, 6, 7, 8}, 1);
    tied.tables[2] = 2;
    tied.tables[3] = 2;
    feed({line({1, 2, 3}, 1), tied, line({4, 5, 6}, 1)});
    EXPECT_EQ(tracker.row(), 0);
    EXPECT_EQ(matrix.cells[0][2], 3);
    EXPECT_EQ(matrix.cells[1][0], -1);
}

TEST_F(RowTrackerTest, StartsCountingInStepWithTheCluster) {
    // Two first lines of cluster table 3: the first line is filed as row 2.
    feed({line({1, 2}, 3), line({3, 4}, 3)});
    EXPECT_EQ(tracker.row(), 2);
    EXPECT_EQ(matrix.cells[2][0], 1);
    EXPECT_EQ(matrix.cells[0][0], -1);
}

TEST_F(RowTrackerTest, FallingClusterOrderCountsTwoRowsPerRow) {
    // A walk meeting the clusters backwards (a picture mirrored top to bottom) overcounts.
    feed({line({1, 1}, 1), line({1, 1}, 1), line({1, 1}, 3), line({1, 1}, 3), line({1, 1}, 2),
          line({1, 1}, 2), line({1, 1}, 1), line({1, 1}, 1)});
    EXPECT_EQ(tracker.row(), 6);
}

TEST_F(RowTrackerTest, RowsBeyondTheMatrixAreNotWritten) {
    std::vector<LineReading> lines;
    for (int r = 0; r < 95; ++r) {
        lines.push_back(line({r, r}, r % 3 + 1));
        lines.push_back(line({r, r}, r % 3 + 1));
    }
    feed(lines);
    EXPECT_EQ(tracker.row(), 94);
    EXPECT_EQ(matrix.cells[89][0], 89);
}

}  // namespace
}  // namespace plexore::pdf417
