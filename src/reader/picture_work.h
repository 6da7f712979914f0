#pragma once
// The work on one grey picture that the readings of several symbologies share, each piece made when
// first asked for: the binary pictures of the global thresholds (the classic attempts), the edge scan
// of each such picture (the Aztec and Data Matrix finders mark the same edges of the same picture and
// scan the same regions), and the candidate detectors' pyramid with each symbology's candidates.
// Every piece equals what a reading makes for itself, so sharing changes no outcome. The grey picture
// must stay unchanged while this lives; one reading at a time.

#include <array>
#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <vector>

#include "imaging/candidate.h"
#include "imaging/region_finder.h"
#include "imaging/scan_image.h"
#include "reader/candidate_attempts.h"
#include "reader/symbology.h"
#include "symbol/attempt.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

// Whether the attempt's binary picture is a global threshold of the grey picture as it stands (no
// window, resize, turn, mirror, pad, scale or inversion): the pictures the work shares.
bool isPlainThreshold(const Attempt& attempt);

class PictureWork {
  public:
    // `edgeReaders`: the symbologies whose decoders read the edge scans, in the order they will read
    // this picture (fewer than two: no scan is shared). `edgeRegions`: the region finder the scans
    // are made in, one after the other (null: the work's own). `detectors`: how many symbologies'
    // candidate detectors may look at the picture (more than one: the runs of the pyramid's rows are
    // made once for all of them).
    PictureWork(const cv::Mat& grey, std::span<const SymbologyRow* const> edgeReaders,
                RegionFinder* edgeRegions = nullptr, int detectors = 1);

    const cv::Mat& grey() const noexcept { return grey_; }
    // Whether `picture` is this work's grey picture itself (the same pixels, not a copy).
    bool isPictureOf(const cv::Mat& picture) const noexcept;

    // Whether the binary pictures and the detectors' pyramid are kept from one reading to the next
    // (not on pictures of more than kMostKeptPixels: they would hold more memory than the reading
    // itself; the edge scans and the candidates are shared all the same).
    static constexpr std::size_t kMostKeptPixels = std::size_t{1} << 21;
    bool keepsPictures() const noexcept;

    // The binary picture of a plain threshold (prepareAttemptPicture's): the kept one, or made anew.
    cv::Mat binary(double threshold);

    // The decoding of `row` on the plain threshold's picture with `options`, through the picture's
    // edge scan. For the first edge reader the scan is made and read, and while it is at hand the
    // later readers' decoders read it too with the same options (unless the first one read a
    // symbol: that one is painted over before the others look); the outcomes are kept, and a
    // reader asking again gets its own. None (the caller decodes as it would alone): another
    // symbology, a later reader without an outcome here, or no memory for the scan. Decoder
    // exceptions of the first reader leave this call.
    std::optional<DecodedSymbol> decodeShared(double threshold, const SymbologyRow& row,
                                              const DecoderOptions& options);

    // The candidates of `mode`'s detector in the grey picture, as findCandidates gives them; the
    // detectors share one pyramid.
    const std::vector<Candidate>& candidates(SymbologyMode mode);

    // Releases everything but the candidates found so far (the pyramid is made again if another
    // symbology's candidates are asked for): the pictures' memory goes back once their readings ended.
    void keepCandidatesOnly();

  private:
    // A decoder's outcome on a plain threshold's picture, with the reach it decoded with.
    struct Outcome {
        const SymbologyRow* row = nullptr;
        bool extendedReach = false;
        DecodedSymbol symbol;
    };
    struct Threshold {
        double threshold = 0.0;
        cv::Mat binary;  // empty unless keepsPictures()
        std::vector<Outcome> outcomes;
    };

    Threshold& at(double threshold);
    // The first reader's decoding through a fresh scan, and while it is at hand the later readers'
    // (kept in `entry`).
    std::optional<DecodedSymbol> decodeFirst(Threshold& entry, const SymbologyRow& row,
                                             DecoderOptions options);

    cv::Mat grey_;
    std::vector<const SymbologyRow*> edgeReaders_;
    RegionFinder ownRegions_;
    RegionFinder* edgeRegions_;
    int detectors_;
    std::vector<Threshold> thresholds_;  // a few: the classic three
    std::optional<std::vector<DetectionLevel>> pyramid_;
    std::array<std::optional<std::vector<Candidate>>, 3> candidates_;  // by SymbologyMode 0..2
};

}  // namespace plexore
