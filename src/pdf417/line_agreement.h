#pragma once
// Whether the scan lines of a row saw a given codeword in a column.

#include <cstdint>

#include "pdf417/second_chance.h"

namespace plexore::pdf417 {

// True when a scan line filed under `row` stored widths in `column` that read as `value` in the
// row's cluster. A cell keeps its first reading, so other lines of its row may have read it
// otherwise: such a reading is independent evidence for a correction there.
bool someLineRead(const PatternStore& store, int row, int column, std::int32_t value);

}  // namespace plexore::pdf417
