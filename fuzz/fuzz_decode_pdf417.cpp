// The pdf417 decoder entries, classic and with the extended reach, on arbitrary binary pictures
// (format: picture_from_bytes.h).

#include "decoder_entry_fuzz.h"
#include "pdf417/decode_pdf417.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plexore::fuzz::fuzzDecoderEntry(&plexore::decodePdf417, &plexore::decodePdf417Symbol, data, size);
    return 0;
}
