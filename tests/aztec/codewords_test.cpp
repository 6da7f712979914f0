#include "aztec/codewords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "aztec/aztec_symbol_packer.h"
#include "aztec/mode_message.h"
#include "aztec/strips.h"
#include "imaging/scan_image.h"
#include "support/rs_encoder.h"

namespace plexore::aztec {
namespace {

using test::digit;
using test::packSymbols;
using test::sym;
using test::TextSymbol;

// The highest set bit of each value is bit `width`: bit 6 of 0x43, bit 12 of 0x1069. Any width
// other than 6, 8 or 10 gets the 12-bit value.
int fieldPolynomial(int width) {
    return width == 6 ? 0x43 : width == 8 ? 0x12D : width == 10 ? 0x409 : 0x1069;
}

// Lays codewords into a bit buffer the way the sampler delivers them: codeword 0 at the outer end,
// followed by `leftover` unused bits (set to 1) beyond the last whole codeword.
std::vector<std::uint8_t> bitsOf(const std::vector<std::int32_t>& codewords, int width, int leftover) {
    const int count = static_cast<int>(codewords.size());
    std::vector<std::uint8_t> bits(count * width + leftover, 1);
    // Two 6-bit codewords give top = 11, so codeword 0 fills bits 11 down to 6, highest bit first,
    // and codeword 1 bits 5 to 0. The leftover ones start at index 12, where a reader counting
    // from the buffer's end would wrongly pick them up.
    const int top = count * width - 1;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < width; ++k)
            bits[top - width * i - k] = (codewords[i] >> (width - 1 - k)) & 1;
    }
    return bits;
}

// n data codewords carrying `symbols` (in Upper after the fifth), stretched after the fifth symbol
// with latches that produce nothing and end in Upper (M/L U/L, or M/L P/L U/L for an odd count of
// five bits), so that the text ends in the last codeword and the padding after it is the encoder's ones.
std::vector<std::int32_t> dataCodewords(const std::vector<TextSymbol>& symbols, int width, int n) {
    for (int fillerBits = 0;; fillerBits += fillerBits == 0 ? 10 : 5) {
        std::vector<TextSymbol> filled = symbols;
        std::vector<TextSymbol> filler;
        if (fillerBits % 10 == 5)
            filler = {sym(29), sym(30), sym(31)};
        for (int k = static_cast<int>(filler.size()) * 5; k < fillerBits; k += 10)
            filler.insert(filler.end(), {sym(29), sym(29)});
        filled.insert(filled.begin() + 5, filler.begin(), filler.end());
        std::vector<std::int32_t> codewords = packSymbols(filled, width);
        if (static_cast<int>(codewords.size()) >= n) {
            EXPECT_EQ(static_cast<int>(codewords.size()), n) << "no filling gives exactly " << n;
            return codewords;
        }
    }
}

std::vector<TextSymbol> helloSymbols() {
    // "HELLO 12"
    return {sym(9), sym(6), sym(13), sym(13), sym(16), sym(1), sym(30), digit(3), digit(4)};
}

TEST(AztecCodewordsTest, AssemblesFromTheOuterEndMostSignificantBitFirst) {
    // 14 bits of 6-bit codewords: codeword 0 is bits 11..6, codeword 1 bits 5..0, bits 12-13 unused.
    const std::vector<std::uint8_t> bits{1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1};
    std::vector<std::int32_t> codewords(4, -1);
    ASSERT_EQ(assembleCodewords(bits.data(), 14, 6, codewords.data(), 4), 2);
    EXPECT_EQ(codewords[0], 0b110001);
    EXPECT_EQ(codewords[1], 0b000011);
    EXPECT_EQ(codewords[2], -1);

    std::mt19937 random(7);
    // 37 cells for 37 codewords is an exact fit, and width - 1 is the longest leftover that must
    // not count as another codeword.
    for (int width : {6, 8, 10}) {
        std::vector<std::int32_t> expected(37);
        for (std::int32_t& c : expected)
            c = static_cast<std::int32_t>(random() % (1u << width));
        const std::vector<std::uint8_t> laid = bitsOf(expected, width, width - 1);
        std::vector<std::int32_t> read(37);
        ASSERT_EQ(assembleCodewords(laid.data(), static_cast<int>(laid.size()), width, read.data(), 37), 37);
        EXPECT_EQ(read, expected) << "width " << width;
    }
}

