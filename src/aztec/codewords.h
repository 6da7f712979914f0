#pragma once
// Cutting the sampled bit stream of an Aztec symbol into codewords, correcting them, and handing the
// data codewords to the text decoder.

#include <cstdint>

#include "aztec/aztec_status.h"
#include "symbol/decoded_symbol.h"

namespace plexore::aztec {

// Room for codewords: the largest bit buffer (22801 bits) cut into 6-bit codewords gives 3800.
inline constexpr int kAztecCodewordCapacity = 4000;
// The most bits the layer sampler can deliver.
inline constexpr int kAztecBitCapacity = 22801;

// Codeword width in bits for a layer count: 6 for 1-2 layers, 8 for 3-8, 10 for 9-22, 12 for 23-32
// (GF(4096), read only with the extended reach: the classic tracking stops at 11 layers); 0 for any
// other count.
int aztecCodewordWidth(int layers) noexcept;

// Cuts `bits` (one bit, 0 or 1, per byte; innermost layer first) into J = bitCount / width codewords.
// Codeword i is taken from the outer end: bits J*width-1-width*i down to J*width-width*(i+1), the
// first of them the most significant. Leftover bits beyond J*width are unused. Writes J codewords to
// `codewords` and returns J; returns -1 (writing nothing) when width is not 6, 8, 10 or 12, bitCount is
// negative or above kAztecBitCapacity, or J would exceed `capacity`.
int assembleCodewords(const std::uint8_t* bits, int bitCount, int width, std::int32_t* codewords,
                      int capacity) noexcept;

// The share rule for 6-bit codewords: true when corrected / codewordCount, in double precision,
// exceeds the single-precision value 0.2 (0.2000000029802322). Such a block is rejected even though
// the codec repaired it, because small symbols are easily "repaired" into the wrong message.
bool exceedsSixBitCorrectionShare(int corrected, int codewordCount) noexcept;

// True when a block of at most 14 check codewords was corrected with all of them (2 * corrected >=
// checkCodewords): nothing is left to confirm the correction, and such a block is rejected.
bool spendsASmallBlocksWholeBudget(int corrected, int checkCodewords) noexcept;

// Corrects `codewordCount` codewords of `width` bits in place, the first `dataCodewords` of them data,
// the rest check codewords, over the field of that width. Returns the codec's count of corrected
// codewords (0 or more), or -1 when the block is uncorrectable, when dataCodewords is not in
// 1..codewordCount, or when the codewords do not fit the field. The share rule is not applied here.
// A pattern that places an error before the first codeword is refused too.
int correctCodewordBlock(std::int32_t* codewords, int codewordCount, int dataCodewords, int width) noexcept;

// The whole stage: assembles the codewords of a symbol of `layers` layers, corrects them (with the
// 6-bit share rule) and decodes the first `dataCodewords` into `text` (kTextCapacity bytes, always
// zero-terminated; its length, zero bytes included, and content features go to `textLength` and
// `content` where given, the corrections made and the check codewords to `use`). Returns Ok,
// DataUncorrectable (uncorrectable block, share rule, layer count without a codeword width, or
// dataCodewords outside 1..J), or the text decoder's failure.
AztecStatus correctAztecCodewords(const std::uint8_t* bits, int bitCount, int layers, int dataCodewords,
                                  char* text, int* textLength = nullptr, ContentInfo* content = nullptr,
                                  CorrectionUse* use = nullptr) noexcept;

}  // namespace plexore::aztec
