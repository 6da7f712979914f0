/*
 * Work on one grey picture is cached in two separate stores: entries per threshold, holding a
 * binary picture and decoder outcomes, and candidate lists per symbology mode. Decoding looks for
 * a stored outcome first; failing that, only the first edge reader triggers a scan, whose regions
 * the later readers may use before they are released. The order of calls therefore matters: a
 * later reader that asks before the first one gets nothing. On large pictures the entries hold
 * outcomes alone and binaries are remade on demand.
 */
#include "reader/picture_work.h"

#include <algorithm>
#include <utility>

#include "imaging/image_prep.h"
#include "reader/attempt_picture.h"
#include "reader/recognition.h"

namespace plexore {

namespace {

// The finders' edges: the light side of each dark area marked 128, the regions nested with every
// region's points (the Aztec finder's scan; the Data Matrix finder reads the first region with the
// most points of the same scan).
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

// Without a finder passed in, edgeRegions_ points at this object's own member, so the object has
// to stay where it was built; a finder passed in has to outlive it.
PictureWork::PictureWork(const cv::Mat& grey, std::span<const SymbologyRow* const> edgeReaders,
                         RegionFinder* edgeRegions, int detectors)
    : grey_(grey),
      edgeReaders_(edgeReaders.begin(), edgeReaders.end()),
      edgeRegions_(edgeRegions != nullptr ? edgeRegions : &ownRegions_),
      detectors_(detectors) {}

bool PictureWork::isPictureOf(const cv::Mat& picture) const noexcept {
    return picture.data == grey_.data && picture.size() == grey_.size() && picture.type() == grey_.type() &&
           picture.step[0] == grey_.step[0];
}

// Thresholds match by exact equality, so callers must pass the same double each time. The
// reference points into a vector that grows: use it before asking for another threshold.
PictureWork::Threshold& PictureWork::at(double threshold) {
    const auto found = std::find_if(thresholds_.begin(), thresholds_.end(),
                                    [threshold](const Threshold& t) { return t.threshold == threshold; });
    if (found != thresholds_.end()) {
        return *found;
    }
    Threshold made;
    made.threshold = threshold;
    if (keepsPictures()) {
        made.binary = prepareAttemptPicture(grey_, plainThreshold(threshold));
    }
    thresholds_.push_back(std::move(made));
    return thresholds_.back();
}

// The limit is 2097152 pixels, inclusive: 1920x1080 (2073600) is kept, 2000x1500 (3000000) is not.
bool PictureWork::keepsPictures() const noexcept {
    return grey_.total() <= kMostKeptPixels;
}

// A kept picture is returned as a header on the same pixels, so writing into the result would
// change what later readings see.
cv::Mat PictureWork::binary(double threshold) {
    const cv::Mat& kept = at(threshold).binary;
    return !kept.empty() ? kept : prepareAttemptPicture(grey_, plainThreshold(threshold));
}

std::optional<DecodedSymbol> PictureWork::decodeShared(double threshold, const SymbologyRow& row,
                                                       const DecoderOptions& options) {
    // Rows are compared by address: a copy of a listed row is not found and gets no shared
    // decoding.
    const auto reader = std::find(edgeReaders_.begin(), edgeReaders_.end(), &row);
    if (edgeReaders_.size() < 2 || reader == edgeReaders_.end() || !row.decode) {
        return std::nullopt;
    }
    Threshold& entry = at(threshold);
    const auto outcome =
        std::find_if(entry.outcomes.begin(), entry.outcomes.end(), [&](const Outcome& earlier) {
            // Of the options only extendedReach tells outcomes apart. A stored failure matches too
            // and comes back as a symbol that is not ok, which differs from none.
            return earlier.row == &row && earlier.extendedReach == options.extendedReach;
        });
    if (outcome != entry.outcomes.end()) {
        return outcome->symbol;  // decoded on this very picture before (decoders are deterministic)
    }
    if (reader != edgeReaders_.begin()) {
        return std::nullopt;
    }
    return decodeFirst(entry, row, options);
}

std::optional<DecodedSymbol> PictureWork::decodeFirst(Threshold& entry, const SymbologyRow& row,
                                                      DecoderOptions options) {
    const cv::Mat binary =
        !entry.binary.empty() ? entry.binary : prepareAttemptPicture(grey_, plainThreshold(entry.threshold));
    if (binary.empty()) {
        return std::nullopt;
    }
    ScanImage marked = packGreyImage(binary, true);
    if (marked.data == nullptr) {
        return std::nullopt;
    }
    ScanImageGuard release(marked);
    // Corners are inclusive: a 640x480 picture is scanned from 0,0 to 639,479.
    const int x1 = marked.width - 1;
    const int y1 = marked.height - 1;
    markEdgePixels(marked, 0, 0, x1, y1, kMarkLightSide);
    RegionFinder& regions = *edgeRegions_;
    regions.releaseRegions();  // an earlier scan's regions
    const ScanStatus status = regions.scan(marked, 0, 0, x1, y1, kEdgeMarker, RegionFinder::kWorkOutNesting);
    // A full table still counts as a usable scan. Returning here stores no outcome, so the same
    // question asked again starts a new scan.
    if (status != ScanStatus::Scanned && status != ScanStatus::TableFull) {
        return std::nullopt;  // out of memory: each decoder scans for itself, as it would alone
    }
    // `options` is this call's own copy, so the pointer to regions released below never reaches
    // the caller's options.
    options.scannedEdges = &regions;
    // Every reader reads the marked picture itself, lent (not owned) while this call holds it.
    const auto lent = [&marked] {
        ScanImage view = marked;
        view.ownsData = 0;
        return view;
    };
    const SearchRect whole{0, 0, x1, y1};
    // If this throws, no outcome is stored and the regions remain until the next scan releases
    // them.
    DecodedSymbol first = row.decode(lent(), whole, options);
    entry.outcomes.push_back(Outcome{&row, options.extendedReach, first});
    if (!first.ok()) {
        for (std::size_t k = 1; k < edgeReaders_.size(); ++k) {
            const SymbologyRow& later = *edgeReaders_[k];
            if (!later.decode) {
                continue;
            }
            try {
                entry.outcomes.push_back(
                    Outcome{&later, options.extendedReach, later.decode(lent(), whole, options)});
            } catch (...) {
                // That reader decodes for itself when its turn comes (and meets the same failure).
            }
        }
    }
    regions.releaseRegions();
    return first;
}

// An empty result still fills its slot, so a detector that found nothing is not run again. The
// reference stays valid through keepCandidatesOnly.
const std::vector<Candidate>& PictureWork::candidates(SymbologyMode mode) {
    const auto index = static_cast<std::size_t>(mode);
    if (index >= candidates_.size()) {
        static const std::vector<Candidate> kNone;
        return kNone;
    }
    if (!candidates_[index] && !keepsPictures()) {
        candidates_[index] = findCandidates(mode, grey_);  // level by level, none kept
    } else if (!candidates_[index]) {
        if (!pyramid_) {
            pyramid_ = detectionPyramid(grey_, detectors_ > 1);
        }
        candidates_[index] = findCandidates(mode, *pyramid_);
    }
    return *candidates_[index];
}

// Decoder outcomes go along with the binaries, so a first reader asking afterwards scans and
// decodes afresh.
void PictureWork::keepCandidatesOnly() {
    thresholds_.clear();
    pyramid_.reset();
}

}  // namespace plexore