TEST(AztecCodewordsTest, CountsCodewordsAndRefusesWhatDoesNotFit) {
    const std::vector<std::uint8_t> bits(kAztecBitCapacity + 1, 0);
    std::vector<std::int32_t> codewords(kAztecCodewordCapacity);
    struct Case {
        int bitCount, width, capacity, expected;
    };
    // The count rounds down: 10208 / 10 is 1020 with 8 bits over. Zero bits are a valid empty read
    // and give 0, while a bad length, width or capacity gives -1 rather than a shortened result.
    const Case cases[] = {
        {104, 6, 4000, 17},                  // compact, 1 layer: 2 bits left over
        {288, 6, 4000, 48},                  // full-range, 2 layers
        {1920, 8, 4000, 240},                // full-range, 8 layers
        {10208, 10, 4000, 1020},             // full-range, 22 layers
        {11040, 12, 4000, 920},              // full-range, 23 layers
        {19968, 12, 4000, 1664},             // full-range, 32 layers
        {kAztecBitCapacity, 6, 4000, 3800},  // the largest buffer
        {0, 8, 4000, 0},
        {kAztecBitCapacity + 1, 6, 4000, -1},  // beyond the sampler's buffer
        {-1, 6, 4000, -1},
        {100, 7, 4000, -1},  // no such width
        {100, 11, 4000, -1},
        {120, 6, 19, -1},  // 20 codewords do not fit 19 cells
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assembleCodewords(bits.data(), c.bitCount, c.width, codewords.data(), c.capacity),
                  c.expected)
            << c.bitCount << " bits of width " << c.width;
    }
}

TEST(AztecCodewordsTest, WidthFollowsTheLayerCount) {
    const int expected[] = {0,  6,  6,  8,  8,  8,  8,  8,  8,  10, 10, 10, 10, 10, 10, 10, 10,
                            10, 10, 10, 10, 10, 10, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 0};
    for (int layers = 0; layers <= 33; ++layers)
        EXPECT_EQ(aztecCodewordWidth(layers), expected[layers]) << layers;
    EXPECT_EQ(aztecCodewordWidth(-1), 0);
}

