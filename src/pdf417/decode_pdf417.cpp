#include "pdf417/decode_pdf417.h"

#include <memory>
#include <new>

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

}  // namespace plexore
