/*
 * Tests the way from a module matrix to its text, and the table of symbol sizes that way depends
 * on. The helpers go in the opposite direction: they turn text into codewords, damage chosen
 * positions, place the sequence and draw the symbol, which decodeModules then hands to the
 * decoder. Other tests call the stages one by one, in the order extractMappingMatrix,
 * readCodewordPlacement, splitIntoBlocks, correctBlocks, so that block layouts and correction
 * counts can be checked beside the final status. Random input comes from generators with fixed
 * seeds, so a failure repeats.
 */
#include "datamatrix/symbol_codewords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "datamatrix/blocks.h"
#include "datamatrix/dm_test_symbols.h"
#include "datamatrix/dmre_zint_symbols.h"
#include "datamatrix/mapping_matrix.h"
#include "datamatrix/placement.h"
#include "datamatrix/symbol_sizes.h"
#include "support/rs_encoder.h"

namespace plexore::datamatrix {
namespace {

// One codeword per character, its ASCII value plus one: 'H' (72) becomes 73. Digits are not packed
// in pairs, so a text needs as many data codewords as it has characters. Meant for characters 0 to
// 127; a byte of 255 would wrap to codeword 0.
std::vector<std::uint8_t> asciiCodewords(const std::string& text) {
    std::vector<std::uint8_t> codewords;
    for (unsigned char c : text)
        codewords.push_back(static_cast<std::uint8_t>(c + 1));
    return codewords;
}

// Columns come before rows, as in findSymbolSize. A function that returns a value cannot use
// ASSERT_NE, so a missing size is recorded as a failure and the first table entry stands in, which
// keeps the reference valid while the test runs on.
const DmSymbolSize& sizeOf(int columns, int rows) {
    const DmSymbolSize* size = findSymbolSize(columns, rows);
    EXPECT_NE(size, nullptr);
    return size != nullptr ? *size : kDmSymbolSizes[0];
}

// The codeword stages read the detection; the corners play no part in them.
SymbolCodewordsResult decodeModules(int columns, int rows, ModuleMatrix matrix, bool extendedReach = false) {
    // DmDetection takes rows first, the reverse of this helper's parameters. Nothing here compares
    // them with the matrix, so a test can pass dimensions that contradict it.
    return decodeSymbolCodewords(DmDetection{rows, columns, std::move(matrix), {}},
                                 DecoderOptions{extendedReach});
}

// The entries of damaged index the whole sequence, data codewords first and check codewords after
// them, and must be below totalCodewords(). For 10x10, 0 to 2 are data and 3 to 7 are check
// codewords. List each position once, since a second XOR on the same codeword could undo the
// first.
ModuleMatrix symbolWithErrors(const DmSymbolSize& size, const std::vector<std::uint8_t>& data,
                              const std::vector<int>& damaged) {
    std::vector<std::uint8_t> sequence = test::encodeCodewords(size, data);
    // Varied error values: equal values on neighbouring codewords can form a pattern the code repairs
    // even beyond its capacity.
    static const std::uint8_t kErrors[] = {0x5A, 0x33, 0x0F, 0xC4, 0x81, 0x27, 0xEE};
    // No error value is zero, so each XOR really changes its codeword and the number of errors
    // equals damaged.size().
    for (std::size_t i = 0; i < damaged.size(); ++i)
        sequence[damaged[i]] ^= kErrors[i % 7];
    const test::PlacementWriter writer(size.mappingRows(), size.mappingColumns());
    return test::symbolFromMapping(size, writer.write(sequence));
}

// Checks that the fields of one entry fit together. For 26x40 with a 24 x 36 mapping matrix, 864
// modules make 108 codewords; the integer division tolerates up to seven modules left over. The
// last check matters because every block gets the same number of check codewords: 620 over 10
// blocks is 62 each.
void expectConsistent(const DmSymbolSize& size) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
    EXPECT_EQ(size.rows, size.regionsDown * (size.regionDataRows + 2));
    EXPECT_EQ(size.columns, size.regionsAcross * (size.regionDataColumns + 2));
    EXPECT_EQ(size.mappingRows() * size.mappingColumns() / 8, size.totalCodewords());
    EXPECT_EQ(size.checkCodewords % size.blocks, 0);
}

TEST(DataMatrixSymbolSizesTest, TableIsConsistent) {
    for (const DmSymbolSize& size : kDmSymbolSizes) {
        expectConsistent(size);
        // Comparing addresses demands the table entry itself, not an equal copy, and also exposes
        // two entries with the same dimensions. The lookup with the extension enabled must still
        // find the same entry.
        EXPECT_EQ(findSymbolSize(size.columns, size.rows), &size);
        EXPECT_EQ(findSymbolSize(size.columns, size.rows, true), &size);
    }
    EXPECT_EQ(findSymbolSize(22, 20), nullptr);
    EXPECT_EQ(findSymbolSize(18, 8)->dataCodewords, 5);
    EXPECT_EQ(findSymbolSize(8, 18), nullptr);  // rectangles are wider than high
}

TEST(DataMatrixSymbolSizesTest, RectangularExtensionOnlyWhenAskedFor) {
    for (const DmSymbolSize& size : kDmreSymbolSizes) {
        expectConsistent(size);
        EXPECT_EQ(size.regionsDown, 1);
        EXPECT_LT(size.rows, size.columns);
        // Without the flag an extension size has to stay unknown, otherwise the default reach of
        // the decoder would silently grow. Swapped dimensions are refused even with the flag.
        EXPECT_EQ(findSymbolSize(size.columns, size.rows), nullptr) << size.rows << "x" << size.columns;
        EXPECT_EQ(findSymbolSize(size.columns, size.rows, true), &size) << size.rows << "x" << size.columns;
        EXPECT_EQ(findSymbolSize(size.rows, size.columns, true), nullptr) << size.rows << "x" << size.columns;
    }
    EXPECT_EQ(findSymbolSize(64, 26, true)->dataCodewords, 118);
    EXPECT_EQ(findSymbolSize(64, 26, true)->blocks, 1);
    EXPECT_EQ(findSymbolSize(48, 8, true)->checkCodewords, 15);
}

// Random modules make a row or column that is lost, doubled or shifted at a region border show up
// as a difference, which a uniform matrix would hide.
TEST(DataMatrixSymbolCodewordsTest, MappingMatrixDropsEveryRegionBorder) {
    std::mt19937 random(5);
    for (const DmSymbolSize& size : test::everySymbolSize()) {
        MappingMatrix mapping(size.mappingRows(), size.mappingColumns());
        for (int r = 0; r < mapping.rows(); ++r) {
            for (int c = 0; c < mapping.columns(); ++c)
                mapping.set(r, c, static_cast<std::uint8_t>(random() & 1));
        }
        const MappingMatrix extracted = extractMappingMatrix(size, test::symbolFromMapping(size, mapping));
        EXPECT_EQ(extracted.modules(), mapping.modules()) << size.rows << "x" << size.columns;
    }
}

TEST(DataMatrixSymbolCodewordsTest, DecodesSymbolsOfSeveralSizes) {
    const std::string message = "Plexore 0123456789";
    // Pairs of columns and rows, in that order.
    const int sizes[][2] = {{10, 10}, {18, 8},  {32, 8},  {26, 12},  {48, 16},
                            {26, 26}, {52, 52}, {64, 64}, {120, 120}};
    for (const auto& cr : sizes) {
        const DmSymbolSize& size = sizeOf(cr[0], cr[1]);
        // Cuts the message to the capacity of the symbol, at one codeword per character: 10x10
        // holds 3 data codewords and gets "Ple", 18 columns by 8 rows holds 5 and gets "Plexo".
        const std::string text = message.substr(0, std::min<std::size_t>(message.size(), size.dataCodewords));
        const SymbolCodewordsResult result =
            decodeModules(size.columns, size.rows, test::encodeSymbol(size, asciiCodewords(text)));
        EXPECT_EQ(result.status, DmCodewordStatus::Ok) << cr[0] << "x" << cr[1];
        EXPECT_EQ(result.text, text) << cr[0] << "x" << cr[1];
    }
}

// Symbols of another encoder: each of the 18 extension sizes reads without a single correction, and
// not at all without the extended reach.
TEST(DataMatrixSymbolCodewordsTest, ReadsTheRectangularExtensionOfAnotherEncoder) {
    for (const test::ZintSymbol& symbol : test::zintDmreSymbols()) {
        SCOPED_TRACE(std::to_string(symbol.rows) + "x" + std::to_string(symbol.columns));
        const ModuleMatrix modules = test::modulesFromZint(symbol);
        ASSERT_EQ(modules.rows(), symbol.rows);
        // Dereferenced without a check, so each sample must have dimensions listed in the
        // extension table.
        const DmSymbolSize& size = *findSymbolSize(symbol.columns, symbol.rows, true);
        std::vector<std::uint8_t> sequence;
        // The stages run one by one because the final result shows only status and text: a
        // misplaced module that error correction repaired would go unnoticed there.
        // RsStatus::Clean with no corrections shows that the placement agrees with the other
        // encoder module for module.
        readCodewordPlacement(extractMappingMatrix(size, modules), sequence);
        ASSERT_EQ(static_cast<int>(sequence.size()), size.totalCodewords());
        std::vector<std::vector<std::uint8_t>> blocks = splitIntoBlocks(size, sequence);
        const BlockCorrection correction = correctBlocks(size, blocks);
        EXPECT_EQ(correction.status, RsStatus::Clean);
        EXPECT_EQ(correction.corrected, 0);
        const SymbolCodewordsResult result = decodeModules(symbol.columns, symbol.rows, modules, true);
        EXPECT_EQ(result.status, DmCodewordStatus::Ok);
        EXPECT_EQ(result.text, symbol.text);
        EXPECT_EQ(decodeModules(symbol.columns, symbol.rows, modules).status, DmCodewordStatus::UnknownSize);
    }
    // Guards the loop above, which would pass with an empty or shortened list of samples.
    EXPECT_EQ(test::zintDmreSymbols().size(), kDmreSymbolSizes.size());
}

// A word whose only nearby codeword differs from it before the block's first codeword: that error
// cannot be applied, so the block is refused, while real errors in a block are still corrected and
// reported against the block's check codewords.
TEST(DataMatrixSymbolCodewordsTest, AnErrorBeforeTheBlockIsRefused) {
    const DmSymbolSize& size = sizeOf(10, 10);  // one block of 3 data and 5 check codewords
    const int length = size.totalCodewords();
    const plexore::testing::RsEncoder encoder(8, 0x12D);
    // The message has the unshortened length, 255 - 5 = 250, so that the encoder also covers the
    // positions a 10x10 symbol leaves out and takes to be zero. The three real data codewords are
    // the last ones, at 247 to 249.
    std::vector<int> message(static_cast<std::size_t>(255 - size.checkCodewords), 0);
    message[100] = 0x5A;  // inside the shortening zone
    message[message.size() - 3] = 'P' + 1;
    message[message.size() - 2] = 'L' + 1;
    message[message.size() - 1] = 'E' + 1;
    const std::vector<int> full = encoder.encode(message, size.checkCodewords);
    // Keeps the last 8 of 255 codewords, 3 data and 5 check. The check codewords still account for
    // the value at position 100, so the nearest full codeword is one error away, but at a place
    // the block does not contain.
    const std::vector<std::uint8_t> visible(full.end() - length, full.end());
    std::vector<std::vector<std::uint8_t>> refused{visible};
    EXPECT_EQ(correctBlocks(size, refused).status, RsStatus::OutsideBlock);
    // A refused block must come back unchanged.
    EXPECT_EQ(refused[0], visible);

    // The same data with zeros in front gives check codewords that belong to the shortened block,
    // so the 8 codewords kept from it are valid by themselves.
    std::vector<int> clean(message.size(), 0);
    std::copy(message.end() - 3, message.end(), clean.end() - 3);
    const std::vector<int> good = encoder.encode(clean, size.checkCodewords);
    std::vector<std::vector<std::uint8_t>> damaged{
        std::vector<std::uint8_t>(good.end() - length, good.end())};
    // One data and one check codeword are hit. Two errors are the most that 5 check codewords can
    // repair, 5 / 2 rounded down.
    damaged[0][0] ^= 0x11;
    damaged[0][6] ^= 0x80;
    const BlockCorrection correction = correctBlocks(size, damaged);
    EXPECT_EQ(correction.status, RsStatus::Corrected);
    EXPECT_EQ(correction.corrected, 2);
    EXPECT_EQ(correction.mostInOneBlock, 2);
    EXPECT_EQ(correction.checkCodewords, 5);
    EXPECT_EQ(damaged[0], std::vector<std::uint8_t>(good.end() - length, good.end()));
}

TEST(DataMatrixSymbolCodewordsTest, LargestSymbolDeliversAllItsDataCodewords) {
    const DmSymbolSize& size = sizeOf(144, 144);
    std::vector<std::uint8_t> data(1558);
    std::string expected;
    for (int k = 0; k < 1558; ++k) {
        // Codewords 130 to 229 stand for the digit pairs 00 to 99, so 1558 codewords give 3116
        // characters. As 37 and 100 share no factor, any 100 successive codewords cover each pair
        // once: k = 1 gives pair 37, codeword 167 and the text "37".
        const int pair = (k * 37) % 100;
        data[k] = static_cast<std::uint8_t>(130 + pair);
        expected += static_cast<char>('0' + pair / 10);
        expected += static_cast<char>('0' + pair % 10);
    }
    // Up to 31 damaged codewords per block are repaired: damage 31 in block 0 (positions 0, 10, ...)
    // and 31 in block 9, which includes its last data codeword (position 1549) and check codewords.
    std::vector<int> damaged;
    for (int k = 0; k < 31; ++k)
        damaged.push_back(10 * k);
    // Position p belongs to block p % 10, so these are codewords 140 to 170 of block 9: 15 data
    // codewords up to position 1549, then 16 check codewords from 1559 on. Both blocks are thus
    // filled to their limit of 62 / 2 = 31 errors.
    for (int k = 140; k < 171; ++k)
        damaged.push_back(9 + 10 * k);
    const SymbolCodewordsResult result = decodeModules(144, 144, symbolWithErrors(size, data, damaged));
    ASSERT_EQ(result.status, DmCodewordStatus::Ok);
    EXPECT_EQ(result.text.size(), 3116u);
    EXPECT_EQ(result.text, expected);
}

TEST(DataMatrixSymbolCodewordsTest, BlocksOfTheLargestSymbolAreUneven) {
    const DmSymbolSize& size = sizeOf(144, 144);
    // 1558 data codewords do not divide by 10: eight blocks of 156 and two of 155 add up to 1248 +
    // 310. With 62 check codewords each, the lengths are 218 and 217, 2178 in total.
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(blockLength(size, b), b < 8 ? 218 : 217) << b;
        EXPECT_EQ(blockDataLength(size, b), b < 8 ? 156 : 155) << b;
    }
    EXPECT_EQ(blockCheckCodewords(size), 62);
    std::vector<std::uint8_t> sequence(2178);
    // Each codeword holds its own position, so a value found in a block tells where it came from.
    // Position 1558 reads as 22 after wrapping at 256.
    std::iota(sequence.begin(), sequence.end(), 0);  // positions mod 256
    const std::vector<std::vector<std::uint8_t>> blocks = splitIntoBlocks(size, sequence);
    ASSERT_EQ(blocks.size(), 10u);
    // Check codewords start at position 1558 with block 8: its codeword 155, then block 9's, then block 0's
    // 156.
    EXPECT_EQ(blocks[8][155], 1558 % 256);
    EXPECT_EQ(blocks[9][155], 1559 % 256);
    EXPECT_EQ(blocks[0][156], 1560 % 256);
    // The last codeword of the sequence: block 7, index 217, is position 7 + 10 * 217 = 2177.
    // Blocks 8 and 9 are one shorter and end at index 216.
    EXPECT_EQ(blocks[7][217], 2177 % 256);
    EXPECT_EQ(blocks[9][216], 2169 % 256);
    const std::vector<std::uint8_t> data = joinDataCodewords(size, blocks);
    EXPECT_EQ(data, std::vector<std::uint8_t>(sequence.begin(), sequence.begin() + 1558));

