#include "pdf417/decode_pdf417.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "pdf417/pdf417_decoder.h"

namespace plexore::pdf417 {

int decodePdf417(ScanImage picture, int, int, int, int, PointI corners[4], char* text) noexcept {
    // The search rectangle is not used: the whole picture is scanned. Corners are not reported.
    ScanImageGuard releasePicture(picture);
    if (corners != nullptr) {
        for (int i = 0; i < 4; ++i) {
            corners[i] = PointI{0, 0};
        }
    }
    if (text == nullptr) {
        return static_cast<int>(Pdf417Status::BadScanParameters);
    }
    try {
        auto decoder = std::make_unique<Pdf417Decoder>();
        auto detection = std::make_unique<Pdf417Detection>();
        return static_cast<int>(decoder->decode(picture, text, *detection));
    } catch (...) {  // out of memory
        return static_cast<int>(Pdf417Status::Uncorrectable);
    }
}

DecodedSymbol decodePdf417Symbol(ScanImage picture, SearchRect rect, const DecoderOptions& options) noexcept {
    (void)options;  // no reach beyond the classic decoding yet
    DecodedSymbol result;
    try {
        std::vector<char> text(kTextCapacity, '\0');
        PointI corners[4];
        result.status = decodePdf417(picture, rect.x0, rect.y0, rect.x1, rect.y1, corners, text.data());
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

}  // namespace plexore::pdf417
