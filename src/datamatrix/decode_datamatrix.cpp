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
        auto decoder = std::make_unique<datamatrix::DataMatrixDecoder>();
        decoder->adoptPicture(picture);
        const datamatrix::DmStatus status = decoder->detectAndDecode(SearchRect{x0, y0, x1, y1});
        if (status != datamatrix::DmStatus::Ok) {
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
        return static_cast<int>(datamatrix::DmStatus::Ok);
    } catch (...) {
        return static_cast<int>(datamatrix::DmStatus::Exception);
    }
}

DecodedSymbol decodeDataMatrixSymbol(ScanImage picture, SearchRect rect, const DecoderOptions& options) noexcept {
    (void)options;  // no reach beyond the classic decoding yet
    DecodedSymbol result;
    try {
        std::vector<char> text(kTextCapacity, '\0');
        PointI corners[4];
        result.status = decodeDataMatrix(picture, rect.x0, rect.y0, rect.x1, rect.y1, corners, text.data());
        if (result.ok()) {
            std::copy(corners, corners + 4, result.corners.begin());
            const std::size_t length = std::strlen(text.data());
            result.bytes.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
        }
    } catch (...) {  // out of memory while building the value
        result.status = -1;
        result.bytes.clear();
    }
    return result;
}

}  // namespace plexore
