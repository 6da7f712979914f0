#pragma once
// Interleaved Reed-Solomon blocks of a symbol: splitting, correcting and re-joining the data.

#include <cstdint>
#include <vector>

#include "datamatrix/symbol_sizes.h"
#include "ecc/reed_solomon.h"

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

// What the correction of a symbol's blocks found.
struct BlockCorrection {
    RsStatus status = RsStatus::Clean;  // Clean or Corrected, or the first failing block's status
    int corrected = 0;                  // codewords corrected over all blocks
    int mostInOneBlock = 0;             // the most corrected in any one block
    int checkCodewords = 0;             // check codewords of each block
};

// Corrects every block in place, in order; stops at the first block that fails (uncorrectable, or
// only "correctable" by an error before its first codeword).
BlockCorrection correctBlocks(const DmSymbolSize& size, std::vector<std::vector<std::uint8_t>>& blocks);

// Data codeword k of block b goes back to position b + k*B; returns size.dataCodewords codewords.
std::vector<std::uint8_t> joinDataCodewords(const DmSymbolSize& size,
                                            const std::vector<std::vector<std::uint8_t>>& blocks);

}  // namespace plexore::datamatrix
