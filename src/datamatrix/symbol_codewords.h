#pragma once
// From the sampled modules of one ECC 200 symbol to its message text.

#include <string>

#include "datamatrix/detection.h"
#include "datamatrix/dm_status.h"
#include "symbol/decoded_symbol.h"

namespace plexore::datamatrix {

struct SymbolCodewordsResult {
    std::string text;  // the message bytes on Ok (may hold a zero byte; see decodeDataMatrixMessage)
    DmCodewordStatus status = DmCodewordStatus::Ok;
    ContentInfo content;
    CorrectionUse correction;  // the block with the most corrections
};

// Decodes the detected symbol (detection.columns x detection.rows modules): size lookup, mapping
// matrix, placement walk, block split, error correction, data re-assembly and message decoding. The
// module matrix must be rows x columns (row 0 the top timing row, column 0 the solid left edge); a
// matrix of other dimensions is UnknownSize, and so is a size of the rectangular extension without
// options.extendedReach. The corners are not read. The text is at most 3999 bytes (the
// message decoder refuses longer ones), so it always fits a text buffer.
SymbolCodewordsResult decodeSymbolCodewords(const DmDetection& detection,
                                            const DecoderOptions& options = {}) noexcept;

}  // namespace plexore::datamatrix
