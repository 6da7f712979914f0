#pragma once
// A second look at data cells that no scan line could read.

#include <cstdint>
#include <memory>
#include <vector>

#include "pdf417/codeword_matrix.h"

namespace plexore::pdf417 {

// The element widths kept from the row walk: 8 bytes per scan line and column, and which lines
// stored widths for which column.
struct PatternStore {
    static constexpr int kMaxLines = 4500;
    std::unique_ptr<std::uint8_t[]> widths;  // kMaxLines * kMatrixColumns * 8, read only where stored
    std::vector<std::uint32_t> stored;       // bit c of line n: widths of column c were stored
    std::vector<std::int32_t> lineRow;       // row each line was filed under
    // kMaxLines * kMatrixColumns, read only where stored: what the walk read from those widths,
    // table * kReadingTable + value, or -1 where they match no pattern.
    std::unique_ptr<std::int16_t[]> readings;
    static constexpr int kReadingTable = 1024;
    int lineCount = 0;

    void allocate();  // may throw std::bad_alloc
    std::int16_t& readingAt(int line, int column) {
        return readings[static_cast<std::size_t>(line) * kMatrixColumns + column];
    }
    std::int16_t readingAt(int line, int column) const {
        return readings[static_cast<std::size_t>(line) * kMatrixColumns + column];
    }
    std::uint8_t* at(int line, int column) {
        return widths.get() + (static_cast<std::size_t>(line) * kMatrixColumns + column) * 8;
    }
    const std::uint8_t* at(int line, int column) const {
        return widths.get() + (static_cast<std::size_t>(line) * kMatrixColumns + column) * 8;
    }
};

// For every data cell still -1, tries one-pixel shifts between neighbouring elements of the widths
// stored for it on the lines of its row, and takes the codeword found most often (the earliest on
// ties; codeword 0 is never taken). Row indicators get no second chance.
void giveSecondChance(CodewordMatrix& matrix, int rowCount, int dataColumns, const PatternStore& store);

}  // namespace plexore::pdf417
