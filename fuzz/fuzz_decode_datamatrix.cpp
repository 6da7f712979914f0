// The datamatrix decoder entries, classic and with the extended reach, on arbitrary binary pictures
// (format: picture_from_bytes.h).

#include "datamatrix/decode_datamatrix.h"
#include "datamatrix/dm_status.h"
#include "decoder_entry_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plexore::fuzz::fuzzDecoderEntry(&plexore::decodeDataMatrix, &plexore::decodeDataMatrixSymbol, data, size,
                                    static_cast<int>(plexore::datamatrix::DmStatus::Uncorrectable));
    return 0;
}
