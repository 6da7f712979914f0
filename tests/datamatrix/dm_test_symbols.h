#pragma once
// Test-only Data Matrix writer: places codewords into a mapping matrix following the ECC 200
// placement rules (written independently of the reader: wrapping row first, every shape marks the
// modules it takes, a do-while walk, the fixed bottom-right 2 x 2), draws the region borders around
// it, and builds whole symbols from data codewords with padding and interleaved check codewords.

#include <cstdint>
#include <set>
#include <vector>

#include "datamatrix/module_matrix.h"
#include "datamatrix/symbol_sizes.h"
#include "support/rs_encoder.h"

namespace plexore::datamatrix::test {

class PlacementWriter {
  public:
    PlacementWriter(int nrow, int ncol) : nrow_(nrow), ncol_(ncol), owner_(nrow * ncol, kFree) { place(); }

    int codewordCount() const { return codewords_; }
    const std::set<int>& cornersUsed() const { return corners_; }
    // Modules that no shape took (the fixed 2 x 2 corner is counted as taken).
    int freeModules() const {
        int free = 0;
        for (int o : owner_)
            free += o == kFree ? 1 : 0;
        return free;
    }

    MappingMatrix write(const std::vector<std::uint8_t>& codewords) const {
        MappingMatrix mapping(nrow_, ncol_);
        for (int r = 0; r < nrow_; ++r) {
            for (int c = 0; c < ncol_; ++c) {
                const int o = owner_[r * ncol_ + c];
                if (o == kFixedDark)
                    mapping.set(r, c, 1);
                if (o < 0)
                    continue;
                const int chr = o / 8;
                const int bit = o % 8;  // 0 is the most significant
                mapping.set(r, c, static_cast<std::uint8_t>((codewords[chr] >> (7 - bit)) & 1));
            }
        }
        return mapping;
    }

  private:
    static constexpr int kFree = -1;
    static constexpr int kFixedLight = -2;
    static constexpr int kFixedDark = -3;

    void module(int row, int col, int chr, int bit) {
        if (row < 0) {
            row += nrow_;
            col += 4 - ((nrow_ + 4) % 8);
        }
        if (col < 0) {
            col += ncol_;
            row += 4 - ((ncol_ + 4) % 8);
            if (row >= nrow_)  // 24 x 36 and 24 x 44 only: on at the top
                row -= nrow_;
        }
        owner_[row * ncol_ + col] = chr * 8 + bit;
    }

    void utah(int row, int col, int chr) {
        module(row - 2, col - 2, chr, 0);
        module(row - 2, col - 1, chr, 1);
        module(row - 1, col - 2, chr, 2);
        module(row - 1, col - 1, chr, 3);
        module(row - 1, col, chr, 4);
        module(row, col - 2, chr, 5);
        module(row, col - 1, chr, 6);
        module(row, col, chr, 7);
    }

    void shape(const int (&m)[8][2], int chr) {
        for (int k = 0; k < 8; ++k)
            module(m[k][0], m[k][1], chr, k);
    }

    void corner(int which, int chr) {
        corners_.insert(which);
        const int R = nrow_, C = ncol_;
        if (which == 1) {
            const int m[8][2] = {{R - 1, 0}, {R - 1, 1}, {R - 1, 2}, {0, C - 2},
                                 {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}};
            shape(m, chr);
        } else if (which == 2) {
            const int m[8][2] = {{R - 3, 0}, {R - 2, 0}, {R - 1, 0}, {0, C - 4},
                                 {0, C - 3}, {0, C - 2}, {0, C - 1}, {1, C - 1}};
            shape(m, chr);
        } else if (which == 3) {
            const int m[8][2] = {{R - 3, 0}, {R - 2, 0}, {R - 1, 0}, {0, C - 2},
                                 {0, C - 1}, {1, C - 1}, {2, C - 1}, {3, C - 1}};
            shape(m, chr);
        } else {
            const int m[8][2] = {{R - 1, 0}, {R - 1, C - 1}, {0, C - 3}, {0, C - 2},
                                 {0, C - 1}, {1, C - 3},     {1, C - 2}, {1, C - 1}};
            shape(m, chr);
        }
    }

    bool isFree(int row, int col) const { return owner_[row * ncol_ + col] == kFree; }

