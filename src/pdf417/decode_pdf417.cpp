#include "pdf417/decode_pdf417.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "pdf417/pdf417_decoder.h"

namespace plexore {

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
        return static_cast<int>(decoder->decode(picture, text));
    } catch (...) {  // out of memory
        return static_cast<int>(Pdf417Status::Uncorrectable);
    }
}

DecodedSymbol decodePdf417Symbol(ScanImage picture, SearchRect rect, const DecoderOptions& options) noexcept {
    (void)options;  // no reach beyond the classic decoding yet
    (void)rect;     // the whole picture is scanned; corners are not reported
    ScanImageGuard releasePicture(picture);
    DecodedSymbol result;
    try {
        auto decoder = std::make_unique<Pdf417Decoder>();
        std::vector<char> text(kTextCapacity, '\0');
        result.status = static_cast<int>(decoder->decode(picture, text.data()));
        if (result.ok()) {
            const pdf417::HighLevelDecoder& highLevel = decoder->highLevel();
            result.bytes.assign(highLevel.text(), highLevel.text() + highLevel.textLength());
            result.content = highLevel.content();
        }
    } catch (...) {  // out of memory
        result.status = static_cast<int>(Pdf417Status::Uncorrectable);
        result.bytes.clear();
    }
    return result;
}

}  // namespace plexore
