#pragma once
// From the sampled modules of one ECC 200 symbol to its message text.

#include <string>

#include "datamatrix/dm_status.h"
#include "datamatrix/module_matrix.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

struct SymbolCodewordsResult {
    std::string text;  // the message bytes on Ok (may hold a zero byte; see decodeDataMatrixMessage)
    DmCodewordStatus status = DmCodewordStatus::Ok;
    ContentInfo content;
};

// Decodes a symbol of `columns` x `rows` modules: size lookup, mapping matrix, placement walk, block
// split, error correction, data re-assembly and message decoding. `matrix` must be rows x columns (row
// 0 the top timing row, column 0 the solid left edge); a matrix of other dimensions is UnknownSize.
// The text is at most 3999 bytes (the message decoder refuses longer ones), so it always fits a text
// buffer.
SymbolCodewordsResult decodeSymbolCodewords(int columns, int rows, const ModuleMatrix& matrix) noexcept;

}  // namespace plexore
