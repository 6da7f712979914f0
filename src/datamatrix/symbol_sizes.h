#pragma once
// The ECC 200 symbol sizes: the 30 classic ones (24 square, then 6 rectangular, in this order) and the 18
// sizes of the rectangular extension.

#include <array>

namespace plexore::datamatrix {

struct DmSymbolSize {
    int rows;
    int columns;
    int regionsAcross;
    int regionsDown;        // 1 for the rectangular sizes, the extension's included
    int regionDataColumns;  // data modules of one region, borders excluded
    int regionDataRows;
    int dataCodewords;
    int checkCodewords;
    int blocks;  // interleaved Reed-Solomon blocks

    int mappingColumns() const noexcept { return regionsAcross * regionDataColumns; }
    int mappingRows() const noexcept { return regionsDown * regionDataRows; }
    int totalCodewords() const noexcept { return dataCodewords + checkCodewords; }
};

inline constexpr std::array<DmSymbolSize, 30> kDmSymbolSizes{{
    {10, 10, 1, 1, 8, 8, 3, 5, 1},          {12, 12, 1, 1, 10, 10, 5, 7, 1},
    {14, 14, 1, 1, 12, 12, 8, 10, 1},       {16, 16, 1, 1, 14, 14, 12, 12, 1},
    {18, 18, 1, 1, 16, 16, 18, 14, 1},      {20, 20, 1, 1, 18, 18, 22, 18, 1},
    {22, 22, 1, 1, 20, 20, 30, 20, 1},      {24, 24, 1, 1, 22, 22, 36, 24, 1},
    {26, 26, 1, 1, 24, 24, 44, 28, 1},      {32, 32, 2, 2, 14, 14, 62, 36, 1},
    {36, 36, 2, 2, 16, 16, 86, 42, 1},      {40, 40, 2, 2, 18, 18, 114, 48, 1},
    {44, 44, 2, 2, 20, 20, 144, 56, 1},     {48, 48, 2, 2, 22, 22, 174, 68, 1},
    {52, 52, 2, 2, 24, 24, 204, 84, 2},     {64, 64, 4, 4, 14, 14, 280, 112, 2},
    {72, 72, 4, 4, 16, 16, 368, 144, 4},    {80, 80, 4, 4, 18, 18, 456, 192, 4},
    {88, 88, 4, 4, 20, 20, 576, 224, 4},    {96, 96, 4, 4, 22, 22, 696, 272, 4},
    {104, 104, 4, 4, 24, 24, 816, 336, 6},  {120, 120, 6, 6, 18, 18, 1050, 408, 6},
    {132, 132, 6, 6, 20, 20, 1304, 496, 8}, {144, 144, 6, 6, 22, 22, 1558, 620, 10},
    {8, 18, 1, 1, 16, 6, 5, 7, 1},          {8, 32, 2, 1, 14, 6, 10, 11, 1},
    {12, 26, 1, 1, 24, 10, 16, 14, 1},      {12, 36, 2, 1, 16, 10, 22, 18, 1},
    {16, 36, 2, 1, 16, 14, 32, 24, 1},      {16, 48, 2, 1, 22, 14, 49, 28, 1},
}};

// The rectangular extension: 8, 12, 16, 20, 22, 24 and 26 rows, 36 to 144 columns, every one a single row
// of data regions. None shares its module counts with a classic size, so a reader that knows them
// reads every classic symbol as before.
inline constexpr std::array<DmSymbolSize, 18> kDmreSymbolSizes{{
    {8, 48, 2, 1, 22, 6, 18, 15, 1},
    {8, 64, 4, 1, 14, 6, 24, 18, 1},
    {8, 80, 4, 1, 18, 6, 32, 22, 1},
    {8, 96, 4, 1, 22, 6, 38, 28, 1},
    {8, 120, 6, 1, 18, 6, 49, 32, 1},
    {8, 144, 6, 1, 22, 6, 63, 36, 1},
    {12, 64, 4, 1, 14, 10, 43, 27, 1},
    {12, 88, 4, 1, 20, 10, 64, 36, 1},
    {16, 64, 4, 1, 14, 14, 62, 36, 1},
    {20, 36, 2, 1, 16, 18, 44, 28, 1},
    {20, 44, 2, 1, 20, 18, 56, 34, 1},
    {20, 64, 4, 1, 14, 18, 84, 42, 1},
    {22, 48, 2, 1, 22, 20, 72, 38, 1},
    {24, 48, 2, 1, 22, 22, 80, 41, 1},
    {24, 64, 4, 1, 14, 22, 108, 46, 1},
    {26, 40, 2, 1, 18, 24, 70, 38, 1},
    {26, 48, 2, 1, 22, 24, 90, 42, 1},
    {26, 64, 4, 1, 14, 24, 118, 50, 1},
}};

// The classic size with these column and row counts, or, with `extension`, the size of the rectangular
// extension; null when there is none.
const DmSymbolSize* findSymbolSize(int columns, int rows, bool extension = false) noexcept;

}  // namespace plexore::datamatrix
