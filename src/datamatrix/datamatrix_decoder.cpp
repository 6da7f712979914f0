#include "datamatrix/datamatrix_decoder.h"

#include <algorithm>
#include <cstring>

#include "datamatrix/finder.h"
#include "datamatrix/sampling.h"
#include "datamatrix/symbol_codewords.h"
#include "datamatrix/timing.h"
#include "imaging/image_prep.h"

namespace plexore {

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

DmStatus DataMatrixDecoder::detectAndDecode(SearchRect rect) {
    if (!clipToPicture(rect)) {
        return DmStatus::NoRegion;
    }
    markEdgePixels(image_, rect.x0, rect.y0, rect.x1, rect.y1, kOuterBoundary);
    regions_.scan(image_, rect.x0, rect.y0, rect.x1, rect.y1, kEdgeMarker, kRegionOptions);

    FinderL finder;
    DmStatus status = locateFinder(regions_, finder);
    if (status != DmStatus::Ok) {
        return status;
    }
    TimingEdges edges;
    status = locateTimingEdges(runs_, image_, finder, edges);
    if (status != DmStatus::Ok) {
        return status;
    }
    ModuleCounts counts;
    status = countModules(runs_, image_, edges, counts);
    if (status != DmStatus::Ok) {
        return status;
    }
    DataArea area;
    status = findInnerCorners(image_, edges, counts, area);
    if (status != DmStatus::Ok) {
        return status;
    }
    corners_ = {roundPoint(area.k0), roundPoint(area.k1), roundPoint(area.k2), roundPoint(area.corner)};
    status = sampleDataArea(image_, area, counts, sampled_.data() + sampledStart_);
    if (status != DmStatus::Ok) {
        return status;
    }
    return decodeModules(counts.columns, counts.rows);
}

DmStatus DataMatrixDecoder::decodeModules(int columns, int rows) {
    const ModuleMatrix matrix = assembleModuleMatrix(columns, rows, sampled_.data() + sampledStart_);
    const SymbolCodewordsResult result = decodeSymbolCodewords(columns, rows, matrix);
    const DmStatus status = toDmStatus(result.status);
    if (status != DmStatus::Ok) {
        return status;
    }
    const std::size_t length = std::min(result.text.size(), text_.size() - 1);
    std::memcpy(text_.data(), result.text.data(), length);
    text_[length] = '\0';
    textLength_ = static_cast<int>(length);
    content_ = result.content;
    return DmStatus::Ok;
}

}  // namespace plexore
