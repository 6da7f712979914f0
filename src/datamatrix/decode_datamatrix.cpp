/*
 * Wraps readDataMatrix in two noexcept entry points, one filling caller buffers and returning a
 * status number, the other returning a DecodedSymbol. Both take the picture record by value and
 * use up its buffer, so the caller's own copy of the record must not be used afterwards.
 */
#include "datamatrix/decode_datamatrix.h"

#include <algorithm>
#include <cstring>

#include "datamatrix/datamatrix_decoder.h"

namespace plexore {

// On any status but Ok, neither corners nor text is written; either may be null when not wanted.
int decodeDataMatrix(ScanImage picture, int x0, int y0, int x1, int y1, PointI corners[4],
                     char* text) noexcept {
    // Releases the picture should the decoder never get to adopt it.
    ScanImageGuard guard(picture);
    try {
        const datamatrix::DmReading reading =
            datamatrix::readDataMatrix(picture, SearchRect{x0, y0, x1, y1}, DecoderOptions{});
        if (reading.status != datamatrix::DmStatus::Ok) {
            return static_cast<int>(reading.status);
        }
        if (corners != nullptr) {
            std::copy(reading.detection.corners.begin(), reading.detection.corners.end(), corners);
        }
        // strncpy fills the unused rest with zeros, so text needs room for kTextCapacity bytes
        // even for a short message.
        if (text != nullptr) {
            // Up to the first zero byte, as the zero-terminated text always ended.
            std::strncpy(text, reading.text.c_str(), kTextCapacity - 1);
            // A message of kTextCapacity - 1 bytes or more is cut there, and strncpy then adds no
            // terminator.
            text[kTextCapacity - 1] = '\0';
        }
        return static_cast<int>(datamatrix::DmStatus::Ok);
    } catch (...) {
        return static_cast<int>(datamatrix::DmStatus::Exception);
    }
}

DecodedSymbol decodeDataMatrixSymbol(ScanImage picture, SearchRect rect,
                                     const DecoderOptions& options) noexcept {
    ScanImageGuard guard(picture);
    DecodedSymbol result;
    try {
        const datamatrix::DmReading reading = datamatrix::readDataMatrix(picture, rect, options);
        result.status = static_cast<int>(reading.status);
        if (result.ok()) {
            result.corners = reading.detection.corners;
            result.symbol.rows = reading.detection.rows;
            result.symbol.columns = reading.detection.columns;
            // Copied by length, so zero bytes inside the message survive here.
            result.bytes.assign(reading.text.begin(), reading.text.end());
            result.data = result.bytes;
            result.content = reading.content;
            result.dataCorrection = reading.correction;
        }
    } catch (...) {  // out of memory
        // An assignment above can throw after status was already set to Ok, so it is overwritten
        // and partly copied bytes are dropped.
        result.status = static_cast<int>(datamatrix::DmStatus::Exception);
        result.bytes.clear();
        result.data.clear();
    }
    return result;
}

}  // namespace plexore
