#include "pdf417/cell_votes.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pdf417/codeword_lookup.h"

namespace plexore::pdf417 {

namespace {

struct LineCodewords {
    std::array<CodewordMatch, kMatrixColumns> matches{};
    int majority = 0;  // the cluster most of the line's codewords belong to, 0 on a tie or none
};

LineCodewords readStoredLine(const PatternStore& store, int line) {
    LineCodewords read;
    std::array<int, 4> counts{};
    for (int c = 0; c < kMatrixColumns; ++c) {
        if ((store.stored[line] >> c & 1u) == 0) {
            continue;
        }
        std::array<std::int32_t, kPatternElements> widths{};
        const std::uint8_t* kept = store.at(line, c);
        for (int e = 0; e < kPatternElements; ++e) {
            widths[e] = kept[e];
        }
        read.matches[c] = findCodeword(widths.data());
        ++counts[read.matches[c].table];
    }
    for (int t = 1; t <= 3; ++t) {
        if (counts[t] > counts[read.majority] || read.majority == 0) {
            read.majority = counts[t] > 0 ? t : read.majority;
        }
    }
    for (int t = 1; t <= 3; ++t) {
        if (t != read.majority && read.majority != 0 && counts[t] == counts[read.majority]) {
            read.majority = 0;
        }
    }
    return read;
}

struct CellTally {
    std::vector<std::int16_t> values;

    int count(int value) const { return static_cast<int>(std::count(values.begin(), values.end(), value)); }
};

}  // namespace

void takeMostReadCodewords(CodewordMatrix& matrix, int rowCount, const PatternStore& store) {
    if (!store.widths || rowCount < 1) {
        return;
    }
    const int rows = std::min(rowCount, kMaxRows);
    std::vector<CellTally> tallies(static_cast<std::size_t>(rows) * kMatrixColumns);
    for (int n = 0; n < store.lineCount; ++n) {
        // A line is filed when the next one is added: the row recorded with the next line is its
        // own. The last line's row is not recorded; it is left out.
        if (n + 1 >= store.lineCount) {
            break;
        }
        const int row = store.lineRow[n + 1];
        if (row < 0 || row >= rows) {
            continue;
        }
        const LineCodewords read = readStoredLine(store, n);
        if (read.majority != row % 3 + 1) {
            continue;
        }
        for (int c = 0; c < kMatrixColumns; ++c) {
            if (read.matches[c].table == read.majority) {
                tallies[static_cast<std::size_t>(row) * kMatrixColumns + c].values.push_back(
                    static_cast<std::int16_t>(read.matches[c].value));
            }
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kMatrixColumns; ++c) {
            std::int32_t& cell = matrix.cells[r][c];
            const CellTally& tally = tallies[static_cast<std::size_t>(r) * kMatrixColumns + c];
            if (cell < 0 || tally.values.empty()) {
                continue;
            }
            int best = cell;
            int bestCount = tally.count(cell);
            for (const std::int16_t value : tally.values) {
                const int count = tally.count(value);
                if (count > bestCount) {
                    best = value;
                    bestCount = count;
                }
            }
            cell = best;
        }
    }
}

}  // namespace plexore::pdf417
