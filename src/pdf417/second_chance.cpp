/*
 * Fills data cells still at -1 by assuming a reading that was off by one pixel. For each such
 * cell, giveSecondChance goes through the lines filed under its row, tryVariants looks up altered
 * copies of their stored widths, and a fresh CandidateTally picks the winner. The PatternStore
 * must be allocated and filled before this runs.
 */
#include "pdf417/second_chance.h"

#include <array>

#include "pdf417/codeword_lookup.h"

namespace plexore::pdf417 {

namespace {

constexpr int kMaxCandidates = 1000;

// Values index both arrays unchecked, so they must lie in 0..kCodewordCount - 1. The cap on total
// also keeps counts and positions within int16_t.
struct CandidateTally {
    std::array<std::int16_t, kCodewordCount> count{};
    std::array<std::int16_t, kCodewordCount> firstSeen{};
    int total = 0;

    void add(int value) {
        if (total >= kMaxCandidates) {
            return;  // later candidates are dropped
        }
        if (count[value] == 0) {
            firstSeen[value] = static_cast<std::int16_t>(total);
        }
        ++count[value];
        ++total;
    }

    // Most frequent value, the earliest seen among equals; -1 without candidates.
    int best() const {
        int bestValue = -1;
        for (int v = 1; v < kCodewordCount; ++v) {
            if (count[v] == 0) {
                continue;
            }
            if (bestValue < 0 || count[v] > count[bestValue] ||
                (count[v] == count[bestValue] && firstSeen[v] < firstSeen[bestValue])) {
                bestValue = v;
            }
        }
        return bestValue;
    }
};

void tryVariants(const std::uint8_t* stored, int table, CandidateTally& tally) {
    std::array<std::int32_t, 8> w{};
    for (int i = 0; i < 8; ++i) {
        w[i] = stored[i];
    }
    // Eight elements share seven borders, each moved one pixel both ways, so a line yields at most
    // 14 variants and the sum of the widths never changes. Neighbours 3 and 1 become 2 and 2; the
    // opposite move is skipped because it would leave an element of width zero.
    for (int u = 0; u < 7; ++u) {
        for (int direction = 0; direction < 2; ++direction) {
            const int from = direction == 0 ? u : u + 1;
            const int to = direction == 0 ? u + 1 : u;
            if (w[from] < 2) {
                continue;
            }
            --w[from];
            ++w[to];
            const int value = lookupCodeword(table, w.data());
            if (value >= 1) {
                tally.add(value);
            }
            // Undone so that each variant differs from the stored widths by a single shift.
            ++w[from];
            --w[to];
        }
    }
}

}  // namespace

void giveSecondChance(CodewordMatrix& matrix, int rowCount, int dataColumns, const PatternStore& store) {
    for (int r = 0; r < rowCount && r < kMaxRows; ++r) {
        for (int c = 1; c <= dataColumns && c < kMatrixColumns; ++c) {
            if (matrix.cells[r][c] != -1) {
                continue;
            }
            CandidateTally tally;
            for (int n = 0; n < store.lineCount; ++n) {
                if (store.lineRow[n] == r && (store.stored[n] >> c & 1u) != 0) {
                    // The table follows from the row as in RowTracker: row 4 is looked up in table
                    // 2.
                    tryVariants(store.at(n, c), r % 3 + 1, tally);
                }
            }
            const int value = tally.best();
            if (value >= 1) {
                matrix.cells[r][c] = value;
            }
        }
    }
}

void PatternStore::allocate() {
    // Left uninitialised: a line's widths are only read where its stored bit says they were written.
    widths.reset(new std::uint8_t[static_cast<std::size_t>(kMaxLines) * kMatrixColumns * 8]);
    readings.reset(new std::int16_t[static_cast<std::size_t>(kMaxLines) * kMatrixColumns]);
    stored.assign(kMaxLines, 0);
    lineRow.assign(kMaxLines, 0);
    lineCount = 0;
}

}  // namespace plexore::pdf417
