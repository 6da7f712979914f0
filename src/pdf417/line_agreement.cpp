/*
 * Compares the value with what each matching scan line's own kept widths decode to, and stops at
 * the first that agrees.
 */
#include "pdf417/line_agreement.h"

#include <array>

#include "pdf417/codeword_lookup.h"

namespace plexore::pdf417 {

bool someLineRead(const PatternStore& store, int row, int column, std::int32_t value) {
    if (!store.widths || row < 0 || column < 0 || column >= kMatrixColumns) {
        return false;
    }
    for (int n = 0; n < store.lineCount; ++n) {
        if (store.lineRow[n] != row || (store.stored[n] >> column & 1u) == 0) {
            continue;
        }
        std::array<std::int32_t, kPatternElements> widths{};
        const std::uint8_t* kept = store.at(n, column);
        for (int e = 0; e < kPatternElements; ++e) {
            widths[e] = kept[e];
        }
        // The cluster argument cycles 1, 2, 3 with the row: row 4 gives 4 % 3 + 1 = 2.
        if (lookupCodeword(row % 3 + 1, widths.data()) == value) {
            return true;
        }
    }
    return false;
}

}  // namespace plexore::pdf417
