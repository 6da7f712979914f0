/*
 * Exercises the Reed-Solomon encoder and decoder against each other over fields of 1 to 12 bits.
 * Most tests follow one path: a random message is encoded, symbols are damaged by XOR, the word
 * goes through the decoder on a copy, and the result code, the data and the reported positions are
 * compared with what was put in. Refusals must give -1 and leave data and positions as they were.
 * Other tests check argument limits at creation, the lookup tables of the codec, its modular
 * reduction and the use of one codec from two threads. Random generators have fixed seeds, so a
 * failure can be repeated with the same standard library.
 */
#include "ecc/reed_solomon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "support/rs_encoder.h"

namespace plexore {
namespace {

using testing::RsEncoder;

// Real positions are zero or greater, so a negative value cannot be mistaken for one the decoder
// wrote.
constexpr int kUntouched = -7;  // sentinel in position arrays

// One code together with its block shape. The length includes the check symbols, so a message has
// length - parity symbols: the first entry of kConfigs has 10 - 6 = 4 of them.
struct CodeConfig {
    const char* name;
    int bits;
    int polynomial;
    int firstRoot;
    int rootStep;
    int length;  // block length in symbols
    int parity;
    bool word;  // word cells (m = 10, 12) instead of byte cells

    int fieldMax() const { return (1 << bits) - 1; }
    // Number of leading symbols of the full codeword that the shortened block leaves out. A 4-bit
    // code has 15 symbols in full, so a block of 10 has a pad count of 5.
    int padCount() const { return fieldMax() - length; }
    // The handle takes over the raw pointer and compares equal to nullptr when creation refuses
    // the arguments, which the callers test for.
    ReedSolomonHandle create() const {
        return ReedSolomonHandle(
            word ? rsCreateWord(bits, polynomial, firstRoot, rootStep, parity, padCount())
                 : rsCreateByte(bits, polynomial, firstRoot, rootStep, parity, padCount()));
    }
};

// The block shapes the decoders use, plus two codes with other roots to exercise the general path.
const CodeConfig kConfigs[] = {
    {"mode message, full range", 4, 0x13, 1, 1, 10, 6, false},
    {"mode message, compact", 4, 0x13, 1, 1, 7, 5, false},
    {"6-bit data", 6, 0x43, 1, 1, 40, 12, false},
    {"6-bit data, unshortened", 6, 0x43, 1, 1, 63, 30, false},
    {"8-bit, smallest square block", 8, 0x12D, 1, 1, 8, 5, false},
    {"8-bit, largest interleaved block", 8, 0x12D, 1, 1, 218, 62, false},
    {"8-bit, full block", 8, 0x12D, 1, 1, 255, 32, false},
    {"10-bit data", 10, 0x409, 1, 1, 600, 200, true},
    {"10-bit data, full block", 10, 0x409, 1, 1, 1023, 100, true},
    {"12-bit data (Aztec, 23 layers)", 12, 0x1069, 1, 1, 920, 300, true},
    {"12-bit data, largest Aztec block", 12, 0x1069, 1, 1, 1664, 120, true},
    {"4-bit, root step 2, first root 0", 4, 0x13, 0, 2, 15, 4, false},
    {"8-bit, root step 7, first root 3", 8, 0x12D, 3, 7, 100, 10, false},
};

// What one decoder call left behind. The result is the number of symbols placed, or -1 on refusal;
// the data is widened to int so that byte and word codecs can be compared in the same way.
struct DecodeOutcome {
    int result;
    std::vector<int> data;
    std::vector<int> positions;
};

// Decodes a copy in the cell type the configuration asks for, so the caller's word stays available
// for comparison. Symbols must fit the cell, and there may be no more erasures than position
// entries, since they are copied in without a check.
DecodeOutcome runDecode(const CodeConfig& config, const ReedSolomonCodec* codec,
                        const std::vector<int>& received, const std::vector<int>& erasures = {}) {
    // The position array serves both ways: erasures go in at the front, and found positions come
    // back in the same place. It keeps at least one entry even with zero check symbols, so the
    // decoder is still given a real array.
    DecodeOutcome outcome{0, received, std::vector<int>(std::max(config.parity, 1), kUntouched)};
    std::copy(erasures.begin(), erasures.end(), outcome.positions.begin());
    const int erasureCount = static_cast<int>(erasures.size());
    if (config.word) {
        std::vector<std::int32_t> cells(received.begin(), received.end());
        outcome.result = rsDecodeWord(codec, cells.data(), outcome.positions.data(), erasureCount);
        outcome.data.assign(cells.begin(), cells.end());
    } else {
        std::vector<std::uint8_t> cells(received.begin(), received.end());
        outcome.result = rsDecodeByte(codec, cells.data(), outcome.positions.data(), erasureCount);
        outcome.data.assign(cells.begin(), cells.end());
    }
    return outcome;
}

// The encoder must have been built from the same field and roots as the configuration, otherwise
// the result is not a codeword for its codec. Every field value, zero included, can occur in the
// message.
std::vector<int> randomCodeword(const CodeConfig& config, const RsEncoder& encoder, std::mt19937& random) {
    std::uniform_int_distribution<int> symbol(0, config.fieldMax());
    std::vector<int> message(static_cast<std::size_t>(config.length - config.parity));
    for (int& m : message) {
        m = symbol(random);
    }
    return encoder.encode(message, config.parity);
}

// Adds non-zero errors at `count` distinct random indices; returns the indices.
std::vector<int> addErrors(std::vector<int>& word, int count, int fieldMax, std::mt19937& random) {
    std::vector<int> indices(word.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<int>(i);
    }
    // Shuffling all indices and keeping the first few gives distinct positions without retries.
    // The count must not exceed the word length, or the resize would append zeros and repeat index
    // 0. The shuffled order is returned, so a caller may split the list into random groups.
    std::shuffle(indices.begin(), indices.end(), random);
    indices.resize(static_cast<std::size_t>(count));
    // Starting at 1 matters: XOR with zero would leave the symbol correct and the number of errors
    // would be too small. Values up to fieldMax keep the damaged symbol within the field.
    std::uniform_int_distribution<int> value(1, fieldMax);
    for (const int i : indices) {
        word[i] ^= value(random);
    }
    return indices;
}

// Takes a copy, because the tests compare positions as sets and do not depend on the order in
// which the decoder reports them.
std::vector<int> sorted(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    return values;
}

// Converts block indices into the numbering of the decoder, which counts from the start of the
// full codeword. With a pad count of 5, index 0 becomes 5 and index 9 becomes 14.
std::vector<int> fullPositions(const std::vector<int>& indices, int padCount) {
    std::vector<int> positions;
    for (const int i : indices) {
        positions.push_back(i + padCount);
    }
    return sorted(positions);
}

// An undamaged codeword must give 0 rather than a positive count, and no entry of the position
// array may be written.
TEST(ReedSolomonTest, EncoderProducesCodewordsTheDecoderAccepts) {
    std::mt19937 random(11);
    for (const CodeConfig& config : kConfigs) {
        const ReedSolomonHandle codec = config.create();
        ASSERT_NE(codec, nullptr) << config.name;
        const RsEncoder encoder(config.bits, config.polynomial, config.firstRoot, config.rootStep);
        const std::vector<int> codeword = randomCodeword(config, encoder, random);
        const DecodeOutcome outcome = runDecode(config, codec.get(), codeword);
        EXPECT_EQ(outcome.result, 0) << config.name;
        EXPECT_EQ(outcome.data, codeword) << config.name;
        EXPECT_EQ(outcome.positions, std::vector<int>(std::max(config.parity, 1), kUntouched)) << config.name;
    }
}

TEST(ReedSolomonTest, CorrectsUpToHalfTheParityAndReportsPositions) {
    std::mt19937 random(2024);
    for (const CodeConfig& config : kConfigs) {
        const ReedSolomonHandle codec = config.create();
        ASSERT_NE(codec, nullptr) << config.name;
        const RsEncoder encoder(config.bits, config.polynomial, config.firstRoot, config.rootStep);
        // The number of errors that can be corrected at unknown places, since each costs two check
        // symbols. An odd one is left over: 5 check symbols give t = 2.
        const int t = config.parity / 2;
        for (int trial = 0; trial < 30; ++trial) {
            // The remainder needs t to be at least 1, which holds because the smallest parity in
            // kConfigs is 4. For 62 check symbols t is 31, so the last twenty trials use 11 to 30
            // errors; for t = 2 they alternate between 1 and 2.
            const int errors = trial < 10 ? t : 1 + trial % t;  // capacity first, then fewer
            const std::vector<int> codeword = randomCodeword(config, encoder, random);
            std::vector<int> received = codeword;
            const std::vector<int> indices = addErrors(received, errors, config.fieldMax(), random);
            const DecodeOutcome outcome = runDecode(config, codec.get(), received);
            ASSERT_EQ(outcome.result, errors) << config.name << " trial " << trial;
            EXPECT_EQ(outcome.data, codeword) << config.name;
            const std::vector<int> reported(outcome.positions.begin(), outcome.positions.begin() + errors);
            EXPECT_EQ(sorted(reported), fullPositions(indices, config.padCount())) << config.name;
            // The array has exactly parity entries here, so the entry after the last reported one
            // exists only under this condition.
            if (errors < config.parity) {
                EXPECT_EQ(outcome.positions[errors], kUntouched);  // nothing written past the count
            }
        }
    }
}

// Expected share of t + 1 random errors accepted as another codeword: the words that lie within t
// symbols of some codeword of the full-length code and, with an odd number of check symbols (which
// leave room for a locator of degree t + 1), the ~1 / (t + 1)! of such locators that split into roots.
double miscorrectionEstimate(const CodeConfig& config) {
    // The sum counts the words within t symbols of a codeword and divides by the q^parity possible
    // syndromes. For 4 bits and 6 check symbols that is (1 + 225 + 23625 + 1535625) / 16^6, about
    // 0.093. With 5 check symbols the sum is about 0.023, and the odd term adds 1/3!, giving about
    // 0.19.
    const int t = config.parity / 2;
    const double q = config.fieldMax() + 1.0;
    double sum = 0.0;
    for (int i = 0; i <= t; ++i) {
        // Worked in logarithms through lgamma(n + 1) = ln n!, because powers such as 4096^300 are
        // beyond the range of a double. Only the final quotient is turned back with exp.
        const double logBinomial = std::lgamma(config.fieldMax() + 1.0) - std::lgamma(i + 1.0) -
                                   std::lgamma(config.fieldMax() - i + 1.0);
        sum += std::exp(logBinomial + i * std::log(q - 1.0) - config.parity * std::log(q));
    }
    if (config.parity % 2 == 1) {
        sum += std::exp(-std::lgamma(t + 2.0));
    }
    return sum;
}

// With t + 1 errors the decoder may refuse, or may land on a different codeword that happens to be
// near. Both are legitimate, so the test checks that each answer is consistent and that wrong
// codewords stay about as rare as theory predicts.
TEST(ReedSolomonTest, OneErrorBeyondCapacityIsRarelyAccepted) {
    std::mt19937 random(77);
    for (const CodeConfig& config : kConfigs) {
        const ReedSolomonHandle codec = config.create();
        const RsEncoder encoder(config.bits, config.polynomial, config.firstRoot, config.rootStep);
        const int errors = config.parity / 2 + 1;
        // The word configurations have blocks of 600 to 1664 symbols, so each trial costs far more
        // than one on a byte block.
        const int trials = config.word ? 60 : 400;
        int refused = 0;
        int wrong = 0;
        for (int trial = 0; trial < trials; ++trial) {
            const std::vector<int> codeword = randomCodeword(config, encoder, random);
            std::vector<int> received = codeword;
            addErrors(received, errors, config.fieldMax(), random);
            const DecodeOutcome outcome = runDecode(config, codec.get(), received);
            if (outcome.result == -1) {
                ++refused;
                EXPECT_EQ(outcome.data, received) << config.name;  // unchanged on refusal
                EXPECT_EQ(outcome.positions, std::vector<int>(config.parity, kUntouched)) << config.name;
            } else {
                // Zero would claim that the received word is a codeword. Two codewords differ in
                // at least parity + 1 symbols, and t + 1 changes are fewer than that.
                EXPECT_GT(outcome.result, 0) << config.name;
                // Only a codeword within the capacity may be taken: t + 1 errors are never "found".
                EXPECT_LE(2 * outcome.result, config.parity) << config.name;
                // Getting back to the original takes t + 1 changes, one more than the capacity
                // allows, so an accepted word is expected to be another codeword.
                wrong += outcome.data != codeword ? 1 : 0;
                // Whatever comes back as corrected is a codeword, every position inside the block.
                const std::vector<int> message(outcome.data.begin(), outcome.data.end() - config.parity);
                // The encoder keeps the message in front, so encoding it again reproduces the
                // whole word exactly when the check symbols fit the message.
                EXPECT_EQ(encoder.encode(message, config.parity), outcome.data) << config.name;
                EXPECT_TRUE(std::all_of(outcome.positions.begin(), outcome.positions.begin() + outcome.result,
                                        [&](int p) { return p >= config.padCount(); }))
                    << config.name;
            }
        }
        const double wrongRate = static_cast<double>(wrong) / trials;
        const double estimate = miscorrectionEstimate(config);
        // The factor and the constant leave room for chance in a small sample. With an estimate
        // near zero, one wrong word in 60 trials (0.017) passes and two (0.033) fail. For the
        // 4-bit code with 6 check symbols the limit is about 0.159, or 63 of 400 trials.
        EXPECT_LE(wrongRate, 1.5 * estimate + 0.02)
            << config.name << ", " << errors << " errors: refused " << 100.0 * refused / trials
            << " %, wrong codeword " << 100.0 * wrongRate << " % (estimate " << 100.0 * estimate << " %) of "
            << trials;
    }
}

// An erasure costs one check symbol and an error at an unknown place costs two. The first three
// cases use up all 28: 2 * 10 + 8, 0 + 28 and 2 * 13 + 2. The last needs only 3.
TEST(ReedSolomonTest, ErasuresAndErrorsTogether) {
    const CodeConfig config{"8-bit, 28 check symbols", 8, 0x12D, 1, 1, 44, 28, false};
    const ReedSolomonHandle codec = config.create();
    const RsEncoder encoder(8, 0x12D, 1, 1);
    std::mt19937 random(5);
    struct Case {
        int errors;
        int erasures;  // the first of them on a symbol that is actually correct
    };
    for (const Case c : {Case{10, 8}, Case{0, 28}, Case{13, 2}, Case{1, 1}}) {
        const std::vector<int> codeword = randomCodeword(config, encoder, random);
        std::vector<int> received = codeword;
        // The indices come back in random order, so the first c.errors of them serve as unknown
        // errors and the rest as erasures.
        const std::vector<int> wrong = addErrors(received, c.errors + c.erasures, config.fieldMax(), random);
        const std::vector<int> erasedIndices(wrong.begin() + c.errors, wrong.end());
        // Undoes the damage at one erased place, which needs at least one erasure in every case.
        // The decoder must accept an erasure whose correction is zero and still count it, so the
        // expected result remains errors + erasures.
        received[erasedIndices[0]] = codeword[erasedIndices[0]];
        // Erasures are passed in the numbering of the full codeword, as the reported positions
        // are: index 0 of this 44-symbol block is position 255 - 44 = 211.
        const std::vector<int> erasures = fullPositions(erasedIndices, config.padCount());
        const DecodeOutcome outcome = runDecode(config, codec.get(), received, erasures);
        EXPECT_EQ(outcome.result, c.errors + c.erasures) << c.errors << "+" << c.erasures;
        EXPECT_EQ(outcome.data, codeword);
        const std::vector<int> reported(outcome.positions.begin(),
                                        outcome.positions.begin() + outcome.result);
        EXPECT_EQ(sorted(reported), fullPositions(wrong, config.padCount()));
    }
}

// Every decoding refuses a pattern that needs an error in the shortening zone, whatever else it
// corrects, and leaves the data (and the positions) as they were; visible errors alone it corrects.
TEST(ReedSolomonTest, ErrorsInTheShorteningZoneAreRefused) {
    const CodeConfig configs[] = {{"6-bit data", 6, 0x43, 1, 1, 40, 12, false},
                                  {"10-bit data", 10, 0x409, 1, 1, 600, 200, true}};
    for (const CodeConfig& config : configs) {
        SCOPED_TRACE(config.name);
        const ReedSolomonHandle codec = config.create();
        const RsEncoder encoder(config.bits, config.polynomial, 1, 1);
        std::mt19937 random(11);
        const std::vector<int> codeword = randomCodeword(config, encoder, random);
        // The check symbols of one invisible error at full position 5, added to the codeword.
        const int messageLength = config.fieldMax() - config.parity - 5;
        std::vector<int> message(static_cast<std::size_t>(messageLength), 0);
        // The message is as long as the full one without its first 5 symbols, so its leading
        // symbol sits at full position 5. For the 6-bit code it has 63 - 12 - 5 = 46 symbols and
        // the pad count is 23, which puts position 5 inside the shortening zone.
        message[0] = 0x2A;
        const std::vector<int> shadow = encoder.encode(message, config.parity);
        std::vector<int> hidden = codeword;
        for (int i = 0; i < config.parity; ++i) {
            // The code is linear, so adding only the check symbols of the shadow word gives the
            // syndromes of a single error at position 5, although the block itself has no cell
            // there to correct.
            hidden[config.length - config.parity + i] ^= shadow[messageLength + i];
        }
        std::vector<int> hiddenAndVisible = hidden;
        // A second error at a place inside the block. The decoder could repair this one, but must
        // not do so while the other remains out of reach.
        hiddenAndVisible[7] ^= 0x11;
        std::vector<int> visible = codeword;
        visible[7] ^= 0x11;
        visible[20] ^= 0x05;

        // Runs the entry points that take no position array. The word is a copy and is returned
        // with the result, so a single comparison checks both the code and whether the data
        // changed.
        const auto decode = [&](std::vector<int> word) {
            int result = 0;
            if (config.word) {
                std::vector<std::int32_t> cells(word.begin(), word.end());
                result = rsDecodeWordWithinBlock(codec.get(), cells.data());
                word.assign(cells.begin(), cells.end());
            } else {
                std::vector<std::uint8_t> cells(word.begin(), word.end());
                result = rsDecodeByteWithinBlock(codec.get(), cells.data());
                word.assign(cells.begin(), cells.end());
            }
            return std::make_pair(result, word);
        };
        EXPECT_EQ(decode(hidden), std::make_pair(-1, hidden));
        EXPECT_EQ(decode(hiddenAndVisible), std::make_pair(-1, hiddenAndVisible));
        EXPECT_EQ(decode(visible), std::make_pair(2, codeword));
        EXPECT_EQ(decode(codeword), std::make_pair(0, codeword));
        // The general entry with a position array says why and writes no position.
        for (const std::vector<int>* word : {&hidden, &hiddenAndVisible}) {
            const DecodeOutcome outcome = runDecode(config, codec.get(), *word);
            EXPECT_EQ(outcome.result, -1);
            EXPECT_EQ(outcome.data, *word);
            EXPECT_EQ(outcome.positions, std::vector<int>(config.parity, kUntouched));
            // Both cell types are filled, but only the one matching the codec is decoded. For the
            // 10-bit code the byte copy loses high bits and is not used.
            std::vector<std::uint8_t> bytes(word->begin(), word->end());
            std::vector<std::int32_t> words(word->begin(), word->end());
            const RsOutcome typed = config.word ? rsCorrectWord(codec.get(), words.data(), nullptr, 0)
                                                : rsCorrectByte(codec.get(), bytes.data(), nullptr, 0);
            EXPECT_EQ(typed.status, RsStatus::OutsideBlock);
        }
    }
}

TEST(ReedSolomonTest, NonZeroSyndromesAreNeverReportedClean) {
    // A codeword of the code with roots alpha^2..alpha^4 has, for roots alpha^1..alpha^4, the syndromes
    // (s, 0, 0, 0): the locator search ends with the constant 1 and finds no root. That is a block with
    // errors that cannot be placed, not a clean one.
    const CodeConfig config{"4 check symbols", 8, 0x12D, 1, 1, 20, 4, false};
    const ReedSolomonHandle codec = config.create();
    // First root 2 with three check symbols gives the roots alpha^2 to alpha^4, so only the first
    // syndrome of the codec under test can differ from zero.
    const RsEncoder shifted(8, 0x12D, 2, 1);
    std::mt19937 random(9);
    for (int trial = 0; trial < 20; ++trial) {
        std::uniform_int_distribution<int> symbol(0, 255);
        // 17 message symbols and 3 check symbols fill the block of 20 that the codec expects.
        std::vector<int> message(17);
        for (int& m : message) {
            m = symbol(random);
        }
        const std::vector<int> received = shifted.encode(message, 3);
        const DecodeOutcome outcome = runDecode(config, codec.get(), received);
        const RsEncoder proper(8, 0x12D, 1, 1);
        const std::vector<int> head(received.begin(), received.end() - 4);
        // Encoding the first 16 symbols with the proper roots gives the same word only if the
        // first syndrome is zero too, about once in 256 words. Decoding it would then rightly give
        // 0, so the trial is skipped.
        if (proper.encode(head, 4) == received) {
            continue;  // the rare word that is a codeword of both codes
        }
        EXPECT_EQ(outcome.result, -1);
        EXPECT_EQ(outcome.data, received);
    }
}

// Without check symbols every word is a codeword, so the decoder has to return 0 and leave the
// data alone in both cell types.
TEST(ReedSolomonTest, NoCheckSymbolsMeansNothingToDo) {
    for (const bool word : {false, true}) {
        const CodeConfig config{"no check symbols", word ? 10 : 8, word ? 0x409 : 0x12D, 1, 1, 12, 0, word};
        const ReedSolomonHandle codec = config.create();
        ASSERT_NE(codec, nullptr);
        const std::vector<int> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 200};
        const DecodeOutcome outcome = runDecode(config, codec.get(), data);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.data, data);
    }
}

