#pragma once
// The mode message around the bullseye: the symbol's layer count and data codeword count, protected
// by a Reed-Solomon code over GF(16).

#include <cstdint>

#include "aztec/aztec_status.h"

namespace plexore::aztec {

struct ModeMessage {
    int layers = 0;         // 1..4 compact, 1..32 full-range
    int dataCodewords = 0;  // 1..64 compact, 1..2048 full-range; not checked against the layers
    int corrected = 0;      // words the correction repaired
    int checkWords = 0;     // 5 compact, 6 full-range
};

inline constexpr int kFullRangeModeWords = 10;
inline constexpr int kCompactModeWords = 7;

// Packs the ring bits (44 full-range, 28 compact; sides in reading order) into 4-bit words, first bit
// most significant. Full-range rings lose the middle bit of each side (bit positions 5, 16, 27, 38),
// which belongs to the reference grid. Returns the number of words (10 or 7).
int modeMessageWords(const std::uint8_t* bits, bool compact, int* words) noexcept;

// The fields of corrected words.
ModeMessage modeMessageFields(const int* words, bool compact) noexcept;

// Words, correction (6 check words full-range, 5 compact; no erasures) and fields.
// ModeMessageUncorrectable when the code cannot correct the words (also when the only pattern places
// an error before the first word), else Ok.
AztecStatus decodeModeMessage(const std::uint8_t* bits, bool compact, ModeMessage& message) noexcept;

// An Aztec rune's ring (28 bits, compact layout): the same code over GF(16) carrying one byte in
// its two data words, with every other bit inverted so that no compact symbol reads as a rune.
// Ok with `value` 0..255, or ModeMessageUncorrectable (also when more than `mostRepaired` words, 0
// or 1, need repair or an error falls before the first word).
AztecStatus decodeRuneMessage(const std::uint8_t* bits, int& value, int mostRepaired = 1) noexcept;

}  // namespace plexore::aztec
