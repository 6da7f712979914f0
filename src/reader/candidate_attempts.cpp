#include "reader/candidate_attempts.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "aztec/bullseye_candidates.h"
#include "datamatrix/finder_candidates.h"
#include "imaging/block_threshold.h"
#include "pdf417/pattern_candidates.h"

namespace plexore {

namespace {

constexpr int kDetectionBlock = 31;
// Low contrast photos differ by a few grey levels only; flat areas stay light at this offset.
constexpr int kDetectionOffset = 4;
// The pyramid stops before a copy's long side falls below the first or its short side below the
// second (a wide picture of a PDF417 symbol of large modules is short).
constexpr int kSmallestLevel = 160;
constexpr int kThinnestLevel = 24;
constexpr std::size_t kMostCandidates = 6;
// Module sizes the decoders read well; outside them the candidate's picture is resized.
constexpr double kSmallestGoodModule = 3.0;
constexpr double kLargestGoodModule = 12.0;
constexpr double kUpscaledModule = 5.0;
constexpr double kDownscaledModule = 8.0;
constexpr double kLargestUpscale = 4.0;
// The resized window's long side stays at most this (a larger one costs more than it reads).
constexpr double kLongestWindow = 2000.0;
// The adaptive block covers this many modules: wide enough to hold dark and light ones, narrow
// enough to follow uneven light.
constexpr double kBlockModules = 8.0;
constexpr double kPadModules = 3.0;
constexpr double kSharpModule = 7.0;

PictureView viewOf(const cv::Mat& picture) {
    return {picture.data, picture.cols, static_cast<std::int32_t>(picture.step[0]), picture.rows};
}

MutablePictureView mutableViewOf(cv::Mat& picture) {
    return {picture.data, picture.cols, static_cast<std::int32_t>(picture.step[0]), picture.rows};
}

std::vector<Candidate> detect(SymbologyMode mode, const cv::Mat& binary) {
    const PictureView view = viewOf(binary);
    switch (mode) {
        case SymbologyMode::Aztec:
            return aztec::findBullseyeCandidates(view);
        case SymbologyMode::DataMatrix:
            return datamatrix::findFinderCandidates(view, kMostCandidates);
        case SymbologyMode::Pdf417:
            return pdf417::findPatternCandidates(view);
        default:
            return {};
    }
}

Candidate scaledBy(Candidate candidate, double factor) {
    candidate.centre = {candidate.centre.x * factor, candidate.centre.y * factor};
    candidate.moduleSize *= factor;
    candidate.halfWidth *= factor;
    candidate.halfHeight *= factor;
    return candidate;
}

double resizeFor(double module) {
    if (module >= kSmallestGoodModule && module <= kLargestGoodModule) {
        return 1.0;
    }
    return module < kSmallestGoodModule ? std::min(kLargestUpscale, kUpscaledModule / module)
                                        : kDownscaledModule / module;
}

Attempt binarised(Attempt made, Binarisation binarisation, double module) {
    made.binarisation = binarisation;
    made.block = std::max(15, static_cast<int>(std::lround(kBlockModules * module * made.resize)) | 1);
    return made;
}

}  // namespace

cv::Mat detectionPicture(const cv::Mat& grey) {
    cv::Mat binary(grey.size(), CV_8UC1);
    blockThreshold(viewOf(grey), mutableViewOf(binary), kDetectionBlock, kDetectionOffset);
    return binary;
}

namespace {

// Each level of the pyramid in turn, full size first; a level is released once it was visited
// unless `visit` keeps it.
template <typename Visit>
void visitDetectionLevels(const cv::Mat& grey, Visit&& visit) {
    if (grey.empty() || grey.type() != CV_8UC1) {
        return;
    }
    cv::Mat level = grey;
    double factor = 1.0;
    while (true) {
        visit(DetectionLevel{detectionPicture(level), factor});
        if (std::max(level.cols, level.rows) / 2 < kSmallestLevel ||
            std::min(level.cols, level.rows) / 2 < kThinnestLevel) {
            break;
        }
        // Our own halving: the image library's would hand so small a picture to its thread pool.
        cv::Mat half((level.rows + 1) / 2, (level.cols + 1) / 2, CV_8UC1);
        halvePicture(viewOf(level), mutableViewOf(half));
        level = half;
        factor = static_cast<double>(grey.cols) / level.cols;
    }
}

void collectCandidates(SymbologyMode mode, const DetectionLevel& level, std::vector<Candidate>& all) {
    for (const Candidate& found : detect(mode, level.binary)) {
        all.push_back(scaledBy(found, level.factor));
    }
}

std::vector<Candidate> bestCandidates(std::vector<Candidate> all) {
    std::vector<Candidate> best = bestDistinct(std::move(all), 3.0);
    if (best.size() > kMostCandidates) {
        best.resize(kMostCandidates);
    }
    return best;
}

}  // namespace

std::vector<DetectionLevel> detectionPyramid(const cv::Mat& grey) {
    std::vector<DetectionLevel> levels;
    visitDetectionLevels(grey, [&levels](DetectionLevel level) { levels.push_back(std::move(level)); });
    return levels;
}

std::vector<Candidate> findCandidates(SymbologyMode mode, std::span<const DetectionLevel> levels) {
    std::vector<Candidate> all;
    for (const DetectionLevel& level : levels) {
        collectCandidates(mode, level, all);
    }
    return bestCandidates(std::move(all));
}

std::vector<Candidate> findCandidates(SymbologyMode mode, const cv::Mat& grey) {
    std::vector<Candidate> all;
    visitDetectionLevels(grey, [&](const DetectionLevel& level) { collectCandidates(mode, level, all); });
    return bestCandidates(std::move(all));
}

std::vector<Attempt> candidateAttempts(const Candidate& candidate, cv::Size greySize) {
    Attempt base;
    base.decoder.extendedReach = true;
    base.quarterTurns = candidate.quarterTurns;
    base.mirrored = candidate.mirrored;
    if (candidate.halfWidth > 0.0) {
        // The box and a margin for its quiet zone and what the detector did not see of it.
        const double margin =
            0.35 * std::max(candidate.halfWidth, candidate.halfHeight) + 3.0 * candidate.moduleSize;
        const cv::Rect wanted(
            static_cast<int>(std::floor(candidate.centre.x - candidate.halfWidth - margin)),
            static_cast<int>(std::floor(candidate.centre.y - candidate.halfHeight - margin)),
            static_cast<int>(std::ceil(2.0 * (candidate.halfWidth + margin))),
            static_cast<int>(std::ceil(2.0 * (candidate.halfHeight + margin))));
        const cv::Rect window = wanted & cv::Rect(0, 0, greySize.width, greySize.height);
        if (window.area() == 0) {
            return {};
        }
        base.windowX = window.x;
        base.windowY = window.y;
        base.windowWidth = window.width;
        base.windowHeight = window.height;
    }
    const int longSide = base.windowWidth > 0 ? std::max(base.windowWidth, base.windowHeight)
                                              : std::max(greySize.width, greySize.height);
    base.resize = std::min(resizeFor(candidate.moduleSize), kLongestWindow / longSide);
    if (std::abs(base.resize - 1.0) < 0.05) {
        base.resize = 1.0;
    }
    if (base.windowWidth > 0) {
        // A light border: the window may cut the quiet zone (a symbol at the picture's edge, a
        // neighbour close by).
        base.pad =
            std::max(4, static_cast<int>(std::lround(kPadModules * candidate.moduleSize * base.resize)));
        base.groundPad = true;
    }
    // The block threshold first: a window often holds a darker ground that one threshold for the
    // whole window joins to the symbol.
    std::vector<Attempt> attempts{binarised(base, Binarisation::AdaptiveMean, candidate.moduleSize),
                                  binarised(base, Binarisation::Otsu, candidate.moduleSize)};
    // Small, blurred modules read better upscaled once more: interpolating before thresholding
    // smooths the edges a photo's compression left (the largest lever on photos).
    const double finer = std::min(kLargestUpscale, kSharpModule / candidate.moduleSize);
    if (candidate.moduleSize * base.resize < kSharpModule && finer > base.resize * 1.25 &&
        longSide * finer <= kLongestWindow) {
        Attempt upscaled = base;
        upscaled.resize = finer;
        upscaled.pad = base.pad > 0 ? static_cast<int>(std::lround(base.pad * finer / base.resize)) : 0;
        attempts.push_back(binarised(upscaled, Binarisation::AdaptiveMean, candidate.moduleSize));
        attempts.push_back(binarised(upscaled, Binarisation::Otsu, candidate.moduleSize));
    }
    if (base.resize < 1.0) {
        // A downscaled symbol once more at smaller modules: a blurred photo's module size is
        // measured on its blur, and a smaller copy sharpens it.
        Attempt smaller = base;
        smaller.resize = base.resize * kUpscaledModule / kDownscaledModule;
        smaller.pad =
            std::max(4, static_cast<int>(std::lround(base.pad * kUpscaledModule / kDownscaledModule)));
        attempts.push_back(binarised(smaller, Binarisation::AdaptiveMean, candidate.moduleSize));
        attempts.push_back(binarised(smaller, Binarisation::Otsu, candidate.moduleSize));
    }
    if (!candidate.orientationKnown) {
        // A symbol seen from behind (through glass, printed on film): the first attempt of each
        // resize mirrored, last, as a mirrored picture of a damaged symbol is the likelier misread.
        const std::size_t unmirrored = attempts.size();
        for (std::size_t k = 0; k < unmirrored; k += 2) {
            Attempt mirrored = attempts[k];
            mirrored.mirrored = true;
            attempts.push_back(mirrored);
        }
    }
    return attempts;
}

}  // namespace plexore