    // A contrast with equal blocks: 2 x 144 codewords, of which 102 in each are data.
    const DmSymbolSize& size52 = sizeOf(52, 52);
    EXPECT_EQ(blockLength(size52, 0), 144);
    EXPECT_EQ(blockLength(size52, 1), 144);
    EXPECT_EQ(blockDataLength(size52, 1), 102);
}

TEST(DataMatrixSymbolCodewordsTest, ReportsEachFailure) {
    const DmSymbolSize& small = sizeOf(10, 10);
    const std::vector<std::uint8_t> hello = asciiCodewords("Hi");
    // Columns come before rows here, while ModuleMatrix takes rows first, so 22, 20 goes with
    // ModuleMatrix(20, 22). A case expected to fail also expects empty text, so no partial message
    // may be handed out.
    struct Case {
        const char* name;
        int columns, rows;
        ModuleMatrix matrix;
        DmCodewordStatus expected;
        std::string text;
    };
    const Case cases[] = {
        {"TwoErrorsAreRepaired", 10, 10, symbolWithErrors(small, hello, {0, 7}), DmCodewordStatus::Ok, "Hi"},
        {"CheckCodewordErrorsAreRepaired", 10, 10, symbolWithErrors(small, hello, {5, 6}),
         DmCodewordStatus::Ok, "Hi"},
        {"FourErrorsAreTooMany", 10, 10, symbolWithErrors(small, hello, {0, 2, 4, 6}),
         DmCodewordStatus::BlockUncorrectable, ""},
        {"UnknownSize", 22, 20, ModuleMatrix(20, 22), DmCodewordStatus::UnknownSize, ""},
        {"MatrixOfOtherDimensions", 10, 10, ModuleMatrix(12, 12), DmCodewordStatus::UnknownSize, ""},
        {"RectangleGivenUpright", 8, 18, ModuleMatrix(18, 8), DmCodewordStatus::UnknownSize, ""},
        {"FunctionCodewordRejected", 10, 10, test::encodeSymbol(small, {66, 242, 67}),
         DmCodewordStatus::MessageRejected, ""},
        // Every codeword 0 is a valid Reed-Solomon block; codeword 0 is no data.
        {"AllLightDataAreaRejected", 10, 10,
         test::symbolFromMapping(small, MappingMatrix(small.mappingRows(), small.mappingColumns())),
         DmCodewordStatus::MessageRejected, ""},
    };
    for (const Case& c : cases) {
        // The matrix is passed by value, so the const case keeps its own copy.
        const SymbolCodewordsResult result = decodeModules(c.columns, c.rows, c.matrix);
        EXPECT_EQ(result.status, c.expected) << c.name;
        EXPECT_EQ(result.text, c.text) << c.name;
    }
}

