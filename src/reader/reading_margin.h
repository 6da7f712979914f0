#pragma once
// The margin against miscorrection for weakly protected symbols in the extended recognition: a
// random pattern inside a true finder is "corrected" into some codeword with nearly the whole budget
// of a block with few check codewords, so such a reading needs a second, agreeing one.

#include <cstdint>
#include <vector>

#include "reader/symbology_mode.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

// Blocks with at most this many check codewords are small: Data Matrix up to 18 x 18 and the small
// rectangles 8 x 18, 8 x 32 and 12 x 26, compact Aztec of 1-2 layers, the Aztec mode message. From
// 15 (the 8 x 48 extension size) a random pattern is seldom corrected, and one-pixel drawings of such
// a symbol, read from the same samples by every attempt, would be lost.
inline constexpr int kSmallBlockCheckCodewords = 14;

// True when `symbol` (a success) is a small code read with corrections beyond half of what its block
// can correct, in its data or its Aztec mode message. Such a reading stands only when another
// attempt gives the same bytes; a reading within half the budget stands alone.
bool needsAgreeingReading(SymbologyMode mode, const DecodedSymbol& symbol) noexcept;

// The extended successes of one recognition, judged in the order they come. A reading corrected
// beyond its block's capacity (in its data or its mode message) never stands. A reading that needs an
// agreeing one is held; it stands once a later one gives the same bytes with a different number of
// corrections: a picture read twice from the same samples (two thresholds of a clean picture give the
// same modules) repeats its miscorrection exactly, so equal counts are no second opinion.
class ReadingMargin {
  public:
    bool stands(SymbologyMode mode, const DecodedSymbol& symbol);

  private:
    struct Held {
        std::vector<std::uint8_t> bytes;
        int corrected = 0;
    };
    std::vector<Held> held_;
};

// The status an unconfirmed reading ends with: that of a block that could not be corrected.
int unconfirmedStatus(SymbologyMode mode) noexcept;

}  // namespace plexore
