#include "aztec/decode_aztec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "aztec/aztec_decoder.h"

namespace plexore {

int decodeAztec(ScanImage picture, int x0, int y0, int x1, int y1, PointI corners[4], char* text) noexcept {
    // The decoder is large (its bit and text buffers and the region table); it lives on the heap.
    std::unique_ptr<AztecDecoder> decoder(new (std::nothrow) AztecDecoder(picture));
    if (!decoder) {
        releaseScanImage(picture);
        return static_cast<int>(AztecStatus::NoBullseye);
    }
    const AztecStatus status = decoder->run(x0, y0, x1, y1);
    if (status == AztecStatus::Ok) {
        for (int k = 0; k < 4; ++k) {
            corners[k] = decoder->corners[k];
        }
        std::memcpy(text, decoder->text, static_cast<std::size_t>(decoder->textLength) + 1);
    }
    return static_cast<int>(status);
}

DecodedSymbol decodeAztecSymbol(ScanImage picture, SearchRect rect, const DecoderOptions& options) noexcept {
    (void)options;  // no reach beyond the classic decoding yet
    DecodedSymbol result;
    std::unique_ptr<AztecDecoder> decoder(new (std::nothrow) AztecDecoder(picture));
    if (!decoder) {
        releaseScanImage(picture);
        result.status = static_cast<int>(AztecStatus::NoBullseye);
        return result;
    }
    result.status = static_cast<int>(decoder->run(rect.x0, rect.y0, rect.x1, rect.y1));
    if (!result.ok())
        return result;
    try {
        std::copy(decoder->corners, decoder->corners + 4, result.corners.begin());
        result.bytes.assign(decoder->text, decoder->text + decoder->textLength);
        result.content = decoder->content;
    } catch (...) {  // out of memory while building the value
        result.status = -1;
        result.bytes.clear();
    }
    return result;
}

}  // namespace plexore
