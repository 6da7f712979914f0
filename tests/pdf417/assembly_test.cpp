#include "pdf417/assembly.h"

#include <gtest/gtest.h>

#include <string>

#include "imaging/scan_image.h"
#include "pdf417/codeword_patterns_table.h"
#include "pdf417/rs929_test_encoder.h"

namespace plexore::pdf417 {
namespace {

// Places a sequence of rows * columns codewords into the data columns of a matrix.
CodewordMatrix matrixOf(const std::vector<std::int32_t>& sequence, int columns) {
    CodewordMatrix m{};
    m.clear();
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        m.cells[i / columns][1 + i % columns] = sequence[i];
    }
    return m;
}

// Data (descriptor first) padded with text latches to fill rows * columns - k, then k check codewords.
std::vector<std::int32_t> encode(std::vector<std::int32_t> data, int rows, int columns, int k) {
    const int dataCount = rows * columns - k;
    data.insert(data.begin(), dataCount);
    while (static_cast<int>(data.size()) < dataCount) {
        data.push_back(900);
    }
    return testing::rsEncode929(data, k);
}

struct Result {
    int value;
    std::string text;
};

Result assemble(const CodewordMatrix& m, int rows, int columns, const PatternStore& store = PatternStore{}) {
    pdf417::HighLevelDecoder decoder;
    std::vector<std::int32_t> sequence;
    char text[kTextCapacity] = "untouched";
    const int value = assembleAndCorrect(m, rows, columns, store, decoder, sequence, text, kTextCapacity);
    return {value, text};
}

TEST(AssembleAndCorrect, ReadsAndCorrectsTheDataColumns) {
    const auto clean = encode({1, 811}, 4, 3, 4);  // "AB", then a latch to Lower and "b"
    CodewordMatrix m = matrixOf(clean, 3);
    m.cells[0][0] = 500;  // row indicators are not part of the sequence
    m.cells[2][4] = 603;  // the right indicator of row 2 declares level 1: 4 check codewords
    Result r = assemble(m, 4, 3);
    EXPECT_EQ(r.value, 0);
    EXPECT_EQ(r.text, "ABb");

    m.cells[1][2] = 77;  // one wrong codeword
    m.cells[3][3] = -1;  // one unread codeword, taken as 0
    r = assemble(m, 4, 3);
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(r.text, "ABb");
}

struct Sighting {
    int row;
    int column;
    std::int32_t value;
};

// For every sighting, two scan lines filed under its row: one read another codeword in its column,
// the next its value (3 pixels per module).
PatternStore storeSeeing(const std::vector<Sighting>& sightings) {
    PatternStore store;
    store.allocate();
    int n = 0;
    for (const Sighting& s : sightings) {
        for (const std::int32_t value : {(s.value + 1) % kCodewordCount, s.value}) {
            const CodewordPattern& pattern = kCodewordPatterns[(s.row % 3) * kCodewordCount + value];
            for (int e = 0; e < kPatternElements; ++e) {
                store.at(n, s.column)[e] = static_cast<std::uint8_t>(3 * pattern[e]);
            }
            store.stored[n] = 1u << s.column;
            store.lineRow[n] = s.row;
            ++n;
        }
    }
    store.lineCount = n;
    return store;
}

// The classic correction takes unread cells as zeros. Where the symbol's codeword there is 0 the
// correction leaves the cell alone, yet it was not read: it still takes a check codeword. A
// correction that needs every check codeword (one wrong codeword at level 0, two at level 1) stands
// only when a scan line of the row read the corrected value and no cell is unread; with one check
// codeword to spare it needs none. Codeword 0 ("AA") sits at index 1, the wrong codewords at
// indexes 5 and 7.
TEST(AssembleAndCorrect, CorrectionsUsingEveryCheckCodewordNeedAScanLineThatAgrees) {
    const struct {
        const char* name;
        int rows;
        int k;
        int unread;  // 1: the cell holding 0 unread, 2: also index 4
        int wrong;
        int seen;  // how many of the wrong codewords' true values a scan line read
        int value;
    } cases[] = {
        {"LevelZeroUnreadZero", 3, 2, 1, 0, 0, 0},
        {"LevelZeroTwoUnread", 3, 2, 2, 0, 0, -1},
        {"LevelZeroUnreadZeroAndErrorSeen", 3, 2, 1, 1, 1, -1},
        {"LevelZeroErrorSeen", 3, 2, 0, 1, 1, 1},
        {"LevelZeroErrorUnseen", 3, 2, 0, 1, 0, -1},
        {"LevelOneTwoUnread", 4, 4, 2, 0, 0, 1},
        {"LevelOneUnreadZeroAndError", 4, 4, 1, 1, 0, 1},
        {"LevelOneTwoErrorsSeen", 4, 4, 0, 2, 2, 2},
        {"LevelOneTwoErrorsOneSeen", 4, 4, 0, 2, 1, -1},
        {"LevelOneTwoUnreadAndErrorSeen", 4, 4, 2, 1, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clean = encode({0, 1, 811}, c.rows, 3, c.k);
        ASSERT_EQ(clean[1], 0);
        const Result truth = assemble(matrixOf(clean, 3), c.rows, 3);
        ASSERT_EQ(truth.value, 0);
        CodewordMatrix m = matrixOf(clean, 3);
        if (c.unread >= 1) {
            m.cells[0][2] = -1;
        }
        if (c.unread >= 2) {
            m.cells[1][2] = -1;
        }
        if (c.wrong >= 1) {
            m.cells[1][3] = (clean[5] + 77) % 929;
        }
        if (c.wrong >= 2) {
            m.cells[2][2] = (clean[7] + 77) % 929;
        }
        const std::vector<Sighting> sightings{{1, 3, clean[5]}, {2, 2, clean[7]}};
        const PatternStore store =
            storeSeeing(std::vector<Sighting>(sightings.begin(), sightings.begin() + c.seen));
        const Result r = assemble(m, c.rows, 3, store);
        EXPECT_EQ(r.value, c.value);
        if (c.value >= 0) {
            EXPECT_EQ(r.text, truth.text);
        }
    }
}

TEST(AssembleAndCorrect, MoreThanFiveCorrectionsFail) {
    const auto clean = encode({1, 2, 3}, 6, 5, 16);
    CodewordMatrix m = matrixOf(clean, 5);
    for (int c = 1; c <= 5; ++c) {
        m.cells[2][c] = (m.cells[2][c] + 1) % 929;
    }
    EXPECT_EQ(assemble(m, 6, 5).value, 5);
    m.cells[4][1] = (m.cells[4][1] + 1) % 929;
    EXPECT_EQ(assemble(m, 6, 5).value, -1);
}

TEST(AssembleAndCorrect, DescriptorLeavingFewerThanTwoCheckCodewordsFails) {
    // A descriptor equal to n would leave nothing to check: the text is not trusted.
    std::vector<std::int32_t> sequence{9, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(assemble(matrixOf(sequence, 3), 3, 3).value, -1);
    sequence[0] = 8;
    EXPECT_EQ(assemble(matrixOf(sequence, 3), 3, 3).value, -1);
}

// The corrected descriptor leaves 2^(level + 1) check codewords, the level the row indicators
// declare (where most of them agree), and the sequence is a codeword with that many.
TEST(AssembleAndCorrect, LengthDescriptorMustFitTheCheckCodewords) {
    const auto clean = encode({1, 811}, 4, 3, 4);  // level 1
    auto withIndicators = [](CodewordMatrix m, std::initializer_list<std::pair<int, int>> levels) {
        int row = 1;  // rows carrying the level: 1 (left), 2 (right), 4 (left), 5 (right)
        for (const auto& [level, repeat] : levels) {
            for (int i = 0; i < repeat; ++i, row += row % 3 == 1 ? 1 : 2) {
                m.cells[row][row % 3 == 1 ? 0 : 4] = 30 * (row / 3) + 3 * level + (4 - 1) % 3;
            }
        }
        return m;
    };
    auto descriptorOff = [&](int by) {
        auto s = clean;
        s[0] += by;
        return matrixOf(s, 3);
    };
    auto eight = testing::rsEncode929({8, 1, 811, 900}, 8);
    eight[0] = 4;
    const CodewordMatrix misreadEight = matrixOf(eight, 3);
    const struct {
        const char* name;
        CodewordMatrix matrix;
        int value;
    } cases[] = {
        {"IndicatorsAgree", withIndicators(matrixOf(clean, 3), {{1, 3}}), 0},
        {"MostIndicatorsAgree", withIndicators(matrixOf(clean, 3), {{1, 2}, {2, 1}}), 0},
        {"IndicatorsWithoutAMajority", withIndicators(matrixOf(clean, 3), {{2, 1}, {1, 1}}), 0},
        {"IndicatorsDeclareAnotherLevel", withIndicators(matrixOf(clean, 3), {{2, 2}, {1, 1}}), -4},
        {"ThreeCheckCodewords", matrixOf(encode({1, 811}, 4, 3, 3), 3), -4},
        // Read as claiming 2 check codewords, corrected back: the sequence also fits all 4.
        {"DescriptorCorrectedWithFewerCheckCodewords", descriptorOff(2), 1},
        // Read as claiming 8, corrected to claim 4: the correction leant on 4 data codewords.
        {"DescriptorCorrectedToFewerCheckCodewords", misreadEight, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = assemble(c.matrix, 4, 3);
        EXPECT_EQ(r.value, c.value);
        if (c.value >= 0) {
            EXPECT_EQ(r.text, "ABb");
        }
    }
}

TEST(AssembleAndCorrect, HighLevelFailureGivesMinusTwo) {
    const auto clean = encode({902, 200, 900, 1}, 3, 3, 2);  // data after a malformed numeric group
    EXPECT_EQ(assemble(matrixOf(clean, 3), 3, 3).value, -2);
}

TEST(AssembleAndCorrect, TextMustFitTheCallersBuffer) {
    // 235 numeric segments of 17 characters, then "ABAB": 3999 characters fit; one more does not.
    for (const int extra : {0, 1}) {
        std::vector<std::int32_t> data;
        for (int i = 0; i < 235; ++i) {
            data.push_back(902);
            data.push_back(123);
        }
        data.insert(data.end(), {900, 1, 1});
        if (extra == 1) {
            data.push_back(29);  // one more "A"
        }
        const auto clean = encode(data, 16, 30, 2);
        const Result r = assemble(matrixOf(clean, 30), 16, 30);
        if (extra == 0) {
            EXPECT_EQ(r.value, 0);
            EXPECT_EQ(r.text.size(), 3999u);
            EXPECT_EQ(r.text.substr(r.text.size() - 21), "Number $$$ 23$$$\rABAB");
        } else {
            EXPECT_EQ(r.value, -2);
        }
    }
}

Result correct(const CodewordMatrix& m, int rows, int columns, int level) {
    HighLevelDecoder decoder;
    std::vector<std::int32_t> sequence;
    char text[kTextCapacity] = "untouched";
    const int value = correctByLevel(m, rows, columns, level, decoder, sequence, text, kTextCapacity);
    return {value, text};
}

// Level 3 (16 check codewords, 2 held back): a row of five unread cells and four wrong codewords
// fit (2 * 4 + 5 = 13), where the classic correction stops at five; one more error does not.
TEST(CorrectByLevel, ErasedRowAndErrorsWithinTheLevelsBudget) {
    const auto clean = encode({1, 811}, 8, 5, 16);  // "ABb"
    CodewordMatrix m = matrixOf(clean, 5);
    for (int c = 1; c <= 5; ++c) {
        m.cells[0][c] = -1;  // the first row cut off, the length descriptor with it
    }
    for (const auto& [r, c] : {std::pair{2, 1}, {3, 4}, {5, 2}, {7, 5}}) {
        m.cells[r][c] = (m.cells[r][c] + 300) % 929;
    }
    Result r = correct(m, 8, 5, 3);
    EXPECT_EQ(r.value, 9);
    EXPECT_EQ(r.text, "ABb");
    EXPECT_EQ(assemble(m, 8, 5).value, -1);  // the classic correction
    m.cells[6][3] = (m.cells[6][3] + 1) % 929;
    EXPECT_EQ(correct(m, 8, 5, 3).value, -1);
}

// The level must be the symbol's: a lower one leaves a descriptor that does not end the data
// there, a higher one finds check codewords that are not there.
TEST(CorrectByLevel, ALevelOtherThanTheSymbolsFails) {
    const auto clean = encode({1, 811}, 8, 5, 16);
    const CodewordMatrix m = matrixOf(clean, 5);
    EXPECT_EQ(correct(m, 8, 5, 3).value, 0);
    EXPECT_EQ(correct(m, 8, 5, 2).value, -1);
    EXPECT_EQ(correct(m, 8, 5, 4).value, -1);
    EXPECT_EQ(correct(m, 8, 5, 9).value, -1);
    EXPECT_EQ(correct(m, 3, 5, 3).value, -1);  // no room for the data: 15 cells, 16 check codewords
}

// Two check codewords stay unused at every level: level 0 (two) takes only an intact sequence, level
// 1 (four) one error or two erasures.
TEST(CorrectByLevel, LevelsZeroAndOneKeepTwoCheckCodewords) {
    const auto zero = encode({1, 811}, 3, 3, 2);
    const auto one = encode({1, 811}, 4, 3, 4);
    const struct {
        const char* name;
        const std::vector<std::int32_t>& clean;
        int level;
        std::vector<int> erased;
        std::vector<int> wrong;
        int value;
    } cases[] = {
        {"LevelZeroIntact", zero, 0, {}, {}, 0},
        {"LevelZeroErasure", zero, 0, {4}, {}, -1},
        {"LevelZeroError", zero, 0, {}, {4}, -1},
        {"LevelOneError", one, 1, {}, {4}, 1},
        {"LevelOneTwoErasures", one, 1, {4, 7}, {}, 2},
        {"LevelOneThreeErasures", one, 1, {4, 7, 9}, {}, -1},
        {"LevelOneErrorAndErasure", one, 1, {7}, {4}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodewordMatrix m = matrixOf(c.clean, 3);
        for (const int i : c.erased) {
            m.cells[i / 3][1 + i % 3] = -1;
        }
        for (const int i : c.wrong) {
            m.cells[i / 3][1 + i % 3] = (c.clean[i] + 5) % 929;
        }
        const int rows = static_cast<int>(c.clean.size()) / 3;
        const Result r = correct(m, rows, 3, c.level);
        EXPECT_EQ(r.value, c.value);
        if (c.value >= 0) {
            EXPECT_EQ(r.text, "ABb");
        }
    }
}

}  // namespace
}  // namespace plexore::pdf417