TEST(AztecCodewordsTest, SixBitShareRuleAllowsOneCorrectionInFive) {
    struct Case {
        int corrected, count;
        bool exceeds;
    };
    // The rows follow corrected * 5 > count: 9 of 48 gives 45 and passes, 10 gives 50 and fails.
    // Exactly a fifth, as in 1 of 5 or 3 of 15, is still allowed.
    const Case cases[] = {{9, 48, false}, {10, 48, true}, {1, 5, false}, {2, 9, true},
                          {0, 17, false}, {3, 15, false}, {4, 17, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(exceedsSixBitCorrectionShare(c.corrected, c.count), c.exceeds)
            << c.corrected << "/" << c.count;
    }
}

struct CorrectionCase {
    const char* name;
    int layers;
    int codewordCount;  // J
    int dataCount;      // n
    int errors;
    AztecStatus expected;
};

TEST(AztecCodewordsTest, CorrectsInjectedErrorsAndDecodesTheText) {
    const CorrectionCase cases[] = {
        {"SixBitNineErrorsInFortyEight", 2, 48, 20, 9, AztecStatus::Ok},
        {"SixBitTenErrorsBreakTheShareRule", 2, 48, 20, 10, AztecStatus::DataUncorrectable},
        {"SixBitBeyondCapacity", 2, 48, 20, 15, AztecStatus::DataUncorrectable},
        {"CompactOneLayerClean", 1, 17, 9, 0, AztecStatus::Ok},
        {"CompactOneLayerThreeErrors", 1, 17, 9, 3, AztecStatus::Ok},
        // Every check codeword of a small block spent: nothing confirms the correction.
        {"CompactOneLayerFourErrorsSpendAllEight", 1, 17, 9, 4, AztecStatus::DataUncorrectable},
        {"EightBitSmallBlockOneError", 3, 40, 36, 1, AztecStatus::Ok},
        {"EightBitSmallBlockTwoErrorsSpendAllFour", 3, 40, 36, 2, AztecStatus::DataUncorrectable},
        {"EightBitFifteenErrorsSpendAllThirty", 3, 40, 10, 15, AztecStatus::Ok},
        {"EightBitNoShareLimit", 5, 120, 40, 40, AztecStatus::Ok},
        {"EightBitBeyondCapacity", 5, 120, 40, 41, AztecStatus::DataUncorrectable},
        {"TenBitManyErrors", 12, 300, 100, 100, AztecStatus::Ok},
        {"TwelveBitManyErrors", 23, 920, 400, 260, AztecStatus::Ok},
        {"TwelveBitBeyondCapacity", 32, 1664, 1000, 333, AztecStatus::DataUncorrectable},
        {"NoCheckCodewords", 3, 30, 30, 0, AztecStatus::Ok},
    };
    std::mt19937 random(1234);
    for (const CorrectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = aztecCodewordWidth(c.layers);
        const testing::RsEncoder encoder(width, fieldPolynomial(width));
        std::vector<std::int32_t> block =
            encoder.encode(dataCodewords(helloSymbols(), width, c.dataCount), c.codewordCount - c.dataCount);
        std::vector<int> positions(c.codewordCount);
        for (int i = 0; i < c.codewordCount; ++i)
            positions[i] = i;
        std::shuffle(positions.begin(), positions.end(), random);
        for (int e = 0; e < c.errors; ++e) {
            block[positions[e]] ^= static_cast<std::int32_t>(1 + random() % ((1u << width) - 1));
        }
        const std::vector<std::uint8_t> bits = bitsOf(block, width, 2);
        std::vector<char> text(kTextCapacity, 'x');
        const AztecStatus status = correctAztecCodewords(bits.data(), static_cast<int>(bits.size()), c.layers,
                                                         c.dataCount, text.data());
        EXPECT_EQ(status, c.expected);
        if (c.expected == AztecStatus::Ok) {
            EXPECT_STREQ(text.data(), "HELLO 12");
        }
    }
}

TEST(AztecCodewordsTest, RefusesCodewordCountsTheSymbolCannotHave) {
    const int width = 8;
    const testing::RsEncoder encoder(width, fieldPolynomial(width));
    const std::vector<std::uint8_t> bits =
        bitsOf(encoder.encode(dataCodewords(helloSymbols(), width, 10), 10), width, 0);
    const int bitCount = static_cast<int>(bits.size());
    struct Case {
        int layers, dataCount;
    };
    // The block has 20 codewords, so 21 data codewords cannot fit; 0, 33 and 40 layers have no
    // codeword width.
    const Case cases[] = {{4, 21}, {4, 0}, {4, -3}, {0, 10}, {33, 10}, {40, 10}};
    for (const Case& c : cases) {
        std::vector<char> text(kTextCapacity, 'x');
        EXPECT_EQ(correctAztecCodewords(bits.data(), bitCount, c.layers, c.dataCount, text.data()),
                  AztecStatus::DataUncorrectable)
            << c.layers << " layers, " << c.dataCount << " data codewords";
        EXPECT_EQ(text[0], '\0');
    }
    // The same bits decode with the right counts, so the refusals above come from the counts and
    // not from a bad block.
    std::vector<char> text(kTextCapacity, 'x');
    EXPECT_EQ(correctAztecCodewords(bits.data(), bitCount, 4, 10, text.data()), AztecStatus::Ok);
    EXPECT_STREQ(text.data(), "HELLO 12");
}

// A block whose nearest codeword differs from it before the first codeword: that error cannot be
// written, so the block would come back as no codeword. It is uncorrectable, in every reading.
TEST(AztecCodewordsTest, AnErrorBeforeTheFirstCodewordIsRefused) {
    const int width = 8;
    const int dataCount = 10;
    const int checkCount = 10;
    const testing::RsEncoder encoder(width, fieldPolynomial(width));
    std::vector<std::int32_t> block =
        encoder.encode(dataCodewords(helloSymbols(), width, dataCount), checkCount);
    // A codeword of the full-length code with one symbol at full position 3 and one in the last data
    // codeword: added to the block it changes that data codeword behind a single invisible error.
    std::vector<std::int32_t> shadowMessage(static_cast<std::size_t>(255 - checkCount - 3), 0);
    shadowMessage.front() = 0x2A;
    shadowMessage.back() = 0x40;
    const std::vector<std::int32_t> shadow = encoder.encode(shadowMessage, checkCount);
    for (int i = 1; i <= checkCount + 1; ++i)
        block[block.size() - i] ^= shadow[shadow.size() - i];

    std::vector<std::int32_t> refused = block;
    EXPECT_EQ(correctCodewordBlock(refused.data(), dataCount + checkCount, dataCount, width), -1);
    EXPECT_EQ(refused, block);

    const std::vector<std::uint8_t> bits = bitsOf(block, width, 0);
    std::vector<char> text(kTextCapacity, 'x');
    EXPECT_EQ(correctAztecCodewords(bits.data(), static_cast<int>(bits.size()), 4, dataCount, text.data()),
              AztecStatus::DataUncorrectable);
}

TEST(AztecCodewordsTest, TextBeyond3999BytesFailsTheAttempt) {
    // 22 layers of Punct "\r\n" pairs: two bytes per five bits overflow the text buffer.
    std::vector<TextSymbol> symbols{sym(29), sym(30)};
    // The 1010 data codewords used below hold 10100 bits; less 10 for the two mode switches that
    // is 2018 pairs, or 4036 bytes. With 1000 they would give 3996 bytes and fit, so the count
    // cannot be lowered much.
    symbols.insert(symbols.end(), 2100, sym(2));
    const int width = 10;
    const testing::RsEncoder encoder(width, fieldPolynomial(width));
    const std::vector<std::int32_t> data = packSymbols(symbols, width);
    ASSERT_GE(data.size(), 1010u);
    const std::vector<std::uint8_t> bits =
        bitsOf(encoder.encode(std::vector<std::int32_t>(data.begin(), data.begin() + 1010), 10), width, 8);
    std::vector<char> text(kTextCapacity, 'x');
    EXPECT_EQ(correctAztecCodewords(bits.data(), static_cast<int>(bits.size()), 22, 1010, text.data()),
              AztecStatus::TextFailed);
    EXPECT_EQ(text[0], '\0');
}

// The chance that a random word of `length` symbols over GF(2^bits) lies within check / 2 errors of
// a codeword of the shortened code.
double randomAcceptanceEstimate(int bits, int length, int check) {
    const double q = static_cast<double>(1 << bits);
    double sum = 0.0;
    for (int i = 0; i <= check / 2; ++i) {
        const double logBinomial =
            std::lgamma(length + 1.0) - std::lgamma(i + 1.0) - std::lgamma(length - i + 1.0);
        sum += std::exp(logBinomial + i * std::log(q - 1.0) - check * std::log(q));
    }
    return sum;
}

// Acceptances within the code's capacity (2 e <= check) and beyond it: the decoder also takes some
// words further out, where the locator it finds splits; the extended recognition refuses those.
struct Acceptances {
    int within = 0;
    int beyond = 0;

    void count(int corrected, int check) { (2 * corrected <= check ? within : beyond) += 1; }
    std::string report(int length, int check, int trials, double estimate) const {
        char text[128];
        std::snprintf(text, sizeof text,
                      "%d codewords (%d check): %.2f %% within capacity (estimate %.2f %%), %.2f %% beyond",
                      length, check, 100.0 * within / trials, 100.0 * estimate, 100.0 * beyond / trials);
        return text;
    }
};

// Random codewords for the small shapes that occur (compact 1-4 layers and full-range 1-4 at a low, a
// middle and a high check share): whatever is accepted is a codeword corrected inside the block, and
// within the code's capacity at about the rate its geometry allows. Reported with the test's properties.
TEST(AztecCodewordsTest, RandomBlocksAreRarelyAcceptedAndNeverCorrectedOutsideTheBlock) {
    std::mt19937 random(99);
    for (const bool compact : {true, false}) {
        for (int layers = 1; layers <= 4; ++layers) {
            int bits = 0;
            for (int layer = 0; layer < layers; ++layer)
                bits += layerBitCount(layer, compact);
            const int width = aztecCodewordWidth(layers);
            const int count = bits / width;
            for (const double share : {0.1, 0.25, 0.5}) {
                const int check = std::max(2, static_cast<int>(share * count));
                const int trials = 1500;
                Acceptances accepted;
                for (int trial = 0; trial < trials; ++trial) {
                    std::vector<std::int32_t> block(static_cast<std::size_t>(count));
                    for (std::int32_t& c : block)
                        c = static_cast<std::int32_t>(random() % (1u << width));
                    const int corrected = correctCodewordBlock(block.data(), count, count - check, width);
                    if (corrected < 0)
                        continue;
                    accepted.count(corrected, check);
                    EXPECT_EQ(correctCodewordBlock(block.data(), count, count - check, width), 0);
                }
                const double rate = static_cast<double>(accepted.within) / trials;
                const double estimate = randomAcceptanceEstimate(width, count, check);
                const std::string report = accepted.report(count, check, trials, estimate);
                RecordProperty((compact ? "compact " : "full ") + std::to_string(layers) + " layers, " +
                                   std::to_string(check) + " check",
                               report);
                EXPECT_LE(rate, 1.5 * estimate + 2.0 / trials) << report;
            }
        }
    }
}

// The mode message: random rings are taken within the code's capacity at the rate its code allows,
// and report what they used of the budget.
TEST(AztecCodewordsTest, RandomModeMessagesAreTakenAtTheCodesRate) {
    std::mt19937 random(5);
    for (const bool compact : {true, false}) {
        const int words = compact ? kCompactModeWords : kFullRangeModeWords;
        const int check = compact ? 5 : 6;
        const int trials = 20000;
        Acceptances accepted;
        std::vector<std::uint8_t> ring(compact ? 28 : 44);
        for (int trial = 0; trial < trials; ++trial) {
            for (std::uint8_t& bit : ring)
                bit = static_cast<std::uint8_t>(random() & 1);
            ModeMessage message;
            if (decodeModeMessage(ring.data(), compact, message) != AztecStatus::Ok)
                continue;
            EXPECT_EQ(message.checkWords, check);
            accepted.count(message.corrected, check);
        }
        const double rate = static_cast<double>(accepted.within) / trials;
        const double estimate = randomAcceptanceEstimate(4, words, check);
        const std::string report = accepted.report(words, check, trials, estimate);
        RecordProperty(compact ? "compact mode message" : "full-range mode message", report);
        EXPECT_LE(rate, 1.5 * estimate + 2.0 / trials) << report;
    }
}

}  // namespace
}  // namespace plexore::aztec