// Four different stage failures share CodewordsFailed; only an uncorrectable block and a failed
// conversion keep a status of their own.
TEST(DataMatrixStatusTest, CodewordStageMapsToPipelineStatus) {
    struct Case {
        DmCodewordStatus stage;
        DmStatus pipeline;
    };
    const Case cases[] = {{DmCodewordStatus::Ok, DmStatus::Ok},
                          {DmCodewordStatus::BlockUncorrectable, DmStatus::Uncorrectable},
                          {DmCodewordStatus::UnknownSize, DmStatus::CodewordsFailed},
                          {DmCodewordStatus::CodewordBufferFailed, DmStatus::CodewordsFailed},
                          {DmCodewordStatus::BufferFailed, DmStatus::CodewordsFailed},
                          {DmCodewordStatus::MessageRejected, DmStatus::CodewordsFailed},
                          {DmCodewordStatus::ConversionFailed, DmStatus::ConversionFailed}};
    for (const Case& c : cases)
        EXPECT_EQ(toDmStatus(c.stage), c.pipeline) << toString(c.stage);
    // Pins the numeric values, so inserting or reordering enumerators ahead of these two fails
    // here.
    EXPECT_EQ(static_cast<int>(DmStatus::Uncorrectable), 5);
    EXPECT_EQ(static_cast<int>(DmStatus::CodewordsFailed), 6);
}

}  // namespace
}  // namespace plexore::datamatrix

