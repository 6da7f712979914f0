// The pdf417 decoder entry on arbitrary binary pictures (format: picture_from_bytes.h).

#include "pdf417/decode_pdf417.h"
#include "decoder_entry_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plexore::fuzz::fuzzDecoderEntry(&plexore::decodePdf417, data, size);
    return 0;
}
