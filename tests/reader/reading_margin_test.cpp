#include "reader/reading_margin.h"

#include <gtest/gtest.h>

#include <vector>

namespace plexore {
namespace {

DecodedSymbol reading(std::vector<std::uint8_t> bytes, CorrectionUse data, CorrectionUse mode = {},
                      bool compact = false, int layers = 0) {
    DecodedSymbol symbol;
    symbol.status = 0;
    symbol.bytes = std::move(bytes);
    symbol.dataCorrection = data;
    symbol.modeCorrection = mode;
    symbol.symbol.compact = compact;
    symbol.symbol.layers = layers;
    return symbol;
}

TEST(ReadingMargin, SmallCodesPastHalfTheirBudgetNeedAnAgreeingReading) {
    struct Case {
        const char* name;
        SymbologyMode mode;
        DecodedSymbol symbol;
        bool needs;
    };
    const std::vector<Case> cases = {
        {"10x10, one of two", SymbologyMode::DataMatrix, reading({1}, {1, 5}), false},
        {"10x10, two of two", SymbologyMode::DataMatrix, reading({1}, {2, 5}), true},
        {"18x18, four of seven", SymbologyMode::DataMatrix, reading({1}, {4, 14}), true},
        {"8x48, four of seven: not small", SymbologyMode::DataMatrix, reading({1}, {4, 15}), false},
        {"compact 1 layer, two of three", SymbologyMode::Aztec, reading({1}, {2, 6}, {}, true, 1), true},
        {"full 2 layers, three of five", SymbologyMode::Aztec, reading({1}, {3, 10}, {}, false, 2), true},
        {"full 2 layers, two of five", SymbologyMode::Aztec, reading({1}, {2, 10}, {}, false, 2), false},
        {"compact 3 layers: not small", SymbologyMode::Aztec, reading({1}, {9, 20}, {}, true, 3), false},
        {"full 3 layers: not small", SymbologyMode::Aztec, reading({1}, {9, 20}, {}, false, 3), false},
        {"mode message, two of two", SymbologyMode::Aztec, reading({1}, {0, 40}, {2, 5}, true, 3), true},
        {"mode message, one of three", SymbologyMode::Aztec, reading({1}, {0, 40}, {1, 6}, false, 5), false},
        {"not judged for PDF417", SymbologyMode::Pdf417, reading({1}, {2, 2}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(needsAgreeingReading(c.mode, c.symbol), c.needs) << c.name;
    }
}

TEST(ReadingMargin, AHeldReadingStandsOnlyWithTheSameBytesFromOtherSamples) {
    ReadingMargin margin;
    const DecodedSymbol first = reading({'A', 'B'}, {2, 5});
    EXPECT_FALSE(margin.stands(SymbologyMode::DataMatrix, first));
    // The same bytes with the same corrections: the same samples once more, no second opinion.
    EXPECT_FALSE(margin.stands(SymbologyMode::DataMatrix, first));
    // Other bytes near the budget are held too, and do not confirm the first.
    EXPECT_FALSE(margin.stands(SymbologyMode::DataMatrix, reading({'X'}, {2, 5})));
    // A reading within half the budget stands alone, whatever came before.
    EXPECT_TRUE(margin.stands(SymbologyMode::DataMatrix, reading({'Y'}, {1, 5})));
    // An 18x18 block (seven correctable) read with four corrections, then the same bytes with five:
    // another sampling reached the same symbol.
    EXPECT_FALSE(margin.stands(SymbologyMode::DataMatrix, reading({'C'}, {4, 14})));
    EXPECT_TRUE(margin.stands(SymbologyMode::DataMatrix, reading({'C'}, {5, 14})));
}

TEST(ReadingMargin, CorrectionsBeyondCapacityNeverStand) {
    ReadingMargin margin;
    // A large code read with more errors than its check codewords place uniquely.
    const DecodedSymbol beyond = reading({'Z'}, {15, 28});
    EXPECT_TRUE(beyond.dataCorrection.beyondCapacity());
    EXPECT_FALSE(margin.stands(SymbologyMode::DataMatrix, beyond));
    EXPECT_FALSE(margin.stands(SymbologyMode::DataMatrix, reading({'Z'}, {16, 28})));
    // The Aztec mode message alike: four of ten words with six check words.
    EXPECT_FALSE(margin.stands(SymbologyMode::Aztec, reading({'Z'}, {0, 100}, {4, 6}, false, 8)));
    EXPECT_TRUE(margin.stands(SymbologyMode::DataMatrix, reading({'Z'}, {14, 28})));
}

}  // namespace
}  // namespace plexore