TEST(ReedSolomonTest, OneCodecServesTwoThreadsAtOnce) {
    const CodeConfig config{"8-bit, largest interleaved block", 8, 0x12D, 1, 1, 218, 62, false};
    const ReedSolomonHandle codec = config.create();
    const RsEncoder encoder(8, 0x12D, 1, 1);
    // Each thread has its own generator and counter and shares only the codec and the encoder.
    // Mismatches are counted here and asserted in the main thread after the joins.
    auto worker = [&](unsigned seed, int& failures) {
        std::mt19937 random(seed);
        for (int trial = 0; trial < 40; ++trial) {
            const std::vector<int> codeword = randomCodeword(config, encoder, random);
            std::vector<int> received = codeword;
            // Runs from 1 to 31 errors, the full capacity of 62 check symbols, and then starts
            // again at 1.
            const int errors = 1 + trial % 31;
            addErrors(received, errors, config.fieldMax(), random);
            const DecodeOutcome outcome = runDecode(config, codec.get(), received);
            failures += outcome.result != errors || outcome.data != codeword ? 1 : 0;
        }
    };
    int failuresA = 0;
    int failuresB = 0;
    // std::thread copies its arguments, so std::ref is needed for the worker to reach the caller's
    // counter.
    std::thread first(worker, 1u, std::ref(failuresA));
    std::thread second(worker, 2u, std::ref(failuresB));
    first.join();
    second.join();
    EXPECT_EQ(failuresA, 0);
    EXPECT_EQ(failuresB, 0);
}

