#include "aztec/aztec_decoder.h"

#include <algorithm>
#include <cstring>

#include "aztec/finder.h"
#include "aztec/orientation.h"
#include "imaging/image_prep.h"

namespace plexore {

AztecStatus AztecDecoder::run(int x0, int y0, int x1, int y1) noexcept {
    if (image.data == nullptr || image.format != 1 || image.width < 1 || image.height < 1) {
        return AztecStatus::NoBullseye;
    }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width - 1);
    y1 = std::min(y1, image.height - 1);
    if (x1 < x0 || y1 < y0) {
        return AztecStatus::NoBullseye;
    }
    markEdgePixels(image, x0, y0, x1, y1, 1);
    regions.scan(image, x0, y0, x1, y1, 128, 1);
    int depth = 0;
    int index = -1;
    int count = 0;
    regions.deepestRegion(depth, index, count);
    // The bullseye's rings nest at least three contours deep, and only one symbol may be in view.
    if (depth < 3 || count != 1) {
        return AztecStatus::NoBullseye;
    }
    bullseyeDepth = depth;
    bullseyeRegion = index;
    centre = regions.regionCentre(index);
    compactAttempt = false;
    if (decodeSymbol(x0, y0, x1, y1) == AztecStatus::Ok) {
        return AztecStatus::Ok;
    }
    compactAttempt = true;
    return decodeSymbol(x0, y0, x1, y1);
}

AztecStatus AztecDecoder::decodeSymbol(int x0, int y0, int x1, int y1) noexcept {
    FinderRing ring;
    AztecStatus status = locateFinderRing(image, regions, SearchRect{x0, y0, x1, y1}, centre, bullseyeRegion,
                                          bullseyeDepth, compactAttempt, ring);
    if (status != AztecStatus::Ok) {
        return status;
    }
    ModeRingSquare square;
    ModeRing modeRing;
    ModeMessage message;
    status = readModeMessage(ring, square, modeRing, message);
    if (status != AztecStatus::Ok) {
        return status;
    }
    LayerFrame frame;
    if (!setUpLayerFrame(modeRing, square, compactAttempt, frame)) {
        return AztecStatus::DataUncorrectable;
    }
    status = traceLayers(frame, message);
    if (status != AztecStatus::Ok) {
        return status;
    }
    status = correctAztecCodewords(bits, bitCount, message.layers, message.dataCodewords, text, &textLength,
                                   &content);
    if (status != AztecStatus::Ok) {
        textLength = 0;
        content = ContentInfo{};
    }
    return status;
}

AztecStatus AztecDecoder::readModeMessage(const FinderRing& ring, ModeRingSquare& square, ModeRing& modeRing,
                                          ModeMessage& message) noexcept {
    // A degenerate ring (sides that do not meet) gives no square to read.
    if (!buildModeRingSquare(ring, compactAttempt, square)) {
        return AztecStatus::NoCorners;
    }
    int darkCount[4] = {};
    AztecStatus status = readOrientation(image, ring, square, darkCount);
    if (status != AztecStatus::Ok) {
        return status;
    }
    status = readModeRing(image, ring, square, darkCount, compactAttempt, modeRing);
    if (status != AztecStatus::Ok) {
        return status;
    }
    return decodeModeMessage(modeRing.bits, compactAttempt, message);
}

AztecStatus AztecDecoder::traceLayers(LayerFrame& frame, const ModeMessage& message) noexcept {
    // Layers beyond those tracked would leave the outer codewords unread; decoding the rest would
    // only yield garbage, so such a symbol is refused outright.
    const int tracked = compactAttempt ? kMaxCompactLayers : kMaxTrackedLayers;
    if (message.layers < 1 || message.layers > tracked) {
        return AztecStatus::DataUncorrectable;
    }
    StripGrids grids;
    if (!grids.ready()) {
        return AztecStatus::DataUncorrectable;
    }
    std::memset(bits, 0, sizeof bits);
    bitCount = 0;
    BitBuffer buffer{bits, kAztecBitCapacity, 0};
    for (int layer = 0; layer < message.layers; ++layer) {
        if (!advanceLayer(image, runs_, frame, layer, message.layers, compactAttempt)) {
            return AztecStatus::DataUncorrectable;
        }
        sampleLayer(image, frame, layer, compactAttempt, grids, buffer);
        finishLayer(frame);
    }
    bitCount = buffer.count;
    for (int k = 0; k < 4; ++k) {
        corners[k] = roundPoint(frame.outerCorner[k]);
    }
    return AztecStatus::Ok;
}

}  // namespace plexore
