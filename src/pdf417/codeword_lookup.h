#pragma once
// Reading a codeword from the pixel widths of its 8 elements.

#include <cstdint>

#include "pdf417/codeword_patterns_table.h"

namespace plexore::pdf417 {

// Element widths in modules after normalising pixel widths to a total of 17 (elements may come out
// outside 1..6, or not sum to 17, when the widths fit no pattern).
using ModuleWidths = std::array<std::int32_t, kPatternElements>;

// Scales pixel widths to modules: each element gets floor(17 * w / total), at least 1, then up to
// 8 single modules go to the elements with the largest positive remainder (single precision,
// first on ties) until the sum is 17. Elements only grow, so a sum already above 17 stays there.
ModuleWidths normalizeWidths(const std::int32_t* widths);

// Codeword 0..928 of table t (1..3) whose pattern equals the normalised widths; -1 when none does,
// -2 when t is not 1, 2 or 3.
int lookupCodeword(int table, const std::int32_t* widths);

struct CodewordMatch {
    int table = 0;   // 1..3, 0 when no table holds the pattern
    int value = -1;  // 0..928, -1 when no table holds the pattern
};

// Looks the normalised widths up in all three tables at once. The clusters are disjoint, so the
// table found is the only one that could match, whichever order the tables are tried in.
CodewordMatch findCodeword(const std::int32_t* widths);

}  // namespace plexore::pdf417
