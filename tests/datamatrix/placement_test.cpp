#include "datamatrix/placement.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "datamatrix/dm_test_symbols.h"
#include "datamatrix/mapping_matrix.h"
#include "datamatrix/symbol_sizes.h"

namespace plexore::datamatrix {
namespace {

std::vector<std::uint8_t> readAll(const MappingMatrix& mapping) {
    std::vector<std::uint8_t> codewords;
    readCodewordPlacement(mapping, codewords);
    return codewords;
}

TEST(DataMatrixPlacementTest, ReadsBackWhatWasPlacedForEverySize) {
    std::mt19937 random(2024);
    std::set<int> cornersUsed;
    for (const DmSymbolSize& size : kDmSymbolSizes) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
        const test::PlacementWriter writer(size.mappingRows(), size.mappingColumns());
        ASSERT_EQ(writer.codewordCount(), size.totalCodewords());
        EXPECT_EQ(writer.freeModules(), 0);
        cornersUsed.insert(writer.cornersUsed().begin(), writer.cornersUsed().end());
        for (int round = 0; round < 3; ++round) {
            std::vector<std::uint8_t> codewords(size.totalCodewords());
            for (std::uint8_t& c : codewords)
                c = static_cast<std::uint8_t>(random());
            if (round == 1)
                std::fill(codewords.begin(), codewords.end(), 0xFF);
            ASSERT_EQ(readAll(writer.write(codewords)), codewords);
        }
    }
    EXPECT_EQ(cornersUsed, (std::set<int>{1, 2, 3, 4}));
}

// Codewords to the whole module matrix (regions and their borders drawn) and back, for every size of
// the rectangular extension.
TEST(DataMatrixPlacementTest, RectangularExtensionRoundTripsThroughTheModuleMatrix) {
    std::mt19937 random(21471);
    for (const DmSymbolSize& size : kDmreSymbolSizes) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
        const test::PlacementWriter writer(size.mappingRows(), size.mappingColumns());
        ASSERT_EQ(writer.codewordCount(), size.totalCodewords());
        EXPECT_EQ(writer.freeModules(), 0);
        for (int round = 0; round < 3; ++round) {
            std::vector<std::uint8_t> codewords(size.totalCodewords());
            for (std::uint8_t& c : codewords)
                c = static_cast<std::uint8_t>(random());
            if (round == 1)
                std::fill(codewords.begin(), codewords.end(), 0xFF);
            const ModuleMatrix symbol = test::symbolFromMapping(size, writer.write(codewords));
            ASSERT_EQ(symbol.rows(), size.rows);
            ASSERT_EQ(symbol.columns(), size.columns);
            EXPECT_EQ(readAll(extractMappingMatrix(size, symbol)), codewords);
        }
    }
}

TEST(DataMatrixPlacementTest, ColumnWrapPastTheBottomGoesOnAtTheTop) {
    // 24 x 36 (26x40): the shapes of codewords 22 and 44 reach left of column 0, and their wrapped rows
    // pass row 23. Codeword 22 keeps its modules 5 and 6 at the top of the last two columns, codeword 44
    // its modules 0, 2 and 5 in rows 1 to 3 of the last column; no other codeword takes those five.
    MappingMatrix mapping(24, 36);
    mapping.set(0, 34, 1);
    mapping.set(0, 35, 1);
    mapping.set(1, 35, 1);
    mapping.set(2, 35, 1);
    mapping.set(3, 35, 1);
    std::vector<std::uint8_t> expected(108, 0);
    expected[22] = 0x06;
    expected[44] = 0xA4;
    EXPECT_EQ(readAll(mapping), expected);
}

TEST(DataMatrixPlacementTest, FirstCodewordOfTheSmallestSymbolWrapsToTheRightEdge) {
    // 8 x 8 mapping matrix: the first shape is anchored at row 4, column 0; its four modules left of
    // column 0 wrap to columns 6 and 7.
    const char* rows[8] = {
        "........", "........", "......##", "#.....##", "#.....##", "........", "........", "........",
    };
    MappingMatrix mapping(8, 8);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c)
            mapping.set(r, c, rows[r][c] == '#' ? 1 : 0);
    }
    const std::vector<std::uint8_t> codewords = readAll(mapping);
    ASSERT_EQ(codewords.size(), 8u);
    EXPECT_EQ(codewords[0], 0xFF);
    for (std::size_t i = 1; i < codewords.size(); ++i)
        EXPECT_EQ(codewords[i], 0) << i;
}

TEST(DataMatrixPlacementTest, ReadsNothingFromAMatrixTooSmallForAShape) {
    EXPECT_TRUE(readAll(MappingMatrix(5, 8)).empty());
    EXPECT_TRUE(readAll(MappingMatrix()).empty());
}

}  // namespace
}  // namespace plexore::datamatrix
