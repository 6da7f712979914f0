#include "pdf417/cell_votes.h"

#include <algorithm>
#include <array>
#include <vector>

namespace plexore::pdf417 {

namespace {

// The cluster most of a line's codewords belong to, 0 on a tie or when it read none.
int lineMajority(const PatternStore& store, int line) {
    std::array<int, 4> counts{};
    for (int c = 0; c < kMatrixColumns; ++c) {
        if ((store.stored[line] >> c & 1u) != 0 && store.readingAt(line, c) >= 0) {
            ++counts[store.readingAt(line, c) / PatternStore::kReadingTable];
        }
    }
    int majority = 0;
    for (int t = 1; t <= 3; ++t) {
        if (counts[t] > counts[majority]) {
            majority = t;
        }
    }
    for (int t = 1; t <= 3; ++t) {
        if (t != majority && counts[t] == counts[majority]) {
            return 0;
        }
    }
    return majority;
}

struct Vote {
    int cell = 0;  // row * kMatrixColumns + column
    int value = 0;
};

}  // namespace

int takeMostReadCodewords(CodewordMatrix& matrix, int rowCount, const PatternStore& store) {
    if (!store.widths || !store.readings || rowCount < 1) {
        return 0;
    }
    const int rows = std::min(rowCount, kMaxRows);
    std::vector<Vote> votes;
    // A line is filed when the next one is added: the row recorded with the next line is its own.
    // The last line's row is not recorded; it is left out.
    for (int n = 0; n + 1 < store.lineCount; ++n) {
        const int row = store.lineRow[n + 1];
        if (row < 0 || row >= rows) {
            continue;
        }
        const int majority = lineMajority(store, n);
        if (majority != row % 3 + 1) {
            continue;
        }
        for (int c = 0; c < kMatrixColumns; ++c) {
            const int reading = (store.stored[n] >> c & 1u) != 0 ? store.readingAt(n, c) : -1;
            if (reading >= 0 && reading / PatternStore::kReadingTable == majority) {
                votes.push_back({row * kMatrixColumns + c, reading % PatternStore::kReadingTable});
            }
        }
    }
    std::sort(votes.begin(), votes.end(), [](const Vote& a, const Vote& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.value < b.value;
    });
    int changed = 0;
    for (std::size_t i = 0; i < votes.size();) {
        const int cell = votes[i].cell;
        std::int32_t& kept = matrix.cells[cell / kMatrixColumns][cell % kMatrixColumns];
        int keptCount = 0;
        int best = kept;
        int bestCount = 0;
        std::size_t j = i;
        while (j < votes.size() && votes[j].cell == cell) {
            std::size_t k = j;
            while (k < votes.size() && votes[k].cell == cell && votes[k].value == votes[j].value) {
                ++k;
            }
            const int count = static_cast<int>(k - j);
            if (votes[j].value == kept) {
                keptCount = count;
            }
            if (count > bestCount) {
                best = votes[j].value;
                bestCount = count;
            }
            j = k;
        }
        // Only a read cell changes, and only to a codeword more lines read than its own.
        if (kept >= 0 && bestCount > keptCount) {
            kept = best;
            ++changed;
        }
        i = j;
    }
    return changed;
}

}  // namespace plexore::pdf417
