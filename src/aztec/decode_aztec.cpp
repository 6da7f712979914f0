/*
 * Runs one heap-allocated decoder over a search rectangle and hands its outcome to the caller in
 * one of two forms. One entry fills caller-owned corner and text buffers, the other builds a value
 * that also carries content, symbol and correction details. Both report the decoder's status as a
 * plain integer and fill in results only when it is Ok.
 */
#include "aztec/decode_aztec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "aztec/aztec_decoder.h"

namespace plexore {

int decodeAztec(ScanImage picture, int x0, int y0, int x1, int y1, PointI corners[4], char* text) noexcept {
    // The decoder is large (its region table and working storage); it lives on the heap.
    std::unique_ptr<aztec::AztecDecoder> decoder(new (std::nothrow) aztec::AztecDecoder(picture));
    // A failed allocation runs no constructor, so no decoder exists to take over the picture and
    // it must be released here.
    if (!decoder) {
        releaseScanImage(picture);
        return static_cast<int>(aztec::AztecStatus::NoBullseye);
    }
    const aztec::AztecOutcome outcome = decoder->run(SearchRect{x0, y0, x1, y1});
    if (outcome.status == aztec::AztecStatus::Ok) {
        std::copy(outcome.detection.corners.begin(), outcome.detection.corners.end(), corners);
        // The zero-terminated entry ends the text at its first NUL byte, as it always did.
        const std::size_t length = std::strlen(outcome.text.c_str());
        // The extra byte carries the terminator: text "A", NUL, "B" has length 1 and writes two
        // bytes.
        std::memcpy(text, outcome.text.c_str(), length + 1);
    }
    return static_cast<int>(outcome.status);
}

DecodedSymbol decodeAztecSymbol(ScanImage picture, SearchRect rect, const DecoderOptions& options) noexcept {
    DecodedSymbol result;
    std::unique_ptr<aztec::AztecDecoder> decoder(new (std::nothrow) aztec::AztecDecoder(picture, options));
    if (!decoder) {
        releaseScanImage(picture);
        result.status = static_cast<int>(aztec::AztecStatus::NoBullseye);
        return result;
    }
    // An exception leaving this noexcept function would end the program.
    try {
        const aztec::AztecOutcome outcome = decoder->run(rect);
        result.status = static_cast<int>(outcome.status);
        if (result.ok()) {
            const aztec::AztecDetection& d = outcome.detection;
            std::copy(d.corners.begin(), d.corners.end(), result.corners.begin());
            result.bytes.assign(outcome.text.begin(), outcome.text.end());
            result.data = result.bytes;
            result.content = outcome.content;
            result.symbol.rows = result.symbol.columns = aztec::symbolSide(d);
            result.symbol.layers = d.layers;
            result.symbol.compact = d.compact;
            const int share = aztec::checkSharePercent(d);
            // A negative share leaves ecLevel unset; 23 becomes "23%".
            if (share >= 0) {
                result.symbol.ecLevel = std::to_string(share) + "%";
            }
            // Must follow the assignment of content above, which would overwrite the flag.
            result.content.readerInit = d.readerInit;
            result.dataCorrection = outcome.dataCorrection;
            result.modeCorrection = d.modeCorrection;
        }
    } catch (...) {  // out of memory while building the value
        // Replaces the Ok stored before the copies began; corners may already be filled.
        result.status = -1;
        result.bytes.clear();
        result.data.clear();
    }
    return result;
}

}  // namespace plexore