    void place() {
        int chr = 0;
        int row = 4;
        int col = 0;
        do {
            if (row == nrow_ && col == 0)
                corner(1, chr++);
            if (row == nrow_ - 2 && col == 0 && ncol_ % 4 != 0)
                corner(2, chr++);
            if (row == nrow_ - 2 && col == 0 && ncol_ % 8 == 4)
                corner(3, chr++);
            if (row == nrow_ + 4 && col == 2 && ncol_ % 8 == 0)
                corner(4, chr++);
            do {
                if (row < nrow_ && col >= 0 && isFree(row, col))
                    utah(row, col, chr++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < ncol_);
            row += 1;
            col += 3;
            do {
                if (row >= 0 && col < ncol_ && isFree(row, col))
                    utah(row, col, chr++);
                row += 2;
                col -= 2;
            } while (row < nrow_ && col >= 0);
            row += 3;
            col += 1;
        } while (row < nrow_ || col < ncol_);
        if (isFree(nrow_ - 1, ncol_ - 1)) {
            owner_[(nrow_ - 1) * ncol_ + ncol_ - 1] = kFixedDark;
            owner_[(nrow_ - 2) * ncol_ + ncol_ - 2] = kFixedDark;
            owner_[(nrow_ - 1) * ncol_ + ncol_ - 2] = kFixedLight;
            owner_[(nrow_ - 2) * ncol_ + ncol_ - 1] = kFixedLight;
        }
        codewords_ = chr;
    }

    int nrow_;
    int ncol_;
    std::vector<int> owner_;  // codeword * 8 + bit, or one of the k constants
    int codewords_ = 0;
    std::set<int> corners_;
};

// The whole symbol around a mapping matrix: every region gets its solid left and bottom edges and
// its alternating top and right edges. Row 0 is the top row.
inline ModuleMatrix symbolFromMapping(const DmSymbolSize& size, const MappingMatrix& mapping) {
    const int w = size.regionDataColumns;
    const int h = size.regionDataRows;
    ModuleMatrix symbol(size.rows, size.columns);
    for (int u = 0; u < size.regionsDown; ++u) {
        for (int v = 0; v < size.regionsAcross; ++v) {
            const int top = u * (h + 2);
            const int left = v * (w + 2);
            for (int i = 0; i < h + 2; ++i) {
                for (int j = 0; j < w + 2; ++j) {
                    std::uint8_t value;
                    if (j == 0 || i == h + 1) {
                        value = 1;
                    } else if (i == 0) {
                        value = j % 2 == 0 ? 1 : 0;
                    } else if (j == w + 1) {
                        value = i % 2 == 1 ? 1 : 0;
                    } else {
                        value = mapping.at(u * h + i - 1, v * w + j - 1);
                    }
                    symbol.set(top + i, left + j, value);
                }
            }
        }
    }
    return symbol;
}

// Pads the data to the size's capacity (129, then the randomised pads), appends the check codewords
// of every interleaved block and returns the codewords in placement order.
inline std::vector<std::uint8_t> encodeCodewords(const DmSymbolSize& size, std::vector<std::uint8_t> data) {
    const int length = static_cast<int>(data.size());
    for (int position = length + 1; position <= size.dataCodewords; ++position) {
        int pad = 129;
        if (position > length + 1) {
            pad = 129 + (149 * position) % 253 + 1;
            if (pad > 254)
                pad -= 254;
        }
        data.push_back(static_cast<std::uint8_t>(pad));
    }
    data.resize(size.dataCodewords);
    // Block b holds data codewords b, b + B, ... followed by its check codewords, and the whole block
    // is interleaved the same way: its codeword k goes to position b + k * B.
    const int blocks = size.blocks;
    const int checkPerBlock = size.checkCodewords / blocks;
    const plexore::testing::RsEncoder encoder(8, 0x12D);
    std::vector<std::uint8_t> sequence(size.totalCodewords(), 0);
    for (int b = 0; b < blocks; ++b) {
        std::vector<std::uint8_t> blockData;
        for (int k = b; k < size.dataCodewords; k += blocks)
            blockData.push_back(data[k]);
        const std::vector<std::uint8_t> block = encoder.encodeBytes(blockData, checkPerBlock);
        for (std::size_t k = 0; k < block.size(); ++k)
            sequence[b + k * blocks] = block[k];
    }
    return sequence;
}

// The classic sizes, then those of the rectangular extension.
inline std::vector<DmSymbolSize> everySymbolSize() {
    std::vector<DmSymbolSize> sizes(kDmSymbolSizes.begin(), kDmSymbolSizes.end());
    sizes.insert(sizes.end(), kDmreSymbolSizes.begin(), kDmreSymbolSizes.end());
    return sizes;
}

inline ModuleMatrix encodeSymbol(const DmSymbolSize& size, const std::vector<std::uint8_t>& data) {
    const PlacementWriter writer(size.mappingRows(), size.mappingColumns());
    return symbolFromMapping(size, writer.write(encodeCodewords(size, data)));
}

}  // namespace plexore::datamatrix::test
