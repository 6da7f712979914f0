#pragma once
// The work on one grey picture that the readings of several symbologies share, each piece made when
// first asked for: the binary pictures of the global thresholds (the classic attempts) and their
// packed bits, the edge regions of those pictures (the Aztec and Data Matrix finders mark the same
// edges of the same picture and scan the same regions), and the candidate detectors' pyramid with
// each symbology's candidates. Every piece equals what a reading makes for itself, so sharing changes
// no outcome. The grey picture must stay unchanged while this lives; one reading at a time.

#include <array>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <vector>

#include "imaging/candidate.h"
#include "imaging/region_finder.h"
#include "imaging/scan_image.h"
#include "reader/candidate_attempts.h"
#include "reader/packed_binary.h"
#include "reader/symbology_mode.h"
#include "symbol/attempt.h"

namespace plexore {

// A binary picture as the decoders get it (rows reversed) with its edge pixels marked over the whole
// picture, and the nested regions of those edges with all their points (DecoderOptions::scannedEdges).
struct EdgeScan {
    ScanImage marked;  // owned
    RegionFinder regions;

    EdgeScan() = default;
    ~EdgeScan() { releaseScanImage(marked); }
    EdgeScan(const EdgeScan&) = delete;
    EdgeScan& operator=(const EdgeScan&) = delete;
};

// Whether the attempt's binary picture is a global threshold of the grey picture as it stands (no
// window, resize, turn, mirror, pad, scale or inversion): the pictures the work shares.
bool isPlainThreshold(const Attempt& attempt);

class PictureWork {
  public:
    // `edgeReaders`: the symbologies that will read the shared edge scans, in the order they read
    // (each scan is kept from the first reader until the last has had it); none or one: no scan is
    // shared, each decoder scans for itself.
    PictureWork(const cv::Mat& grey, std::span<const SymbologyMode> edgeReaders);

    const cv::Mat& grey() const noexcept { return grey_; }
    // Whether `picture` is this work's grey picture itself (the same pixels, not a copy).
    bool isPictureOf(const cv::Mat& picture) const noexcept;

    // The binary picture of a plain threshold (prepareAttemptPicture's) and its packed bits.
    const cv::Mat& binary(double threshold);
    const PackedBinary& packed(double threshold);

    // The edge scan of the plain threshold's picture for a decoder of `mode`: made for a reader
    // before the last, handed to the last and then dropped. Null for a symbology that reads no
    // shared scan, for the last reader when no earlier one made it (it scans for itself then, as
    // cheaply as alone), or when memory runs out.
    std::shared_ptr<const EdgeScan> edges(double threshold, SymbologyMode mode);

    // The candidates of `mode`'s detector in the grey picture, as findCandidates gives them; the
    // detectors share one pyramid.
    const std::vector<Candidate>& candidates(SymbologyMode mode);

    // Releases everything but the candidates found so far (the pyramid is made again if another
    // symbology's are asked for): the memory of the pictures goes back once their readings ended.
    void keepCandidatesOnly();

  private:
    struct Threshold {
        double threshold = 0.0;
        cv::Mat binary;
        std::optional<PackedBinary> packed;
        std::shared_ptr<const EdgeScan> edges;
    };

    Threshold& at(double threshold);
    std::shared_ptr<const EdgeScan> scanEdges(const cv::Mat& binary) const;

    cv::Mat grey_;
    std::vector<SymbologyMode> edgeReaders_;
    std::vector<Threshold> thresholds_;  // a few: the classic three
    std::optional<std::vector<DetectionLevel>> pyramid_;
    std::array<std::optional<std::vector<Candidate>>, 3> candidates_;  // by SymbologyMode 0..2
};

}  // namespace plexore
