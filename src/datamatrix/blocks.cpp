/*
 * Spreads the codewords of a symbol over its Reed-Solomon blocks, repairs the blocks and gathers
 * their data codewords into one sequence. The order is splitIntoBlocks, correctBlocks,
 * joinDataCodewords, with the same size given to each and the vector of blocks handed on. Block
 * lengths come from blockLength, so the one uneven size is a special case there alone.
 */
#include "datamatrix/blocks.h"

#include "ecc/reed_solomon.h"

namespace plexore::datamatrix {
namespace {

// The one size whose codewords do not split evenly: 2178 codewords in 10 blocks.
bool isUnevenSize(const DmSymbolSize& size) {
    return size.rows == 144 && size.columns == 144;
}

}  // namespace

int blockLength(const DmSymbolSize& size, int block) noexcept {
    if (isUnevenSize(size))
        return block < 8 ? 218 : 217;
    return size.totalCodewords() / size.blocks;
}

int blockCheckCodewords(const DmSymbolSize& size) noexcept {
    return size.checkCodewords / size.blocks;
}

// Blocks share one check count, so a longer block differs only in its data.
int blockDataLength(const DmSymbolSize& size, int block) noexcept {
    return blockLength(size, block) - blockCheckCodewords(size);
}

std::vector<std::vector<std::uint8_t>> splitIntoBlocks(const DmSymbolSize& size,
                                                       const std::vector<std::uint8_t>& sequence) {
    std::vector<std::vector<std::uint8_t>> blocks(size.blocks);
    for (int b = 0; b < size.blocks; ++b) {
        const int length = blockLength(size, b);
        blocks[b].resize(length, 0);
        for (int k = 0; k < length; ++k) {
            const std::size_t position = static_cast<std::size_t>(b + k * size.blocks);
            // A sequence that ends early leaves zeros in the block instead of being read past its
            // end.
            if (position < sequence.size())
                blocks[b][k] = sequence[position];
        }
    }
    return blocks;
}

int correctBlocks(const DmSymbolSize& size, std::vector<std::vector<std::uint8_t>>& blocks,
                  bool refuseShorteningZone) {
    int corrected = 0;
    for (std::vector<std::uint8_t>& block : blocks) {
        const int length = static_cast<int>(block.size());
        // Built per block because the last argument, the shortfall from 255, follows the block's
        // length: 37 for 218 codewords, 38 for 217.
        ReedSolomonHandle codec(rsCreateByte(8, 0x12D, 1, 1, blockCheckCodewords(size), 255 - length));
        if (!codec)
            return -1;
        // An error placed before the block's first codeword cannot be applied, so the block would come
        // back as no codeword: a sampling far off the symbol, not a correction.
        const int result = refuseShorteningZone ? rsDecodeByteWithinBlock(codec.get(), block.data())
                                                : rsDecodeByte(codec.get(), block.data(), nullptr, 0);
        // Blocks before this one keep their corrections, so after -1 the vector may be partly
        // changed.
        if (result < 0)
            return -1;
        corrected += result;
    }
    return corrected;
}

std::vector<std::uint8_t> joinDataCodewords(const DmSymbolSize& size,
                                            const std::vector<std::vector<std::uint8_t>>& blocks) {
    std::vector<std::uint8_t> data(size.dataCodewords, 0);
    const int blockCount = static_cast<int>(blocks.size());
    for (int b = 0; b < blockCount; ++b) {
        // Stopping at the data length leaves out the check codewords at the block's end. With 4
        // blocks, codeword 2 of block 1 lands at 1 + 2 * 4 = 9.
        const int dataLength = blockDataLength(size, b);
        for (int k = 0; k < dataLength; ++k) {
            const std::size_t position = static_cast<std::size_t>(b + k * blockCount);
            if (position < data.size() && static_cast<std::size_t>(k) < blocks[b].size())
                data[position] = blocks[b][k];
        }
    }
    return data;
}

}  // namespace plexore::datamatrix
