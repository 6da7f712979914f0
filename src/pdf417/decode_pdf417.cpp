#include "pdf417/decode_pdf417.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "pdf417/padding.h"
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

namespace {

// The symbol's corners in the picture handed in, going round from row 0 at the start pattern:
// the start and stop patterns' outer edges at end A, then at end B. Padding columns come off, and
// a half turn is undone (the padded picture has 2 * kPadColumns columns and kPadRows rows more).
void cornersOf(const Pdf417Detection& d, const ScanImage& picture, std::array<PointI, 4>& corners) {
    const PointI points[4] = {{d.edges[0].leadX, d.edges[0].leadY},
                              {d.edges[2].trailX, d.edges[2].trailY},
                              {d.edges[3].trailX, d.edges[3].trailY},
                              {d.edges[1].leadX, d.edges[1].leadY}};
    for (int i = 0; i < 4; ++i) {
        PointI p = points[i];
        if (d.turned) {
            p = PointI{picture.width + 2 * kPadColumns - 1 - p.x, picture.height + kPadRows - 1 - p.y};
        }
        corners[i] = PointI{std::clamp(p.x - kPadColumns, 0, std::max(picture.width - 1, 0)),
                            std::clamp(p.y, 0, std::max(picture.height - 1, 0))};
    }
}

}  // namespace

DecodedSymbol decodePdf417Symbol(ScanImage picture, SearchRect, const DecoderOptions& options) noexcept {
    // The search rectangle is not used: the whole picture is scanned.
    ScanImageGuard releasePicture(picture);
    DecodedSymbol result;
    const ScanImage shape = picture;  // the size, for the corners once the picture is released
    try {
        std::vector<char> text(kTextCapacity, '\0');
        auto decoder = std::make_unique<Pdf417Decoder>();
        auto detection = std::make_unique<Pdf417Detection>();
        result.status =
            static_cast<int>(decoder->decode(picture, text.data(), *detection, options.extendedReach));
        if (result.ok()) {
            // The classic attempts report no corners, as they never have; the library still gets them.
            cornersOf(*detection, shape, options.extendedReach ? result.corners : result.outline);
            const HighLevelDecoder& highLevel = decoder->highLevel();
            result.bytes.assign(highLevel.text(), highLevel.text() + highLevel.textLength());
            result.data.assign(highLevel.data().begin(), highLevel.data().end());
            result.content = highLevel.content();
            result.symbol.rows = detection->rows;
            result.symbol.columns = detection->dataColumns;
            result.symbol.compact = detection->compact;
            result.symbol.ecLevel = std::to_string(detection->ecLevel);
        }
    } catch (...) {  // out of memory
        result = DecodedSymbol{};
        result.status = static_cast<int>(Pdf417Status::Uncorrectable);
    }
    return result;
}

}  // namespace plexore::pdf417
