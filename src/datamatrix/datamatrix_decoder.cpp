#include "datamatrix/datamatrix_decoder.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "datamatrix/dm_finder.h"
#include "datamatrix/mirrored_detection.h"
#include "datamatrix/region_alignment.h"
#include "datamatrix/sampling.h"
#include "datamatrix/symbol_codewords.h"
#include "datamatrix/timing.h"
#include "imaging/image_prep.h"

namespace plexore::datamatrix {

namespace {

constexpr std::uint8_t kEdgeMarker = 128;
constexpr int kOuterBoundary = 1;  // mark the light side of each dark area
// The locator takes the region with the most points and reads the points of that one only, never how
// regions nest: the quadratic nesting pass is not asked for, the other regions are only counted, and
// the scan ends once no later region could have more points.
constexpr int kRegionOptions = RegionFinder::kLargestPointsOnly | RegionFinder::kEndOnceLargestKnown;

}  // namespace

DataMatrixDecoder::~DataMatrixDecoder() {
    releaseScanImage(image_);
}

void DataMatrixDecoder::adoptPicture(ScanImage& picture) noexcept {
    releaseScanImage(image_);
    image_ = picture;
    picture = ScanImage{};
}

// A rectangle reaching past the picture would make the edge marking read and write outside it.
// A record without a buffer of its own counts as empty, unless `scanned` (the caller scanned its
// regions and keeps it while the decoder reads).
bool DataMatrixDecoder::clipToPicture(SearchRect& rect, bool scanned) const noexcept {
    if ((image_.ownsData != 1 && !scanned) || image_.data == nullptr || image_.format != 1 ||
        image_.width < 1 || image_.height < 1 || image_.stride < image_.width) {
        return false;
    }
    rect.x0 = std::max(rect.x0, 0);
    rect.y0 = std::max(rect.y0, 0);
    rect.x1 = std::min(rect.x1, image_.width - 1);
    rect.y1 = std::min(rect.y1, image_.height - 1);
    return rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
}

DmStatus DataMatrixDecoder::detect(SearchRect rect, const DecoderOptions& options, DmDetection& out) {
    detected_ = false;
    if (!clipToPicture(rect, options.scannedEdges != nullptr)) {
        return DmStatus::NoRegion;
    }
    if (options.scannedEdges != nullptr) {
        // Marked and scanned by the caller, with every region's points: the first region with the
        // most points, the only one read, is the same.
        found_ = options.scannedEdges;
    } else {
        markEdgePixels(image_, rect.x0, rect.y0, rect.x1, rect.y1, kOuterBoundary);
        regions_ = options.regionFinder != nullptr ? options.regionFinder : &ownRegions_;
        regions_->releaseRegions();  // a finder kept by the caller still holds an earlier decoding's regions
        regions_->scan(image_, rect.x0, rect.y0, rect.x1, rect.y1, kEdgeMarker, kRegionOptions);
        found_ = regions_;
    }
    const DmStatus status = detectWith(kClassicFinder, options, out);
    if (options.extendedReach &&
        (status == DmStatus::CornersCollinear || status == DmStatus::NoSolidCorner)) {
        // Only where the classic limits fail, so that every symbol they find is found as before.
        return detectWith(kElongatedFinder, options, out);
    }
    return status;
}

DmStatus DataMatrixDecoder::detectWith(const FinderShape& shape, const DecoderOptions& options,
                                       DmDetection& out) {
    detected_ = false;
    FinderL finder;
    DmStatus status = locateFinder(*found_, finder, shape);
    if (status != DmStatus::Ok) {
        return status;
    }
    TimingEdges edges;
    status = locateTimingEdges(runs_, image_, finder, edges);
    if (status != DmStatus::Ok) {
        return status;
    }
    ModuleCounts counts;
    status = countModules(runs_, image_, edges, options, counts);
    if (status != DmStatus::Ok) {
        return status;
    }
    DataArea area;
    status = findInnerCorners(image_, edges, counts, area);
    if (status != DmStatus::Ok) {
        return status;
    }
    status = sampleSymbol(image_, area, counts, out);
    if (status == DmStatus::Ok) {
        detected_ = true;
        detectedEdges_ = edges;
        detectedCounts_ = counts;
        detectedArea_ = area;
    }
    return status;
}

void DataMatrixDecoder::sampleWithParallelTiming(DmDetection& out) {
    TimingEdges parallel;
    DataArea area;
    if (!detected_ || parallelTimingEdges(detectedEdges_, image_, parallel) != DmStatus::Ok ||
        findInnerCorners(image_, parallel, detectedCounts_, area) != DmStatus::Ok) {
        return;
    }
    sampleSymbol(image_, area, detectedCounts_, out);
}

void DataMatrixDecoder::sampleAlignedToRegions(DmDetection& out) {
    if (detected_) {
        sampleRegionsAligned(image_, detectedArea_, detectedCounts_, out);
    }
}

namespace {

// Decodes `detection` in place of the reading's when the reading's codewords failed and it reads;
// whether it did.
bool decodeInstead(SymbolCodewordsResult& decoded, DmReading& reading, DmDetection detection,
                   const DecoderOptions& options) {
    SymbolCodewordsResult again = decodeSymbolCodewords(detection, options);
    if (decoded.status == DmCodewordStatus::UnknownSize && again.status != DmCodewordStatus::UnknownSize) {
        decoded.status = again.status;  // a size only mirrored: its mirrored decoding tells what failed
    }
    if (again.status != DmCodewordStatus::Ok) {
        return false;
    }
    reading.detection = std::move(detection);
    decoded = std::move(again);
    return true;
}

// Where the first sampling's codewords fail, with the extended reach: the other samplings, taken
// only then (timing edges parallel to the solid ones, then region by region), and all of them
// mirrored last: the locating stages cannot tell a mirrored symbol from an upright one, only its
// codewords can.
void decodeOtherSamplings(SymbolCodewordsResult& decoded, DmReading& reading, DataMatrixDecoder& decoder,
                          const DecoderOptions& options) {
    DmDetection second;
    decoder.sampleWithParallelTiming(second);
    if (second.rows > 0 && decodeInstead(decoded, reading, second, options)) {
        return;
    }
    DmDetection aligned;
    decoder.sampleAlignedToRegions(aligned);
    if (aligned.rows > 0 && decodeInstead(decoded, reading, aligned, options)) {
        return;
    }
    const DmDetection first = reading.detection;
    for (const DmDetection* other :
         {&first, static_cast<const DmDetection*>(&second), static_cast<const DmDetection*>(&aligned)}) {
        if (other->rows > 0 && decodeInstead(decoded, reading, mirroredDetection(*other), options)) {
            return;
        }
    }
}

// The decoding stages on a detection.
void decodeDetection(DmReading& reading, DataMatrixDecoder& decoder, const DecoderOptions& options) {
    SymbolCodewordsResult decoded = decodeSymbolCodewords(reading.detection, options);
    if (decoded.status != DmCodewordStatus::Ok && options.extendedReach) {
        decodeOtherSamplings(decoded, reading, decoder, options);
    }
    reading.status = toDmStatus(decoded.status);
    if (reading.status == DmStatus::Ok) {
        reading.text = std::move(decoded.text);
        reading.content = std::move(decoded.content);
        reading.correction = decoded.correction;
    }
}

// Finder outcomes after which the elongated finder has nothing new to try: no region, or it was
// tried already.
bool elongatedFinderTried(DmStatus status) {
    return status == DmStatus::NoRegion || status == DmStatus::RegionTooSmall ||
           status == DmStatus::CornersCollinear || status == DmStatus::NoSolidCorner;
}

}  // namespace

DmReading readDataMatrix(ScanImage& picture, SearchRect rect, const DecoderOptions& options) {
    const auto decoder = std::make_unique<DataMatrixDecoder>();
    decoder->adoptPicture(picture);
    DmReading reading;
    reading.status = decoder->detect(rect, options, reading.detection);
    if (reading.status == DmStatus::Ok) {
        decodeDetection(reading, *decoder, options);
    }
    if (reading.status == DmStatus::Ok || !options.extendedReach || elongatedFinderTried(reading.status)) {
        return reading;
    }
    // The classic finder can take the misplaced corners of a long region for an L that leads nowhere;
    // the elongated one reads such a region from its axes. Its outcome counts only when it reads.
    DmReading elongated;
    elongated.status = decoder->detectWith(kElongatedFinder, options, elongated.detection);
    if (elongated.status == DmStatus::Ok) {
        decodeDetection(elongated, *decoder, options);
    }
    return elongated.status == DmStatus::Ok ? elongated : reading;
}

}  // namespace plexore::datamatrix
