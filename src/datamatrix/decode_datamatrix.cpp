#include "datamatrix/decode_datamatrix.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "datamatrix/datamatrix_decoder.h"

namespace plexore {

int decodeDataMatrix(ScanImage picture, int x0, int y0, int x1, int y1, PointI corners[4],
                     char* text) noexcept {
    // Releases the picture should the decoder never get to adopt it.
    ScanImageGuard guard(picture);
    try {
        auto decoder = std::make_unique<DataMatrixDecoder>();
        decoder->adoptPicture(picture);
        const DmStatus status = decoder->detectAndDecode(SearchRect{x0, y0, x1, y1});
        if (status != DmStatus::Ok) {
            return static_cast<int>(status);
        }
        if (corners != nullptr) {
            for (int i = 0; i < 4; ++i) {
                corners[i] = decoder->corners()[static_cast<std::size_t>(i)];
            }
        }
        if (text != nullptr) {
            std::strncpy(text, decoder->text(), kTextCapacity - 1);
            text[kTextCapacity - 1] = '\0';
        }
        return static_cast<int>(DmStatus::Ok);
    } catch (...) {
        return static_cast<int>(DmStatus::Exception);
    }
}

DecodedSymbol decodeDataMatrixSymbol(ScanImage picture, SearchRect rect, const DecoderOptions& options) noexcept {
    (void)options;  // no reach beyond the classic decoding yet
    // Releases the picture should the decoder never get to adopt it.
    ScanImageGuard guard(picture);
    DecodedSymbol result;
    try {
        auto decoder = std::make_unique<DataMatrixDecoder>();
        decoder->adoptPicture(picture);
        result.status = static_cast<int>(decoder->detectAndDecode(rect));
        if (result.ok()) {
            result.corners = decoder->corners();
            result.bytes.assign(decoder->text(), decoder->text() + decoder->textLength());
            result.content = decoder->content();
        }
    } catch (...) {  // out of memory
        result.status = static_cast<int>(DmStatus::Exception);
        result.bytes.clear();
    }
    return result;
}

}  // namespace plexore
