#include "reader/ink_areas.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace plexore {

DarkCells darkCellsOf(const cv::Mat& grey, int cell) {
    DarkCells cells{cell, (grey.cols + cell - 1) / cell, (grey.rows + cell - 1) / cell, {}};
    cells.dark.assign(static_cast<std::size_t>(cells.columns) * cells.rows, 0);
    const int width = grey.cols;
    std::vector<std::uint8_t> inked(static_cast<std::size_t>(width));
    std::uint8_t* ink = inked.data();
    for (int cy = 0; cy < cells.rows; ++cy) {
        // Each column's ink over the cell's rows, then each cell's over its columns.
        std::fill(ink, ink + width, 0);
        for (int y = cy * cell; y < std::min(grey.rows, (cy + 1) * cell); ++y) {
            const std::uint8_t* line = grey.ptr<std::uint8_t>(y);
            for (int x = 0; x < width; ++x) {
                ink[x] |= line[x] <= 128 ? 1 : 0;
            }
        }
        // Column k of every cell in one pass: a loop per cell would be as long as the cell, too
        // short to run fast. Cells of two pixels (the fine cells of pictures up to 767 pixels wide)
        // as pairs of bytes, which the compiler takes many at a time.
        std::uint8_t* row = cells.dark.data() + static_cast<std::size_t>(cy) * cells.columns;
        if (cell == 2) {
            const int pairs = width / 2;
            for (int cx = 0; cx < pairs; ++cx) {
                std::uint16_t pair = 0;
                std::memcpy(&pair, ink + 2 * cx, 2);
                row[cx] = pair != 0 ? 1 : 0;
            }
            if (width % 2 != 0) {
                row[pairs] = ink[width - 1];
            }
            continue;
        }
        for (int k = 0; k < cell; ++k) {
            const int count = (width - k + cell - 1) / cell;
            for (int cx = 0; cx < count; ++cx) {
                row[cx] |= ink[cx * cell + k];
            }
        }
    }
    return cells;
}

// The same cells `factor` times as large: dark where any of the small ones is.
DarkCells pooled(const DarkCells& small, int factor) {
    DarkCells large{
        small.cell * factor, (small.columns + factor - 1) / factor, (small.rows + factor - 1) / factor, {}};
    large.dark.assign(static_cast<std::size_t>(large.columns) * large.rows, 0);
    for (int cy = 0; cy < small.rows; ++cy) {
        const std::uint8_t* in = small.dark.data() + static_cast<std::size_t>(cy) * small.columns;
        std::uint8_t* out = large.dark.data() + static_cast<std::size_t>(cy / factor) * large.columns;
        // Each large cell from its run of small ones: no division per cell.
        for (int lx = 0; lx < large.columns; ++lx) {
            const int from = lx * factor;
            const int to = std::min(small.columns, from + factor);
            std::uint8_t any = 0;
            for (int cx = from; cx < to; ++cx) {
                any |= in[cx];
            }
            out[lx] |= any;
        }
    }
    return large;
}

namespace {

// A row of cells as bits: cell x at bit x % 64 of word x / 64, the bits past the last cell clear.
using Word = std::uint64_t;
constexpr int kWordBits = 64;

struct BitRow {
    const Word* bits;
    int words;
    int length;  // cells

    // The first set bit at or after `i` (`length` when none is); with `clear`, the first clear one.
    int next(int i, bool clear) const noexcept {
        if (i >= length) {
            return length;
        }
        const Word flip = clear ? ~Word{0} : Word{0};
        int w = i / kWordBits;
        Word word = (bits[w] ^ flip) & (~Word{0} << (i % kWordBits));
        while (word == 0) {
            if (++w == words) {
                return length;
            }
            word = bits[w] ^ flip;
        }
        return std::min(length, w * kWordBits + std::countr_zero(word));
    }

