/*
 * Undoes the interleaving of a symbol's codewords, corrects each block by Reed-Solomon, and
 * interleaves the data again without the check codewords. The calls belong in that order:
 * splitIntoBlocks, correctBlocks on its result, then joinDataCodewords. The block lengths computed
 * here drive all three steps. Within a block the data comes first and the check codewords last.
 */
#include "datamatrix/blocks.h"

#include <algorithm>

#include "ecc/reed_solomon.h"

namespace plexore::datamatrix {
namespace {

// The one size whose codewords do not split evenly: 2178 codewords in 10 blocks.
bool isUnevenSize(const DmSymbolSize& size) {
    return size.rows == 144 && size.columns == 144;
}

}  // namespace

int blockLength(const DmSymbolSize& size, int block) noexcept {
    // 8 * 218 + 2 * 217 = 2178.
    if (isUnevenSize(size))
        return block < 8 ? 218 : 217;
    return size.totalCodewords() / size.blocks;
}

int blockCheckCodewords(const DmSymbolSize& size) noexcept {
    return size.checkCodewords / size.blocks;
}

int blockDataLength(const DmSymbolSize& size, int block) noexcept {
    // The check count is the same for every block, so in the uneven size the one codeword of
    // difference is data.
    return blockLength(size, block) - blockCheckCodewords(size);
}

std::vector<std::vector<std::uint8_t>> splitIntoBlocks(const DmSymbolSize& size,
                                                       const std::vector<std::uint8_t>& sequence) {
    std::vector<std::vector<std::uint8_t>> blocks(size.blocks);
    for (int b = 0; b < size.blocks; ++b) {
        const int length = blockLength(size, b);
        blocks[b].resize(length, 0);
        for (int k = 0; k < length; ++k) {
            // With 10 blocks, block 7 ends at 7 + 217 * 10 = 2177, the last codeword; block 8
            // would need 2178 there, hence its 217. Positions past a short sequence stay 0.
            const std::size_t position = static_cast<std::size_t>(b + k * size.blocks);
            if (position < sequence.size())
                blocks[b][k] = sequence[position];
        }
    }
    return blocks;
}

BlockCorrection correctBlocks(const DmSymbolSize& size, std::vector<std::vector<std::uint8_t>>& blocks) {
    BlockCorrection outcome;
    outcome.checkCodewords = blockCheckCodewords(size);
    for (std::vector<std::uint8_t>& block : blocks) {
        const int length = static_cast<int>(block.size());
        // The full code is 255 codewords long; a shorter block passes the number missing in front,
        // 37 for a length of 218. The codec is made per block because lengths can differ.
        ReedSolomonHandle codec(rsCreateByte(8, 0x12D, 1, 1, outcome.checkCodewords, 255 - length));
        if (!codec) {
            outcome.status = RsStatus::Unusable;
            return outcome;
        }
        const RsOutcome result = rsCorrectByte(codec.get(), block.data(), nullptr, 0);
        if (!result.ok()) {
            outcome.status = result.status;
            // Blocks before the failing one stay corrected, and the counts cover only them.
            return outcome;
        }
        outcome.corrected += result.corrected;
        outcome.mostInOneBlock = std::max(outcome.mostInOneBlock, result.corrected);
    }
    outcome.status = outcome.corrected > 0 ? RsStatus::Corrected : RsStatus::Clean;
    return outcome;
}

std::vector<std::uint8_t> joinDataCodewords(const DmSymbolSize& size,
                                            const std::vector<std::vector<std::uint8_t>>& blocks) {
    std::vector<std::uint8_t> data(size.dataCodewords, 0);
    const int blockCount = static_cast<int>(blocks.size());
    for (int b = 0; b < blockCount; ++b) {
        // Stopping at the data length leaves the check codewords out.
        const int dataLength = blockDataLength(size, b);
        for (int k = 0; k < dataLength; ++k) {
            // Two blocks with data A0 A1 and B0 B1 give A0 B0 A1 B1.
            const std::size_t position = static_cast<std::size_t>(b + k * blockCount);
            if (position < data.size() && static_cast<std::size_t>(k) < blocks[b].size())
                data[position] = blocks[b][k];
        }
    }
    return data;
}

}  // namespace plexore::datamatrix
