#pragma once
// What the row indicators say about the symbol: its row count, data columns and error correction
// level, and which symbol row the walk began on.

#include "pdf417/detection.h"

namespace plexore::pdf417 {

// Reads rows, data columns and level by majority over every row indicator of the walked rows (the
// left one of each row, and the right one unless `compact`), together with the row group the walk
// started in, and places the walked rows at their symbol rows in `detection.matrix`: rows cut off
// at the top or bottom stay unread (-1), rows walked past the declared count are left out. `dataColumns` is
// what the column boundaries gave; the indicators must agree with it, or, with `columnsMayBeCut`, may count
// more columns (those past the picture's edge stay unread). Each majority must outnumber all other readings
// of its part.
Pdf417Status readRowIndicators(const RowWalk& walk, int dataColumns, bool compact, Pdf417Detection& detection,
                               bool columnsMayBeCut = false);

}  // namespace plexore::pdf417
