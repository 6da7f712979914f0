/*
 * Maps a symbology mode to its decoder; the standard table is built once, on the first call.
 */
#include "app/decoder_table.h"

#include "aztec/decode_aztec.h"
#include "datamatrix/decode_datamatrix.h"
#include "pdf417/decode_pdf417.h"

namespace plexore {

const DecoderEntry* DecoderTable::select(SymbologyMode mode) const {
    const DecoderEntry* entry = nullptr;
    switch (mode) {
        case SymbologyMode::Aztec:
            entry = &aztec;
            break;
        case SymbologyMode::DataMatrix:
            entry = &dataMatrix;
            break;
        case SymbologyMode::Pdf417:
            entry = &pdf417;
            break;
        default:
            return nullptr;
    }
    // An entry holding no function gives null too, so a non-null result can be called.
    return *entry ? entry : nullptr;
}

const DecoderTable& standardDecoders() {
    // The order must follow DecoderTable's members: they share one type, so a swap would still
    // compile.
    static const DecoderTable table{decodeAztec, decodeDataMatrix, decodePdf417};
    return table;
}

}  // namespace plexore
