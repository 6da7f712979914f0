#include "aztec/aztec_decoder.h"

#include <algorithm>
#include <new>

#include "aztec/bullseye_fit.h"
#include "aztec/finder.h"
#include "aztec/orientation.h"
#include "imaging/image_prep.h"

namespace plexore::aztec {

namespace {

// Of the regions nested `depth` deep, the one whose box centre lies nearest `point`.
int deepestNearest(const RegionFinder& regions, int depth, PointI point) noexcept {
    int best = -1;
    long long bestDistance = 0;
    for (int i = 0; i < regions.regionCount; ++i) {
        if (regions.regionTable[i].depth != depth) {
            continue;
        }
        const PointI centre = regions.regionCentre(i);
        const long long dx = centre.x - point.x;
        const long long dy = centre.y - point.y;
        if (best < 0 || dx * dx + dy * dy < bestDistance) {
            best = i;
            bestDistance = dx * dx + dy * dy;
        }
    }
    return best;
}

}  // namespace

AztecOutcome AztecDecoder::run(SearchRect rect) noexcept {
    mirrorSeen_ = false;
    AztecOutcome outcome;
    outcome.status = findBullseye(rect);
    if (outcome.status != AztecStatus::Ok) {
        return outcome;
    }
    outcome = readFamilies();
    // A lent picture (regions scanned by the caller, the picture read by others after) is never
    // written: no mirrored reading on it.
    if (outcome.status == AztecStatus::Ok || !options_.extendedReach || !mirrorSeen_ ||
        options_.scannedEdges != nullptr) {
        return outcome;
    }
    // The orientation marks turned the other way: a symbol seen from behind (through glass, on
    // film). The mirrored picture is read as an upright one, once; its corners come back mirrored.
    const int lastColumn = image_.width - 1;
    mirrorPicture();
    const SearchRect flipped{lastColumn - rect_.x1, rect_.y0, lastColumn - rect_.x0, rect_.y1};
    AztecOutcome mirrored;
    mirrored.status = findBullseye(flipped);
    if (mirrored.status == AztecStatus::Ok) {
        mirrored = readFamilies();
    }
    if (mirrored.status != AztecStatus::Ok) {
        return outcome;
    }
    for (PointI& corner : mirrored.detection.corners) {
        corner.x = lastColumn - corner.x;
    }
    return mirrored;
}

void AztecDecoder::mirrorPicture() noexcept {
    for (int y = 0; y < image_.height; ++y) {
        std::uint8_t* row = image_.data + static_cast<std::size_t>(y) * image_.stride;
        std::reverse(row, row + image_.width);
    }
}

AztecOutcome AztecDecoder::readFamilies() noexcept {
    AztecOutcome outcome;
    for (const bool compact : kCompactAttempts) {
        AztecDetection detection;
        outcome.status = detect(compact, detection);
        if (outcome.status == AztecStatus::Ok) {
            outcome.status =
                decodeDetection(detection, outcome.text, &outcome.content, &outcome.dataCorrection);
        }
        // The layer tracking drifts on larger, turned or tilted symbols; the extended reach reads a
        // symbol it failed on once more through its reference grid (compact symbols and full-range
        // ones of 3 or 4 layers through the core's perspective map alone: they have no grid crossing).
        // Where that fails too, the grid is anchored once more on the module grid fitted to the
        // bullseye (unless the symbol was read that way from the start). Symbols of 1-2 layers too
        // (blurred, tilted camera pictures of small modules lose them to the tracking): their 6-bit
        // codewords with few check codewords can turn a misread second reading into a "corrected"
        // wrong text, so the recognition holds such a reading near its budget until another agrees.
        if (outcome.status != AztecStatus::Ok && options_.extendedReach && detection.layers > 0 &&
            !detection.fittedToBullseye) {
            const bool tracked = detection.layers <= (compact ? kMaxCompactLayers : kMaxTrackedLayers);
            for (const LayerReading reading : {LayerReading::ReferenceGrid, LayerReading::BullseyeFit}) {
                // Untracked symbols were read through the grid already.
                if (reading == LayerReading::ReferenceGrid && !tracked) {
                    continue;
                }
                AztecDetection again;
                if (detect(compact, again, reading) == AztecStatus::Ok &&
                    decodeDetection(again, outcome.text, &outcome.content, &outcome.dataCorrection) ==
                        AztecStatus::Ok) {
                    outcome.status = AztecStatus::Ok;
                    detection = std::move(again);
                    break;
                }
            }
        }
        if (outcome.status == AztecStatus::Ok) {
            outcome.detection = std::move(detection);
            return outcome;
        }
    }
    outcome.text.clear();
    outcome.content = ContentInfo{};
    return outcome;
}

AztecStatus AztecDecoder::findBullseye(SearchRect rect) noexcept {
    // A record without a buffer of its own counts as empty, unless it comes with the regions the
    // caller scanned on it (and keeps it while the decoder reads).
    if ((image_.ownsData != 1 && options_.scannedEdges == nullptr) || image_.data == nullptr ||
        image_.format != 1 || image_.width < 1 || image_.height < 1) {
        return AztecStatus::NoBullseye;
    }
    rect.x0 = std::max(rect.x0, 0);
    rect.y0 = std::max(rect.y0, 0);
    rect.x1 = std::min(rect.x1, image_.width - 1);
    rect.y1 = std::min(rect.y1, image_.height - 1);
    if (rect.x1 < rect.x0 || rect.y1 < rect.y0) {
        return AztecStatus::NoBullseye;
    }
    rect_ = rect;
    if (options_.scannedEdges != nullptr) {
        found_ = options_.scannedEdges;  // marked and scanned by the caller
    } else {
        markEdgePixels(image_, rect.x0, rect.y0, rect.x1, rect.y1, 1);
        regions_->releaseRegions();  // a finder kept by the caller still holds an earlier decoding's regions
        regions_->scan(image_, rect.x0, rect.y0, rect.x1, rect.y1, 128, 1);
        found_ = regions_;
    }
    int depth = 0;
    int index = -1;
    int count = 0;
    found_->deepestRegion(depth, index, count);
    if (depth >= 3 && count > 1 && options_.extendedReach) {
        // Two symbols alike in view (a candidate's window reaches its neighbour): the bullseye
        // nearest the middle of the rectangle, where the candidate's window centres its own.
        index = deepestNearest(*found_, depth, {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
        count = 1;
    }
    // The bullseye's rings nest at least three contours deep, and only one symbol may be in view.
    if (depth < 3 || count != 1) {
        return AztecStatus::NoBullseye;
    }
    bullseye_ = Bullseye{index, depth, found_->regionCentre(index)};
    return AztecStatus::Ok;
}

AztecStatus AztecDecoder::detect(bool compact, AztecDetection& detection, LayerReading reading) noexcept {
    detection = AztecDetection{};
    detection.compact = compact;
    if (bullseye_.region < 0) {
        return AztecStatus::NoBullseye;
    }
    FinderRing ring;
    AztecStatus status = locateFinderRing(image_, *found_, rect_, bullseye_.centre, bullseye_.region,
                                          bullseye_.depth, compact, ring);
    if (status != AztecStatus::Ok) {
        return status;
    }
    if (reading == LayerReading::BullseyeFit && options_.extendedReach) {
        return detectThroughBullseyeFit(ring, detection);
    }
    ModeRingSquare square;
    ModeRing modeRing;
    ModeMessage message;
    status = readModeMessage(ring, compact, square, modeRing, message);
    if (status == AztecStatus::ModeMessageUncorrectable && compact && options_.extendedReach &&
        decodeRuneMessage(modeRing.bits, detection.runeValue) == AztecStatus::Ok) {
        // A rune is its core alone: the mode ring's square is the whole symbol.
        for (int k = 0; k < 4; ++k) {
            detection.corners[k] = roundPoint(modeRing.sides[k].outerCorner);
        }
        return AztecStatus::Ok;
    }
    mirrorSeen_ = mirrorSeen_ || status == AztecStatus::OrientationWinding;
    if (status >= AztecStatus::OrientationUnreadable && status <= AztecStatus::ModeMessageUncorrectable &&
        options_.extendedReach) {
        // The classic status stands unless the fitted grid got as far as the mode message.
        const AztecStatus fitted = detectThroughBullseyeFit(ring, detection);
        return detection.fittedToBullseye ? fitted : status;
    }
    if (status != AztecStatus::Ok) {
        return status;
    }
    detection.layers = message.layers;
    detection.dataCodewords = message.dataCodewords;
    detection.modeCorrection = CorrectionUse{message.corrected, message.checkWords};
    if (options_.extendedReach) {
        takeReaderInitFlag(detection);
    }
    LayerFrame frame;
    if (!setUpLayerFrame(modeRing, square, compact, frame)) {
        return AztecStatus::DataUncorrectable;
    }
    if (options_.extendedReach &&
        (reading == LayerReading::ReferenceGrid || (!compact && detection.layers > kMaxTrackedLayers))) {
        return readThroughGrid(frame, detection);
    }
    return traceLayers(frame, detection);
}

void AztecDecoder::takeReaderInitFlag(AztecDetection& detection) const noexcept {
    // The flag takes the top bit of the data codeword count: 1024 full-range, 32 compact.
    const int flag = detection.compact ? 32 : 1024;
    const int width = aztecCodewordWidth(detection.layers);
    if (width == 0 || detection.dataCodewords <= flag) {
        return;
    }
    int bits = 0;
    for (int layer = 0; layer < detection.layers; ++layer) {
        bits += layerBitCount(layer, detection.compact);
    }
    // Only a count the symbol cannot hold is read as the flag, so no plain symbol changes meaning.
    if (detection.dataCodewords > bits / width) {
        detection.readerInit = true;
        detection.dataCodewords -= flag;
    }
}

AztecStatus AztecDecoder::detectThroughBullseyeFit(const FinderRing& ring,
                                                   AztecDetection& detection) noexcept {
    const bool compact = detection.compact;
    PerspectiveMap rough;
    BullseyeFit fit;
    if (!mapFromFinderRing(ring, compact, rough) || !fitBullseyeMap(image_, rough, compact, fit)) {
        return AztecStatus::NoCorners;
    }
    MappedModeRing modeRing;
    AztecStatus status = readModeRingThroughMap(image_, fit, compact, modeRing);
    mirrorSeen_ = mirrorSeen_ || status == AztecStatus::OrientationWinding;
    ModeMessage message;
    if (status == AztecStatus::Ok) {
        status = decodeModeMessage(modeRing.bits, compact, message);
    }
    if (status == AztecStatus::ModeMessageUncorrectable && compact &&
        decodeRuneMessage(modeRing.bits, detection.runeValue, 0) == AztecStatus::Ok) {
        // A rune read through the fit, its ring exactly as drawn: a rune has no data to catch a
        // wrong repair, and the fit reads blurred pictures the ring's tracking gave up on.
        detection.fittedToBullseye = true;
        static constexpr double kCornerSign[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            detection.corners[k] =
                roundPoint(modeRing.upright.map(kCornerSign[k][0] * 5.5, kCornerSign[k][1] * 5.5));
        }
        return AztecStatus::Ok;
    }
    if (status != AztecStatus::Ok) {
        detection.runeValue = -1;
        return status;
    }
    detection.fittedToBullseye = true;
    detection.modeCorrection = CorrectionUse{message.corrected, message.checkWords};
    detection.layers = message.layers;
    detection.dataCodewords = message.dataCodewords;
    takeReaderInitFlag(detection);
    return readThroughMap(modeRing.upright, detection, sampleOffset(fit.spread));
}

AztecStatus AztecDecoder::readThroughGrid(const LayerFrame& frame, AztecDetection& detection) noexcept {
    // The mode ring's square spans the modules -7..7 (compact -5..5) around the centre; its corner k
    // lies where ring side k starts, clockwise from the top left of the upright symbol.
    const double ringEdge = detection.compact ? 5.5 : 7.5;
    const PointD modules[4] = {
        {-ringEdge, -ringEdge}, {ringEdge, -ringEdge}, {ringEdge, ringEdge}, {-ringEdge, ringEdge}};
    PerspectiveMap core;
    if (!perspectiveFromPoints(modules, frame.innerCorner, core)) {
        return AztecStatus::DataUncorrectable;
    }
    return readThroughMap(core, detection, 0.25);
}

AztecStatus AztecDecoder::readThroughMap(const PerspectiveMap& core, AztecDetection& detection,
                                         double sampleOffset) noexcept {
    const bool compact = detection.compact;
    const int radius = compact ? 5 + 2 * detection.layers : fullRangeRadius(detection.layers);
    if (radius == 0 || (compact && detection.layers > kMaxCompactLayers)) {
        return AztecStatus::DataUncorrectable;
    }
    // Corner k of the symbol, clockwise from the top left like the ring sides.
    static constexpr double kCornerSign[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    try {
        ReferenceGrid grid;
        // A compact symbol has no grid: anchoring it keeps the core's map alone.
        if (!grid.anchor(image_, core, compact ? 0 : radius)) {
            return AztecStatus::DataUncorrectable;
        }
        detection.bits = sampleThroughGrid(image_, grid, detection.layers, compact, sampleOffset);
        const double edge = radius + 0.5;
        for (int k = 0; k < 4; ++k) {
            detection.corners[k] =
                roundPoint(grid.locate(kCornerSign[k][0] * edge, kCornerSign[k][1] * edge));
        }
    } catch (const std::bad_alloc&) {
        return AztecStatus::DataUncorrectable;
    }
    return AztecStatus::Ok;
}

AztecStatus AztecDecoder::readModeMessage(const FinderRing& ring, bool compact, ModeRingSquare& square,
                                          ModeRing& modeRing, ModeMessage& message) noexcept {
    // A degenerate ring (sides that do not meet) gives no square to read.
    if (!buildModeRingSquare(ring, compact, square)) {
        return AztecStatus::NoCorners;
    }
    int darkCount[4] = {};
    AztecStatus status = readOrientation(image_, ring, square, darkCount);
    if (status != AztecStatus::Ok) {
        return status;
    }
    status = readModeRing(image_, ring, square, darkCount, compact, modeRing);
    if (status != AztecStatus::Ok) {
        return status;
    }
    return decodeModeMessage(modeRing.bits, compact, message);
}

AztecStatus AztecDecoder::traceLayers(LayerFrame& frame, AztecDetection& detection) noexcept {
    const bool compact = detection.compact;
    const int layers = detection.layers;
    // Layers beyond those tracked would leave the outer codewords unread; decoding the rest would
    // only yield garbage, so such a symbol is refused outright.
    const int tracked = compact ? kMaxCompactLayers : kMaxTrackedLayers;
    if (layers < 1 || layers > tracked) {
        return AztecStatus::DataUncorrectable;
    }
    StripGrids grids;
    if (!grids.ready()) {
        return AztecStatus::DataUncorrectable;
    }
    try {
        detection.bits.assign(kAztecBitCapacity, 0);
    } catch (const std::bad_alloc&) {
        return AztecStatus::DataUncorrectable;
    }
    BitBuffer buffer{detection.bits.data(), kAztecBitCapacity, 0};
    for (int layer = 0; layer < layers; ++layer) {
        if (!advanceLayer(image_, runs_, frame, layer, layers, compact)) {
            detection.bits.clear();
            return AztecStatus::DataUncorrectable;
        }
        sampleLayer(image_, frame, layer, compact, grids, buffer);
        finishLayer(frame);
    }
    detection.bits.resize(static_cast<std::size_t>(buffer.count));
    for (int k = 0; k < 4; ++k) {
        detection.corners[k] = roundPoint(frame.outerCorner[k]);
    }
    return AztecStatus::Ok;
}

int symbolSide(const AztecDetection& detection) noexcept {
    if (detection.runeValue >= 0) {
        return 11;
    }
    if (detection.compact) {
        return detection.layers >= 1 && detection.layers <= kMaxCompactLayers ? 11 + 4 * detection.layers : 0;
    }
    const int radius = fullRangeRadius(detection.layers);
    return radius > 0 ? 2 * radius + 1 : 0;
}

int checkSharePercent(const AztecDetection& detection) noexcept {
    const int width = aztecCodewordWidth(detection.layers);
    if (detection.runeValue >= 0 || width == 0) {
        return -1;
    }
    const int count = static_cast<int>(detection.bits.size()) / width;
    if (count < 1 || detection.dataCodewords < 1 || detection.dataCodewords > count) {
        return -1;
    }
    return (200 * (count - detection.dataCodewords) + count) / (2 * count);
}

AztecStatus decodeDetection(const AztecDetection& detection, std::string& text, ContentInfo* content,
                            CorrectionUse* use) noexcept {
    text.clear();
    if (content != nullptr) {
        *content = ContentInfo{};
    }
    try {
        if (detection.runeValue >= 0) {
            // A rune reads as its value in three decimal digits.
            const int v = detection.runeValue;
            text = {static_cast<char>('0' + v / 100), static_cast<char>('0' + v / 10 % 10),
                    static_cast<char>('0' + v % 10)};
            return AztecStatus::Ok;
        }
        std::string buffer(kTextCapacity, '\0');
        int length = 0;
        const AztecStatus status = correctAztecCodewords(
            detection.bits.data(), static_cast<int>(detection.bits.size()), detection.layers,
            detection.dataCodewords, buffer.data(), &length, content, use);
        if (status == AztecStatus::Ok) {
            text.assign(buffer.data(), static_cast<std::size_t>(length));
        }
        return status;
    } catch (const std::bad_alloc&) {
        return AztecStatus::TextFailed;
    }
}

}  // namespace plexore::aztec
