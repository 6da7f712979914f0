/*
 * Ties each mode to its decoder's functions, so that a caller can pick a row and work through its
 * pointers without naming a decoder. The rows come from one fixed table, while the lookup searches
 * whichever table it is handed.
 */
#include "reader/symbology.h"

#include <array>

#include "aztec/aztec_retries.h"
#include "aztec/aztec_status.h"
#include "aztec/decode_aztec.h"
#include "datamatrix/decode_datamatrix.h"
#include "datamatrix/dm_retries.h"
#include "datamatrix/dm_status.h"
#include "pdf417/bar_evidence.h"
#include "pdf417/decode_pdf417.h"
#include "pdf417/pdf417_retries.h"
#include "pdf417/pdf417_status.h"

namespace plexore {

namespace {

// The rows take decoder statuses as plain numbers; each decoder names and judges its own.
template <typename Status, const char* (*name)(Status)>
const char* statusNameOf(int status) {
    return name(static_cast<Status>(status));
}

// The decoder's own function is a template argument, so each instantiation is a plain function
// taking an int, as the row's function pointer requires.
template <typename Status, bool (*shows)(Status)>
bool showsSymbolOf(int status) {
    return shows(static_cast<Status>(status));
}

}  // namespace

SymbologyTable standardSymbologies() {
    // Static because the returned span only views the array: a local one would be gone once the
    // function returns.
    static const std::array<SymbologyRow, 3> table{{
        {SymbologyMode::Aztec, decodeAztecSymbol, statusNameOf<AztecStatus, aztec::toString>,
         showsSymbolOf<AztecStatus, aztec::showsSymbol>, aztec::extendedAttempts, nullptr},
        {SymbologyMode::DataMatrix, decodeDataMatrixSymbol,
         statusNameOf<datamatrix::DmStatus, datamatrix::toString>,
         showsSymbolOf<datamatrix::DmStatus, datamatrix::showsSymbol>, datamatrix::extendedAttempts, nullptr},
        {SymbologyMode::Pdf417, decodePdf417Symbol, statusNameOf<Pdf417Status, pdf417::toString>,
         showsSymbolOf<Pdf417Status, pdf417::showsSymbol>, pdf417::extendedAttempts,
         pdf417::barPatternEvidence},
    }};
    return table;
}

// The pointer leads into the storage behind `table` and is valid only as long as that storage.
const SymbologyRow* symbologyForMode(SymbologyTable table, SymbologyMode mode) {
    for (const SymbologyRow& row : table) {
        if (row.mode == mode) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace plexore
