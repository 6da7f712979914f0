#pragma once
// The codewords read from a PDF417 symbol, row by row.

#include <array>
#include <cstdint>

namespace plexore::pdf417 {

inline constexpr int kMaxRows = 90;
inline constexpr int kMatrixColumns = 32;  // left indicator, up to 30 data columns, right indicator
inline constexpr int kMaxDataColumns = 30;
inline constexpr int kMaxBoundaries = 31;  // boundary k ends column k

// cells[r][c]: column 0 the left row indicator, 1..dataColumns the data, then the right row
// indicator; values 0..928, -1 not read.
struct CodewordMatrix {
    std::array<std::array<std::int32_t, kMatrixColumns>, kMaxRows> cells;

    void clear() {
        for (auto& row : cells) {
            row.fill(-1);
        }
    }
};

}  // namespace plexore::pdf417
