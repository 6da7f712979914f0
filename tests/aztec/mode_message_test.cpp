/*
 * Checks the reading of the small message drawn around the finder, from ring bits to layer count
 * and codeword count, and of the runes that use the same seven-word ring for one byte. ringBits
 * lays out four-bit words as a symbol would draw them, so each test can start from known words and
 * compare what comes back. The first two tests take word extraction and field splitting
 * separately; the later ones put an independent Reed-Solomon encoder in front, damage chosen words
 * and run the whole decoding.
 */
#include "aztec/mode_message.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "support/rs_encoder.h"

namespace plexore::aztec {
namespace {

// Ring bits for words (4 bits each, most significant first); full-range rings get a middle bit of
// value `gridBit` inserted at each side's position 5.
std::vector<std::uint8_t> ringBits(const std::vector<std::int32_t>& words, bool compact, int gridBit = 1) {
    std::vector<std::uint8_t> message;
    for (std::int32_t w : words) {
        for (int b = 3; b >= 0; --b) {
            message.push_back(static_cast<std::uint8_t>((w >> b) & 1));
        }
    }
    if (compact) {
        return message;
    }
    std::vector<std::uint8_t> ring;
    for (std::size_t i = 0; i < message.size(); ++i) {
        // The test looks at the ring built so far, not at the message index, so earlier insertions
        // are counted. With 11 modules a side the extra bits land at 5, 16, 27 and 38, and 40
        // message bits become 44.
        if (ring.size() % 11 == 5) {
            ring.push_back(static_cast<std::uint8_t>(gridBit));
        }
        ring.push_back(message[i]);
    }
    return ring;
}

TEST(ModeMessage, WordsSkipTheMiddleModuleOfEachFullRangeSide) {
    const std::vector<std::int32_t> words = {0x1, 0x2, 0x4, 0x8, 0xF, 0x0, 0xA, 0x5, 0x3, 0xC};
    // Both values are tried because the inserted module carries no message bit: a reader that took
    // it for data would shift the later words, and one of the two values could hide that by
    // chance.
    for (int gridBit : {0, 1}) {
        const auto bits = ringBits(words, false, gridBit);
        ASSERT_EQ(bits.size(), 44u);
        int got[10] = {};
        ASSERT_EQ(modeMessageWords(bits.data(), false, got), 10);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(got[k], words[k]) << "word " << k << " grid bit " << gridBit;
        }
    }
    // Compact rings have no middle module to skip, so 7 words are 28 consecutive bits. The words
    // are all different, which makes a swapped or shifted word show.
    const std::vector<std::int32_t> compactWords = {0x9, 0x6, 0x1, 0xE, 0x7, 0x0, 0xB};
    const auto bits = ringBits(compactWords, true);
    int got[10] = {};
    ASSERT_EQ(modeMessageWords(bits.data(), true, got), 7);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(got[k], compactWords[k]) << "word " << k;
    }
}

TEST(ModeMessage, Fields) {
    struct Case {
        bool compact;
        std::array<int, 4> words;
        int layers;
        int dataCodewords;
    };
    // Both fields are stored less one. Compact words 0110 1010 split after two bits: layers 01 + 1
    // = 2, codewords 101010 + 1 = 43. Full-range words 2, 7, A, 3 split after five bits: 00100 + 1
    // = 5 layers, then the eleven bits 7A3 + 1 = 1956 codewords. Compact rows leave the last two
    // words zero.
    const Case cases[] = {
        {true, {0b1111, 0b1111}, 4, 64},  // layer field 3, codeword field 63
        {true, {0b0000, 0b0000}, 1, 1},
        {true, {0b0110, 0b1010}, 2, 2 * 16 + 10 + 1},
        {false, {0, 0, 0, 0}, 1, 1},
        {false, {0xF, 0xF, 0xF, 0xF}, 32, 2048},
        {false, {0x5, 0x8, 0x0, 0x0}, 12, 1},  // high bit of w1 belongs to the layer count
        {false, {0x2, 0x7, 0xA, 0x3}, 5, 7 * 256 + 0xA3 + 1},
    };
    for (const Case& c : cases) {
        const ModeMessage m = modeMessageFields(c.words.data(), c.compact);
        EXPECT_EQ(m.layers, c.layers) << c.words[0] << "," << c.words[1];
        EXPECT_EQ(m.dataCodewords, c.dataCodewords) << c.words[0] << "," << c.words[1];
    }
}