TEST(ReedSolomonTest, CreationRefusesOutOfRangeArguments) {
    struct Case {
        bool word;
        int bits, polynomial, firstRoot, rootStep, parity, pad;
        bool accepted;
    };
    // The cases sit on both sides of each limit. For the 4-bit field, first roots up to 15 and
    // steps from 1 to 15 are in range, a step must share no factor with 15, and parity + pad must
    // stay below 15: 6 + 8 passes and 6 + 9 does not.
    const Case cases[] = {
        {false, 4, 0x13, 1, 1, 6, 5, true},
        {false, 6, 0x43, 1, 1, 12, 23, true},
        {false, 8, 0x12D, 1, 1, 62, 37, true},
        {true, 10, 0x409, 1, 1, 100, 400, true},
        {true, 8, 0x12D, 1, 1, 10, 0, true},
        {false, 8, 0x11B, 1, 1, 10, 0, true},  // irreducible, not primitive: the cycle test passes
        {false, 1, 0x3, 0, 1, 0, 0, true},
        {false, 8, 0x100, 1, 1, 10, 0, false},  // the register dies at zero
        {false, 4, 0x11, 1, 1, 4, 0, false},    // x^4 + 1: register cycles with period 4
        {false, 0, 0x1, 0, 1, 0, 0, false},
        {false, 9, 0x211, 1, 1, 10, 0, false},  // beyond a byte cell
        {true, 31, 0x9, 1, 1, 10, 0, false},
        {false, -1, 0x13, 1, 1, 4, 0, false},
        {false, 4, 0x13, -1, 1, 4, 0, false},
        {false, 4, 0x13, 16, 1, 4, 0, false},
        {false, 4, 0x13, 15, 1, 4, 0, true},
        {false, 4, 0x13, 1, 0, 4, 0, false},
        {false, 4, 0x13, 1, 16, 4, 0, false},
        {false, 4, 0x13, 1, 3, 4, 0, false},  // shares a factor with 15: no inverse
        {false, 4, 0x13, 1, 14, 4, 0, true},
        {false, 4, 0x13, 1, 1, -1, 0, false},
        {false, 4, 0x13, 1, 1, 16, 0, false},
        {false, 4, 0x13, 1, 1, 15, 0, false},  // no room left for a pad count
        {false, 4, 0x13, 1, 1, 6, 9, false},   // pad = 2^m - 1 - parity
        {false, 4, 0x13, 1, 1, 6, 8, true},
        {false, 4, 0x13, 1, 1, 6, -1, false},
    };
    for (const Case& c : cases) {
        // A raw pointer is used so that rsRelease itself is exercised, on the null results of
        // refused cases as well.
        ReedSolomonCodec* codec =
            c.word ? rsCreateWord(c.bits, c.polynomial, c.firstRoot, c.rootStep, c.parity, c.pad)
                   : rsCreateByte(c.bits, c.polynomial, c.firstRoot, c.rootStep, c.parity, c.pad);
        EXPECT_EQ(codec != nullptr, c.accepted)
            << "m " << c.bits << " poly " << c.polynomial << " root " << c.firstRoot << "/" << c.rootStep
            << " parity " << c.parity << " pad " << c.pad;
        rsRelease(codec);
    }
    rsRelease(nullptr);
}

