#pragma once
// Interleaved Reed-Solomon blocks of a symbol: splitting, correcting and re-joining the data.

#include <cstdint>
#include <vector>

#include "datamatrix/symbol_sizes.h"

namespace plexore::datamatrix {

// Codewords in block b (0..size.blocks-1), data and check. All blocks of a size are equally long,
// except 144 x 144 whose blocks 0-7 hold 218 and blocks 8-9 hold 217.
int blockLength(const DmSymbolSize& size, int block) noexcept;
// Check codewords of every block of the size.
int blockCheckCodewords(const DmSymbolSize& size) noexcept;
// Data codewords of block b.
int blockDataLength(const DmSymbolSize& size, int block) noexcept;

// Block b takes codewords b, b + B, b + 2B, ... of the placement sequence (B = size.blocks).
// `sequence` holds size.totalCodewords() codewords.
std::vector<std::vector<std::uint8_t>> splitIntoBlocks(const DmSymbolSize& size,
                                                       const std::vector<std::uint8_t>& sequence);

// Corrects every block in place, in order; stops at the first uncorrectable block. Returns the summed
// count of corrected codewords, or -1 when a block is uncorrectable. With `refuseShorteningZone` a
// block whose error pattern reaches before its first codeword counts as uncorrectable too.
int correctBlocks(const DmSymbolSize& size, std::vector<std::vector<std::uint8_t>>& blocks,
                  bool refuseShorteningZone = false);

// Data codeword k of block b goes back to position b + k*B; returns size.dataCodewords codewords.
std::vector<std::uint8_t> joinDataCodewords(const DmSymbolSize& size,
                                            const std::vector<std::vector<std::uint8_t>>& blocks);

}  // namespace plexore::datamatrix