namespace plexore::datamatrix {
namespace {

// The chance that a random word lies within t = check / 2 errors of some codeword of the shortened
// code: the words within t of the q^k codewords over all q^n words.
double randomAcceptanceEstimate(int length, int check) {
    // With q^k codewords among q^n words, the estimate is the sum over i of C(n, i) * (q - 1)^i /
    // q^check. For 8 codewords with 5 check, i runs from 0 to 2: (1 + 2040 + 1820700) / 256^5,
    // about 1.7 in a million.
    const double q = 256.0;
    double sum = 0.0;
    for (int i = 0; i <= check / 2; ++i) {
        // lgamma(n + 1) is the logarithm of n!. Adding logarithms lets the very large and very
        // small factors cancel before exp is taken.
        const double logBinomial =
            std::lgamma(length + 1.0) - std::lgamma(i + 1.0) - std::lgamma(length - i + 1.0);
        sum += std::exp(logBinomial + i * std::log(q - 1.0) - check * std::log(q));
    }
    return sum;
}

// Random blocks of every block shape of every size: what the decoder accepts is a codeword (checked
// afresh) and no correction lies outside the block; the acceptance rate stays near what the code's
// geometry allows. The small blocks are the ones a random pattern inside a true finder gets through.
TEST(DataMatrixBlockTest, RandomBlocksOfEverySizeAreRarelyAcceptedAndNeverOutsideTheBlock) {
    std::mt19937 random(2024);
    std::vector<const DmSymbolSize*> sizes;
    for (const DmSymbolSize& size : kDmSymbolSizes)
        sizes.push_back(&size);
    for (const DmSymbolSize& size : kDmreSymbolSizes)
        sizes.push_back(&size);
    for (const DmSymbolSize* size : sizes) {
        const int check = blockCheckCodewords(*size);
        const int length = blockLength(*size, 0);
        // Fewer trials also loosen the limit at the end: its fixed part is 2 / 2000 = 0.1 % for
        // short blocks and 2 / 200 = 1 % for long ones.
        const int trials = length <= 60 ? 2000 : 200;
        int accepted = 0;
        for (int trial = 0; trial < trials; ++trial) {
            std::vector<std::vector<std::uint8_t>> blocks(1, std::vector<std::uint8_t>(length));
            for (std::uint8_t& c : blocks[0])
                c = static_cast<std::uint8_t>(random() & 0xFF);
            // Describes the single random block as a whole symbol, because correctBlocks takes its
            // block layout from the size. For 144x144, 10 blocks with 620 check codewords become
            // one block with 62 check and 156 data codewords. Rows, columns and regions keep their
            // old values and no longer match.
            DmSymbolSize one = *size;
            one.blocks = 1;
            one.checkCodewords = check;
            one.dataCodewords = length - check;
            const BlockCorrection correction = correctBlocks(one, blocks);
            if (correction.status != RsStatus::Corrected && correction.status != RsStatus::Clean)
                continue;
            ++accepted;
            // The first call has already repaired the block in place, so a second run on the
            // result must find nothing left to correct. The copy keeps that run away from the
            // block under test.
            std::vector<std::vector<std::uint8_t>> again = blocks;
            EXPECT_EQ(correctBlocks(one, again).status, RsStatus::Clean)
                << size->rows << "x" << size->columns;
            // More corrections than half the check codewords would exceed what the code can repair
            // with certainty.
            EXPECT_LE(correction.corrected, check / 2);
        }
        const double rate = static_cast<double>(accepted) / trials;
        const double estimate = randomAcceptanceEstimate(length, check);
        // Reported with the test's properties (--gtest_output=xml) and in the failure message.
        char report[96];
        std::snprintf(report, sizeof report, "block %d (%d check): %.2f %% accepted, estimate %.2f %%",
                      length, check, 100.0 * rate, 100.0 * estimate);
        RecordProperty(std::to_string(size->rows) + "x" + std::to_string(size->columns), report);
        // Two in the trials at most beyond the estimate: errors before the block, once taken, were ~4 in
        // 2000.
        EXPECT_LE(rate, 1.5 * estimate + 2.0 / trials) << size->rows << "x" << size->columns << " " << report;
    }
}

}  // namespace
}  // namespace plexore::datamatrix