TEST(ModeMessage, CorrectsUpToTheCodesCapacity) {
    const testing::RsEncoder encoder(4, 0x13);
    struct Case {
        bool compact;
        std::vector<std::int32_t> data;
        std::vector<int> errorPositions;  // words flipped (XOR 0x9)
        int layers;
        int dataCodewords;
    };
    // Five check words repair two wrong words and six repair three, so the rows go up to those
    // limits and put errors in data words as well as check words (positions 4, 6 and 9). Data A,
    // 1, F, E means 10 * 2 + 0 + 1 = 21 layers.
    const Case cases[] = {
        {false, {0x3, 0x2, 0x0, 0x5}, {}, 7, 2 * 256 + 5 + 1},
        {false, {0x3, 0x2, 0x0, 0x5}, {0, 4, 9}, 7, 2 * 256 + 5 + 1},
        {false, {0xA, 0x1, 0xF, 0xE}, {1, 2, 3}, 21, 1 * 256 + 0xFE + 1},
        {true, {0x9, 0x4}, {}, 3, 1 * 16 + 4 + 1},
        {true, {0x9, 0x4}, {0, 6}, 3, 1 * 16 + 4 + 1},
        {true, {0xF, 0xF}, {1, 3}, 4, 64},
    };
    for (const Case& c : cases) {
        auto words = encoder.encode(c.data, c.compact ? 5 : 6);
        for (int p : c.errorPositions) {
            // Two bits of the word change, yet it counts as one error, since the code works on
            // whole four-bit words.
            words[p] ^= 0x9;
        }
        const auto bits = ringBits(words, c.compact, 0);
        ModeMessage m;
        ASSERT_EQ(decodeModeMessage(bits.data(), c.compact, m), AztecStatus::Ok);
        EXPECT_EQ(m.layers, c.layers);
        EXPECT_EQ(m.dataCodewords, c.dataCodewords);
    }
}

TEST(ModeMessage, TooManyErrorsAreUncorrectable) {
    const testing::RsEncoder encoder(4, 0x13);
    // Four wrong words of ten, and three of seven: beyond what the check words can repair. These
    // patterns leave no codeword within reach, so the codec must report them.
    auto full = encoder.encode({0x3, 0x2, 0x0, 0x5}, 6);
    // Words 0 to 3 are the entire data part, one error more than 6 / 2 = 3. The compact block
    // below gets three errors against 5 / 2 = 2.
    for (int p : {0, 1, 2, 3}) {
        full[p] ^= 0x6;
    }
    auto compact = encoder.encode({0x9, 0x4}, 5);
    compact[0] ^= 0x1;
    compact[1] ^= 0x1;
    compact[2] ^= 0x2;
    ModeMessage m;
    EXPECT_EQ(decodeModeMessage(ringBits(full, false).data(), false, m),
              AztecStatus::ModeMessageUncorrectable);
    EXPECT_EQ(decodeModeMessage(ringBits(compact, true).data(), true, m),
              AztecStatus::ModeMessageUncorrectable);
}

TEST(ModeMessage, RuneRingsCarryOneByteWithEveryOtherBitInverted) {
    const testing::RsEncoder encoder(4, 0x13);
    for (int value : {0, 1, 137, 255}) {
        SCOPED_TRACE(value);
        auto words = encoder.encode({value >> 4, value & 15}, 5);
        std::vector<std::uint8_t> plain = ringBits(words, true);
        std::vector<std::uint8_t> rune = plain;
        // Starting at bit 0 and stepping by two flips the first and third bit of each word, the
        // same as XOR 1010. For 137 the data words 8 and 9 are drawn as 2 and 3.
        for (std::size_t k = 0; k < rune.size(); k += 2) {
            rune[k] ^= 1;
        }
        int read = -1;
        ASSERT_EQ(decodeRuneMessage(rune.data(), read), AztecStatus::Ok);
        EXPECT_EQ(read, value);
        // Neither reading takes the other's ring.
        ModeMessage m;
        EXPECT_EQ(decodeModeMessage(rune.data(), true, m), AztecStatus::ModeMessageUncorrectable);
        EXPECT_EQ(decodeRuneMessage(plain.data(), read), AztecStatus::ModeMessageUncorrectable);
        // One wrong word is repaired; two, though within the code's reach, are refused.
        words[3] ^= 0x5;
        rune = ringBits(words, true);
        for (std::size_t k = 0; k < rune.size(); k += 2) {
            rune[k] ^= 1;
        }
        ASSERT_EQ(decodeRuneMessage(rune.data(), read), AztecStatus::Ok);
        EXPECT_EQ(read, value);
        // Asked for a ring exactly as drawn, the repaired one is refused.
        EXPECT_EQ(decodeRuneMessage(rune.data(), read, 0), AztecStatus::ModeMessageUncorrectable);
        // Word 3 is still wrong from the step above, so this makes two errors in one ring.
        words[6] ^= 0x9;
        rune = ringBits(words, true);
        for (std::size_t k = 0; k < rune.size(); k += 2) {
            rune[k] ^= 1;
        }
        EXPECT_EQ(decodeRuneMessage(rune.data(), read), AztecStatus::ModeMessageUncorrectable);
    }
}

}  // namespace
}  // namespace plexore::aztec