    // The last set bit at or before `i`; one must be at or before it.
    int last(int i) const noexcept {
        int w = i / kWordBits;
        Word word = bits[w] & (~Word{0} >> (kWordBits - 1 - i % kWordBits));
        while (word == 0) {
            word = bits[--w];
        }
        return w * kWordBits + kWordBits - 1 - std::countl_zero(word);
    }

    // Set bits from `from` to `to`, both included.
    int count(int from, int to) const noexcept {
        const int first = from / kWordBits;
        const int lastWord = to / kWordBits;
        int sum = 0;
        for (int w = first; w <= lastWord; ++w) {
            Word word = bits[w];
            if (w == first) {
                word &= ~Word{0} << (from % kWordBits);
            }
            if (w == lastWord) {
                word &= ~Word{0} >> (kWordBits - 1 - to % kWordBits);
            }
            sum += std::popcount(word);
        }
        return sum;
    }
};

// Cells are 0 or 1: eight of them, read as one little-endian word, multiplied so that cell k's byte
// lands on bit 56 + k without carries.
void packRow(const std::uint8_t* line, int columns, Word* bits) {
    constexpr Word kGather = 0x0102040810204080ULL;
    constexpr Word kLowBits = 0x0101010101010101ULL;
    for (int w = 0; w * kWordBits < columns; ++w) {
        const int from = w * kWordBits;
        const int count = std::min(kWordBits, columns - from);
        Word word = 0;
        int k = 0;
        for (; k + 8 <= count; k += 8) {
            Word eight = 0;
            std::memcpy(&eight, line + from + k, 8);
            word |= (((eight & kLowBits) * kGather) >> 56) << k;
        }
        for (; k < count; ++k) {
            word |= static_cast<Word>(line[from + k] & 1U) << k;
        }
        bits[w] = word;
    }
}

}  // namespace

