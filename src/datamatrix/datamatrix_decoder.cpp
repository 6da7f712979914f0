#include "datamatrix/datamatrix_decoder.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "datamatrix/finder.h"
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
bool DataMatrixDecoder::clipToPicture(SearchRect& rect) const noexcept {
    if (image_.data == nullptr || image_.format != 1 || image_.width < 1 || image_.height < 1 ||
        image_.stride < image_.width) {
        return false;
    }
    rect.x0 = std::max(rect.x0, 0);
    rect.y0 = std::max(rect.y0, 0);
    rect.x1 = std::min(rect.x1, image_.width - 1);
    rect.y1 = std::min(rect.y1, image_.height - 1);
    return rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
}

DmStatus DataMatrixDecoder::detect(SearchRect rect, const DecoderOptions& options, DmDetection& out,
                                   DmDetection* second) {
    if (!clipToPicture(rect)) {
        return DmStatus::NoRegion;
    }
    markEdgePixels(image_, rect.x0, rect.y0, rect.x1, rect.y1, kOuterBoundary);
    regions_.scan(image_, rect.x0, rect.y0, rect.x1, rect.y1, kEdgeMarker, kRegionOptions);

    FinderL finder;
    DmStatus status = locateFinder(regions_, finder);
    if (options.extendedReach &&
        (status == DmStatus::CornersCollinear || status == DmStatus::NoSolidCorner)) {
        // Only where the classic limits fail, so that every symbol they find is found as before.
        status = locateFinder(regions_, finder, kElongatedFinder);
    }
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
    if (status == DmStatus::Ok && options.extendedReach && second != nullptr) {
        sampleWithParallelTiming(edges, counts, *second);
    }
    return status;
}

void DataMatrixDecoder::sampleWithParallelTiming(const TimingEdges& edges, const ModuleCounts& counts,
                                                 DmDetection& out) {
    TimingEdges parallel;
    DataArea area;
    if (parallelTimingEdges(edges, image_, parallel) != DmStatus::Ok ||
        findInnerCorners(image_, parallel, counts, area) != DmStatus::Ok) {
        return;
    }
    sampleSymbol(image_, area, counts, out);
}

DmReading readDataMatrix(ScanImage& picture, SearchRect rect, const DecoderOptions& options) {
    DmReading reading;
    DmDetection second;
    {
        const auto decoder = std::make_unique<DataMatrixDecoder>();
        decoder->adoptPicture(picture);
        reading.status = decoder->detect(rect, options, reading.detection, &second);
    }
    if (reading.status != DmStatus::Ok) {
        return reading;
    }
    SymbolCodewordsResult decoded = decodeSymbolCodewords(reading.detection, options);
    if (decoded.status != DmCodewordStatus::Ok && second.rows > 0) {
        SymbolCodewordsResult again = decodeSymbolCodewords(second, options);
        if (again.status == DmCodewordStatus::Ok) {
            reading.detection = std::move(second);
            decoded = std::move(again);
        }
    }
    reading.status = toDmStatus(decoded.status);
    if (reading.status == DmStatus::Ok) {
        reading.text = std::move(decoded.text);
    }
    return reading;
}

}  // namespace plexore::datamatrix
