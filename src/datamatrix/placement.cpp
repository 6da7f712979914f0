#include "datamatrix/placement.h"

#include <array>

namespace plexore::datamatrix {
namespace {

struct Module {
    int row;
    int column;
};

using ShapeModules = std::array<Module, 8>;

// Walk state shared by the shape readers: the matrix, the corner marks and the output.
struct PlacementWalk {
    const MappingMatrix& mapping;
    ModuleMatrix marks;
    std::vector<std::uint8_t>& codewords;
    int nrow;
    int ncol;
};

// Positions that fall off the matrix wrap to the opposite side with the offset the symbol's
// dimensions prescribe. The column is wrapped before the row. Only the mapping matrices of 24 rows by
// 36 or 44 columns (rectangular extension 26x40 and 26x48) see a column wrap push a row past the
// bottom: it goes on at the top, where the modules no other shape takes lie.
Module wrapped(int row, int column, int nrow, int ncol) {
    if (column < 0) {
        column += ncol;
        row += 4 - ((ncol + 4) % 8);
        if (row >= nrow)
            row -= nrow;
    }
    if (row < 0) {
        row += nrow;
        column += 4 - ((nrow + 4) % 8);
    }
    return {row, column};
}

// Reads 8 modules, the first the most significant bit. For the symbol sizes every position lies
// inside the matrix; for other dimensions a stray position reads as light and is not marked.
void readShape(PlacementWalk& walk, const ShapeModules& modules, bool mark) {
    int value = 0;
    for (const Module& m : modules) {
        const bool inside = m.row >= 0 && m.row < walk.nrow && m.column >= 0 && m.column < walk.ncol;
        value = (value << 1) | (inside && walk.mapping.at(m.row, m.column) != 0 ? 1 : 0);
        if (mark && inside)
            walk.marks.set(m.row, m.column, 1);
    }
    walk.codewords.push_back(static_cast<std::uint8_t>(value));
}

// The standard shape anchored at (row, column).
void readStandard(PlacementWalk& w, int row, int column) {
    const int r = row;
    const int c = column;
    ShapeModules m{};
    const std::array<Module, 8> offsets{{{r - 2, c - 2},
                                         {r - 2, c - 1},
                                         {r - 1, c - 2},
                                         {r - 1, c - 1},
                                         {r - 1, c},
                                         {r, c - 2},
                                         {r, c - 1},
                                         {r, c}}};
    for (std::size_t k = 0; k < offsets.size(); ++k)
        m[k] = wrapped(offsets[k].row, offsets[k].column, w.nrow, w.ncol);
    readShape(w, m, false);
}

void readCorner1(PlacementWalk& w, int ncol, int nrow) {
    readShape(w,
              {{{nrow - 1, 0},
                {nrow - 1, 1},
                {nrow - 1, 2},
                {0, ncol - 2},
                {0, ncol - 1},
                {1, ncol - 1},
                {2, ncol - 1},
                {3, ncol - 1}}},
              true);
}

void readCorner2(PlacementWalk& w, int ncol, int nrow) {
    readShape(w,
              {{{nrow - 3, 0},
                {nrow - 2, 0},
                {nrow - 1, 0},
                {0, ncol - 4},
                {0, ncol - 3},
                {0, ncol - 2},
                {0, ncol - 1},
                {1, ncol - 1}}},
              true);
}

void readCorner3(PlacementWalk& w, int ncol, int nrow) {
    readShape(w,
              {{{nrow - 3, 0},
                {nrow - 2, 0},
                {nrow - 1, 0},
                {0, ncol - 2},
                {0, ncol - 1},
                {1, ncol - 1},
                {2, ncol - 1},
                {3, ncol - 1}}},
              true);
}

void readCorner4(PlacementWalk& w, int ncol, int nrow) {
    readShape(w,
              {{{nrow - 1, 0},
                {nrow - 1, ncol - 1},
                {0, ncol - 3},
                {0, ncol - 2},
                {0, ncol - 1},
                {1, ncol - 3},
                {1, ncol - 2},
                {1, ncol - 1}}},
              true);
}

// The five shape readers; the standard one takes (column, row), the corners (width, height).
using ShapeReader = void (*)(PlacementWalk&, int, int);
constexpr std::array<ShapeReader, 5> kShapeReaders{
    [](PlacementWalk& w, int column, int row) { readStandard(w, row, column); }, readCorner1, readCorner2,
    readCorner3, readCorner4};

void readCornerShapes(PlacementWalk& w, int row, int col) {
    if (col == 0 && row == w.nrow) {
        kShapeReaders[1](w, w.ncol, w.nrow);
    } else if (col == 0 && row == w.nrow - 2) {
        if (w.ncol % 4 != 0) {
            kShapeReaders[2](w, w.ncol, w.nrow);
        } else if (w.ncol % 8 == 4) {
            kShapeReaders[3](w, w.ncol, w.nrow);
        }
    } else if (col == 2 && row == w.nrow + 4 && w.ncol % 8 == 0) {
        kShapeReaders[4](w, w.ncol, w.nrow);
    }
}

}  // namespace

void readCodewordPlacement(const MappingMatrix& mapping, std::vector<std::uint8_t>& codewords) {
    PlacementWalk w{mapping, ModuleMatrix(mapping.rows(), mapping.columns()), codewords, mapping.rows(),
                    mapping.columns()};
    // Too small for any shape: nothing to read (every symbol size has at least 6 x 6).
    if (w.nrow < 6 || w.ncol < 6)
        return;
    int row = 4;
    int col = 0;
    while (row < w.nrow || col < w.ncol) {
        readCornerShapes(w, row, col);
        // Up and to the right.
        while (col < w.ncol && row >= 0) {
            if (row < w.nrow && col >= 0 && w.marks.at(row, col) == 0)
                kShapeReaders[0](w, col, row);
            row -= 2;
            col += 2;
        }
        row += 1;
        col += 3;
        // Down and to the left.
        while (col >= 0 && row < w.nrow) {
            if (row >= 0 && col < w.ncol && w.marks.at(row, col) == 0)
                kShapeReaders[0](w, col, row);
            row += 2;
            col -= 2;
        }
        row += 3;
        col += 1;
    }
}

}  // namespace plexore::datamatrix