// Found from runs of spread cells, 64 cells a step, two rows at a time: a run touching runs of the
// row above joins their groups (a union of sets), one touching none starts a group, so each cell is
// looked at a few times only and only the groups take memory.
std::vector<CellGroup> joinedGroups(const DarkCells& cells) {
    const int columns = cells.columns;
    const int rows = cells.rows;
    const int words = (columns + kWordBits - 1) / kWordBits;
    struct Group {
        int parent = 0;
        long long firstDark = 0;  // y * columns + x of its first dark cell, row by row
        CellGroup cells;
    };
    std::vector<Group> groups;
    const auto root = [&groups](int g) {
        while (groups[static_cast<std::size_t>(g)].parent != g) {
            const int up = groups[static_cast<std::size_t>(g)].parent;
            groups[static_cast<std::size_t>(g)].parent = groups[static_cast<std::size_t>(up)].parent;
            g = up;
        }
        return g;
    };
    // The later group joins the earlier one (the root keeps the lower number).
    const auto join = [&](int a, int b) {
        a = root(a);
        b = root(b);
        if (a == b) {
            return a;
        }
        Group& kept = groups[static_cast<std::size_t>(std::min(a, b))];
        Group& joined = groups[static_cast<std::size_t>(std::max(a, b))];
        joined.parent = std::min(a, b);
        if (joined.cells.darkCells > 0) {
            kept.cells.box =
                kept.cells.darkCells > 0 ? (kept.cells.box | joined.cells.box) : joined.cells.box;
            kept.firstDark =
                kept.cells.darkCells > 0 ? std::min(kept.firstDark, joined.firstDark) : joined.firstDark;
            kept.cells.darkCells += joined.cells.darkCells;
        }
        return std::min(a, b);
    };
    struct Run {
        int from = 0;  // first and last cell of the run, inclusive
        int to = 0;
        int group = 0;
    };
    std::vector<Run> above;
    std::vector<Run> current;
    // This row's dark cells, the row above's, either row's, and the spread cells.
    std::vector<Word> storage(4 * static_cast<std::size_t>(std::max(words, 1)), 0);
    Word* dark = storage.data();
    Word* darkAbove = dark + words;
    Word* either = darkAbove + words;
    Word* spread = either + words;
    for (int cy = 0; cy < rows; ++cy) {
        // The row's spread cells: its own dark cells and those of the row above, each also spread
        // to its right neighbour.
        std::swap(dark, darkAbove);
        packRow(cells.dark.data() + static_cast<std::size_t>(cy) * columns, columns, dark);
        for (int w = 0; w < words; ++w) {
            either[w] = dark[w] | (cy > 0 ? darkAbove[w] : Word{0});
        }
        for (int w = 0; w < words; ++w) {
            spread[w] = either[w] | (either[w] << 1) | (w > 0 ? either[w - 1] >> (kWordBits - 1) : Word{0});
        }
        if (columns % kWordBits != 0) {
            spread[words - 1] &= ~Word{0} >> (kWordBits - columns % kWordBits);
        }
        const BitRow spreadRow{spread, words, columns};
        const BitRow darkRow{dark, words, columns};
        current.clear();
        std::size_t a0 = 0;
        for (int from = spreadRow.next(0, false); from < columns; from = spreadRow.next(from, false)) {
            const int to = spreadRow.next(from, true) - 1;
            // The runs of the row above touching this one, corners included.
            while (a0 < above.size() && above[a0].to + 1 < from) {
                ++a0;
            }
            int group = -1;
            for (std::size_t a = a0; a < above.size() && above[a].from <= to + 1; ++a) {
                group = group < 0 ? root(above[a].group) : join(group, above[a].group);
            }
            if (group < 0) {
                group = static_cast<int>(groups.size());
                groups.push_back(Group{group, 0, CellGroup{}});
            }
            const int count = darkRow.count(from, to);
            if (count > 0) {
                const int first = darkRow.next(from, false);
                const cv::Rect box(first, cy, darkRow.last(to) - first + 1, 1);
                Group& g = groups[static_cast<std::size_t>(group)];
                if (g.cells.darkCells == 0) {
                    g.cells.box = box;
                    g.firstDark = static_cast<long long>(cy) * columns + first;
                } else {
                    g.cells.box |= box;
                }
                g.cells.darkCells += count;
            }
            current.push_back(Run{from, to, group});
            from = to + 1;
        }
        std::swap(above, current);
    }
    // Each whole group, in the order of its first dark cell.
    std::vector<const Group*> whole;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].parent == static_cast<int>(g) && groups[g].cells.darkCells > 0) {
            whole.push_back(&groups[g]);
        }
    }
    std::sort(whole.begin(), whole.end(),
              [](const Group* a, const Group* b) { return a->firstDark < b->firstDark; });
    std::vector<CellGroup> out;
    out.reserve(whole.size());
    for (const Group* g : whole) {
        out.push_back(g->cells);
    }
    return out;
}

std::vector<cv::Rect> inkAreas(const DarkCells& cells, cv::Size size) {
    const int cell = cells.cell;
    std::vector<cv::Rect> areas;
    const cv::Rect picture(0, 0, size.width, size.height);
    for (const CellGroup& group : joinedGroups(cells)) {
        const cv::Rect& b = group.box;
        // A symbol's cells are mostly dark (a module of ink in nearly every cell); the outlines of
        // things in a photo leave most of their box light.
        if (2 * group.darkCells < b.area()) {
            continue;
        }
        // Smaller than a symbol of 10 modules at 2 pixels, or as long and thin as a line of text.
        if (b.width * cell < 20 || b.height * cell < 20 ||
            std::max(b.width, b.height) > 12 * std::min(b.width, b.height)) {
            continue;
        }
        // A light border of at least 20 pixels: the finders want ground around the symbol.
        const int border = std::max(2 * cell, 20);
        const cv::Rect area = cv::Rect(b.x * cell - border, b.y * cell - border, b.width * cell + 2 * border,
                                       b.height * cell + 2 * border) &
                              picture;
        // Nearly the whole picture, which has been read already.
        if (static_cast<long long>(area.area()) * 10 <= static_cast<long long>(picture.area()) * 8) {
            areas.push_back(area);
        }
    }
    return areas;
}

}  // namespace plexore
