#include "pdf417/second_chance.h"

#include <gtest/gtest.h>

#include "pdf417/codeword_patterns_table.h"

namespace plexore::pdf417 {
namespace {

class SecondChanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store.allocate();
        matrix.clear();
    }

    // Stores the widths of codeword `value` of `table` at three pixels per module, with one pixel
    // moved from element `from` to element `from` + 1 (no move when from is -1), as line n of row r.
    void storeLine(int n, int r, int column, int table, int value, int from) {
        const CodewordPattern& p = kCodewordPatterns[(table - 1) * kCodewordCount + value];
        std::uint8_t* w = store.at(n, column);
        for (int e = 0; e < 8; ++e) {
            w[e] = static_cast<std::uint8_t>(p[e] * 3);
        }
        if (from >= 0) {
            --w[from];
            ++w[from + 1];
        }
        store.stored[n] |= 1u << column;
        store.lineRow[n] = r;
        store.lineCount = n + 1 > store.lineCount ? n + 1 : store.lineCount;
    }

    PatternStore store;
    CodewordMatrix matrix{};
};

TEST_F(SecondChanceTest, RepairsAOnePixelShiftInTheRowsCluster) {
    // Row 1 reads table 2. A shift of one pixel between two wide elements is undone by one of the
    // variants; the value found most often wins.
    storeLine(0, 1, 2, 2, 417, 0);
    storeLine(1, 1, 2, 2, 417, -1);
    matrix.cells[1][1] = 5;
    giveSecondChance(matrix, 3, 2, store);
    EXPECT_EQ(matrix.cells[1][2], 417);
    EXPECT_EQ(matrix.cells[1][1], 5);   // read cells are left alone
    EXPECT_EQ(matrix.cells[0][2], -1);  // no line of row 0 stored anything
}

TEST_F(SecondChanceTest, LeavesRowIndicatorsAndCodewordZeroAlone) {
    storeLine(0, 0, 0, 1, 300, -1);  // left row indicator column
    storeLine(1, 0, 1, 1, 0, -1);    // data cell whose codeword is 0
    giveSecondChance(matrix, 3, 1, store);
    EXPECT_EQ(matrix.cells[0][0], -1);
    EXPECT_EQ(matrix.cells[0][1], -1);
}

TEST_F(SecondChanceTest, IgnoresWidthsFiledUnderAnotherRow) {
    storeLine(0, 2, 1, 1, 123, -1);  // row 2 uses table 3: table 1 widths find nothing there
    giveSecondChance(matrix, 3, 1, store);
    EXPECT_EQ(matrix.cells[2][1], -1);
    EXPECT_EQ(matrix.cells[0][1], -1);
}

}  // namespace
}  // namespace plexore::pdf417
