#include "reader/picture_work.h"

#include <algorithm>
#include <new>
#include <utility>

#include "imaging/image_prep.h"
#include "reader/attempt_picture.h"
#include "reader/recognition.h"

namespace plexore {

namespace {

// The marker and options of the finders' edges: the light side of each dark area marked 128, its
// regions nested with every region's points (the Aztec finder's scan; the Data Matrix finder reads
// the first region with the most points of the same scan).
constexpr std::uint8_t kEdgeMarker = 128;
constexpr int kMarkLightSide = 1;

Attempt plainThreshold(double threshold) {
    Attempt attempt;
    attempt.threshold = threshold;
    return attempt;
}

}  // namespace

bool isPlainThreshold(const Attempt& attempt) {
    return attempt.binarisation == Binarisation::GlobalThreshold && attempt.keepsGeometry() &&
           !attempt.inverted;
}

PictureWork::PictureWork(const cv::Mat& grey, std::span<const SymbologyMode> edgeReaders)
    : grey_(grey), edgeReaders_(edgeReaders.begin(), edgeReaders.end()) {}

bool PictureWork::isPictureOf(const cv::Mat& picture) const noexcept {
    return picture.data == grey_.data && picture.size() == grey_.size() && picture.type() == grey_.type() &&
           picture.step[0] == grey_.step[0];
}

PictureWork::Threshold& PictureWork::at(double threshold) {
    const auto found = std::find_if(thresholds_.begin(), thresholds_.end(),
                                    [threshold](const Threshold& t) { return t.threshold == threshold; });
    if (found != thresholds_.end()) {
        return *found;
    }
    Threshold made;
    made.threshold = threshold;
    made.binary = prepareAttemptPicture(grey_, plainThreshold(threshold));
    thresholds_.push_back(std::move(made));
    return thresholds_.back();
}

const cv::Mat& PictureWork::binary(double threshold) {
    return at(threshold).binary;
}

const PackedBinary& PictureWork::packed(double threshold) {
    Threshold& entry = at(threshold);
    if (!entry.packed) {
        entry.packed = packBinary(entry.binary);
    }
    return *entry.packed;
}

std::shared_ptr<const EdgeScan> PictureWork::scanEdges(const cv::Mat& binary) const {
    std::shared_ptr<EdgeScan> scan(new (std::nothrow) EdgeScan);
    if (!scan) {
        return nullptr;
    }
    scan->marked = packGreyImage(binary, true);
    if (scan->marked.data == nullptr) {
        return nullptr;
    }
    const ScanImage& picture = scan->marked;
    const int x1 = picture.width - 1;
    const int y1 = picture.height - 1;
    markEdgePixels(scan->marked, 0, 0, x1, y1, kMarkLightSide);
    const ScanStatus status =
        scan->regions.scan(picture, 0, 0, x1, y1, kEdgeMarker, RegionFinder::kWorkOutNesting);
    if (status != ScanStatus::Scanned && status != ScanStatus::TableFull) {
        return nullptr;  // out of memory: each decoder scans for itself, as it would alone
    }
    return scan;
}

std::shared_ptr<const EdgeScan> PictureWork::edges(double threshold, SymbologyMode mode) {
    const auto reader = std::find(edgeReaders_.begin(), edgeReaders_.end(), mode);
    if (edgeReaders_.size() < 2 || reader == edgeReaders_.end()) {
        return nullptr;
    }
    Threshold& entry = at(threshold);
    if (reader + 1 == edgeReaders_.end()) {
        return std::exchange(entry.edges, nullptr);  // the last reader: nobody needs it after
    }
    if (!entry.edges && !entry.binary.empty()) {
        entry.edges = scanEdges(entry.binary);
    }
    return entry.edges;
}

const std::vector<Candidate>& PictureWork::candidates(SymbologyMode mode) {
    const auto index = static_cast<std::size_t>(mode);
    if (index >= candidates_.size()) {
        static const std::vector<Candidate> kNone;
        return kNone;
    }
    if (!candidates_[index]) {
        if (!pyramid_) {
            pyramid_ = detectionPyramid(grey_);
        }
        candidates_[index] = findCandidates(mode, *pyramid_);
    }
    return *candidates_[index];
}

void PictureWork::keepCandidatesOnly() {
    thresholds_.clear();
    pyramid_.reset();
}

}  // namespace plexore
