/*
 * Scans the size tables for an exact match and returns a pointer into them, valid for the whole
 * run.
 */
#include "datamatrix/symbol_sizes.h"

namespace plexore::datamatrix {

const DmSymbolSize* findSymbolSize(int columns, int rows, bool extension) noexcept {
    for (const DmSymbolSize& size : kDmSymbolSizes) {
        // Orientation counts: 18 columns by 8 rows matches, 8 columns by 18 rows does not.
        if (size.columns == columns && size.rows == rows)
            return &size;
    }
    if (!extension)
        return nullptr;
    for (const DmSymbolSize& size : kDmreSymbolSizes) {
        if (size.columns == columns && size.rows == rows)
            return &size;
    }
    return nullptr;
}

}  // namespace plexore::datamatrix