TEST(ReedSolomonTest, FieldTablesAndRootStepInverse) {
    struct Field {
        int bits;
        int polynomial;
        int alphaToTheM;  // alpha^m, the polynomial without its top term
    };
    for (const Field f :
         {Field{4, 0x13, 0x3}, Field{6, 0x43, 0x3}, Field{8, 0x12D, 0x2D}, Field{10, 0x409, 0x9}}) {
        // Word cells are used for all four fields because they also accept the small ones, so one
        // creation call covers the 10-bit field too.
        const ReedSolomonHandle codec(rsCreateWord(f.bits, f.polynomial, 1, 1, 2, 0));
        ASSERT_NE(codec, nullptr);
        const int fieldMax = (1 << f.bits) - 1;
        EXPECT_EQ(codec->fieldMax, fieldMax);
        EXPECT_EQ(codec->expTable[f.bits], f.alphaToTheM);
        // Zero is no power of alpha. The tables pair it with the otherwise unused index fieldMax,
        // in both directions.
        EXPECT_EQ(codec->expTable[fieldMax], 0);
        EXPECT_EQ(codec->logTable[0], fieldMax);
        for (int i = 0; i < fieldMax; ++i) {
            // For all other values the two tables must undo each other. This also shows that the
            // powers are distinct, since two equal ones could not both map back to their own
            // exponent.
            ASSERT_EQ(codec->logTable[codec->expTable[i]], i);
        }
        // The inverse is the smallest 1 + k * fieldMax that the step divides, divided by the step.
        for (int step = 1; step <= fieldMax; ++step) {
            // Searches for the inverse by trial, independently of the codec. With fieldMax 15 and
            // step 7 the values run 1, 16, 31 and so on up to 91 = 7 * 13, so the inverse is 13.
            // With step 3 each value leaves remainder 1, and creation must fail. Remainders repeat
            // after at most step values, so the loop need not go further.
            long long t = 1;
            for (int k = 0; k < step && t % step != 0; ++k) {
                t += fieldMax;
            }
            const ReedSolomonHandle stepped(rsCreateWord(f.bits, f.polynomial, 1, step, 2, 0));
            if (t % step != 0) {
                EXPECT_EQ(stepped, nullptr) << step;
            } else {
                ASSERT_NE(stepped, nullptr) << step;
                EXPECT_EQ(stepped->rootStepInverse, t / step) << step;
            }
        }
    }
}

