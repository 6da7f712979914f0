// The aztec decoder entries, classic and with the extended reach, on arbitrary binary pictures
// (format: picture_from_bytes.h).

#include "aztec/decode_aztec.h"
#include "decoder_entry_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plexore::fuzz::fuzzDecoderEntry(&plexore::decodeAztec, &plexore::decodeAztecSymbol, data, size,
                                    plexore::fuzz::kAnyFailure);
    return 0;
}
