#include "aztec/mode_message.h"

#include <algorithm>

#include "ecc/reed_solomon.h"

namespace plexore::aztec {

int modeMessageWords(const std::uint8_t* bits, bool compact, int* words) noexcept {
    const int bitCount = compact ? 28 : 44;
    int wordCount = 0;
    int word = 0;
    int used = 0;
    for (int position = 0; position < bitCount; ++position) {
        // The middle module of each full-range side is part of the reference grid, not of the message.
        if (!compact && position % 11 == 5) {
            continue;
        }
        word = (word << 1) | (bits[position] & 1);
        if (++used == 4) {
            words[wordCount++] = word;
            word = 0;
            used = 0;
        }
    }
    return wordCount;
}

ModeMessage modeMessageFields(const int* words, bool compact) noexcept {
    ModeMessage message;
    if (compact) {
        message.layers = (words[0] >> 2) + 1;
        message.dataCodewords = (words[0] & 3) * 16 + words[1] + 1;
    } else {
        message.layers = 2 * words[0] + (words[1] >> 3) + 1;
        message.dataCodewords = (words[1] & 7) * 256 + words[2] * 16 + words[3] + 1;
    }
    return message;
}

AztecStatus decodeModeMessage(const std::uint8_t* bits, bool compact, ModeMessage& message) noexcept {
    int words[kFullRangeModeWords] = {};
    const int wordCount = modeMessageWords(bits, compact, words);
    const int checkWords = compact ? 5 : 6;
    // The code over GF(16) has 15 symbols; the message fills the last wordCount of them.
    ReedSolomonHandle codec(rsCreateByte(4, 0x13, 1, 1, checkWords, 15 - wordCount));
    if (!codec) {
        return AztecStatus::ModeMessageUncorrectable;
    }
    std::uint8_t cells[kFullRangeModeWords] = {};
    for (int k = 0; k < wordCount; ++k) {
        cells[k] = static_cast<std::uint8_t>(words[k]);
    }
    const RsOutcome corrected = rsCorrectByte(codec.get(), cells, nullptr, 0);
    if (!corrected.ok()) {
        return AztecStatus::ModeMessageUncorrectable;
    }
    for (int k = 0; k < wordCount; ++k) {
        words[k] = cells[k];
    }
    message = modeMessageFields(words, compact);
    message.corrected = corrected.corrected;
    message.checkWords = checkWords;
    return AztecStatus::Ok;
}

AztecStatus decodeRuneMessage(const std::uint8_t* bits, int& value, int mostRepaired) noexcept {
    std::uint8_t plain[4 * kCompactModeWords] = {};
    for (int k = 0; k < 4 * kCompactModeWords; ++k) {
        plain[k] = static_cast<std::uint8_t>((bits[k] & 1) ^ (k % 2 == 0 ? 1 : 0));
    }
    int words[kFullRangeModeWords] = {};
    modeMessageWords(plain, true, words);
    ReedSolomonHandle codec(rsCreateByte(4, 0x13, 1, 1, 5, 15 - kCompactModeWords));
    if (!codec) {
        return AztecStatus::ModeMessageUncorrectable;
    }
    std::uint8_t cells[kCompactModeWords] = {};
    for (int k = 0; k < kCompactModeWords; ++k) {
        cells[k] = static_cast<std::uint8_t>(words[k]);
    }
    // A rune has no data codewords to catch a wrong correction, so at most one word may be repaired:
    // seven random words then pass as a rune about once in ten thousand, instead of once in 200.
    const int corrected = rsDecodeByteWithinBlock(codec.get(), cells);
    if (corrected < 0 || corrected > std::min(mostRepaired, 1)) {
        return AztecStatus::ModeMessageUncorrectable;
    }
    value = cells[0] * 16 + cells[1];
    return AztecStatus::Ok;
}

}  // namespace plexore::aztec