// The 1-bit field is the extreme case: fieldMax is 1, so every input must reduce to 0.
TEST(ReedSolomonTest, ReduceIsTheResidueModuloFieldMax) {
    for (const int bits : {1, 4, 8, 10}) {
        const int polynomial = bits == 1 ? 0x3 : bits == 4 ? 0x13 : bits == 8 ? 0x12D : 0x409;
        const ReedSolomonHandle codec(rsCreateWord(bits, polynomial, 0, 1, 0, 0));
        ASSERT_NE(codec, nullptr);
        const int fieldMax = codec->fieldMax;
        for (int x = 0; x < 5000; ++x) {
            ASSERT_EQ(rsReduce(codec.get(), x), x % fieldMax) << bits << ": " << x;
        }
        const int large = std::numeric_limits<int>::max();
        EXPECT_EQ(rsReduce(codec.get(), large), large % fieldMax);
        // The C++ remainder of -1 would be -1, but the reduced value has to be usable as an
        // exponent, so fieldMax - 1 is expected.
        EXPECT_EQ(rsReduce(codec.get(), -1), fieldMax - 1);
    }
}

TEST(ReedSolomonTest, UnusableArgumentsAreRefusedWithoutChanges) {
    // Both codecs are shaped for blocks of ten symbols, 15 - 5 and 1023 - 1013, to match the ten
    // cells in the arrays below.
    const ReedSolomonHandle small(rsCreateByte(4, 0x13, 1, 1, 6, 5));
    const ReedSolomonHandle wide(rsCreateWord(10, 0x409, 1, 1, 4, 1013));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(wide, nullptr);
    const std::vector<std::uint8_t> original = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::vector<std::uint8_t> bytes = original;
    int positions[6] = {3, 4, 5, 6, 7, 8};
    EXPECT_EQ(rsDecodeByte(nullptr, bytes.data(), nullptr, 0), -1);
    EXPECT_EQ(rsDecodeByte(small.get(), nullptr, nullptr, 0), -1);
    // The array has only six entries, so the count has to be refused before a seventh position is
    // read.
    EXPECT_EQ(rsDecodeByte(small.get(), bytes.data(), positions, 7), -1);  // more erasures than checks
    EXPECT_EQ(rsDecodeByte(small.get(), bytes.data(), positions, -1), -1);
    EXPECT_EQ(rsDecodeByte(small.get(), bytes.data(), nullptr, 2), -1);  // erasures without positions
    // Full positions of a 4-bit code run from 0 to 14, which makes 15 the first one out of range.
    positions[0] = 15;                                                   // beyond the full codeword
    EXPECT_EQ(rsDecodeByte(small.get(), bytes.data(), positions, 1), -1);
    bytes[4] = 16;  // not a 4-bit symbol
    EXPECT_EQ(rsDecodeByte(small.get(), bytes.data(), nullptr, 0), -1);
    // Puts back the value the test itself changed, so the comparison below shows whether the
    // refused calls altered anything else.
    bytes[4] = original[4];
    EXPECT_EQ(bytes, original);
    EXPECT_EQ(rsDecodeByte(wide.get(), bytes.data(), nullptr, 0), -1);  // 10-bit symbols need word cells
    // 1024 is 2^10, the smallest value that does not fit a 10-bit symbol. It stands in the last
    // cell, so check symbols must be range-checked as well as message symbols.
    std::vector<std::int32_t> words = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1024};
    EXPECT_EQ(rsDecodeWord(wide.get(), words.data(), nullptr, 0), -1);
    // A negative cell has to be caught separately from a value that is too large, and it must
    // still be there after the refusal.
    words[9] = -1;
    EXPECT_EQ(rsDecodeWord(wide.get(), words.data(), nullptr, 0), -1);
    EXPECT_EQ(words[9], -1);
}

}  // namespace
}  // namespace plexore
