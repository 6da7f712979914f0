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
// Around an outlined box: room for blur and for a module the detection picture lost at the edge.
constexpr double kOutlineModules = 2.0;
constexpr double kSharpModule = 7.0;
// Run-width symbols of larger modules than this are also read at kUpscaledModule.
constexpr double kLeastBlurredModule = 6.0;
// Below this angle (degrees) a candidate is read as it stands: the decoders follow small angles.
constexpr double kSmallestAngle = 6.0;
constexpr double kSharpenModules = 2.0;

PictureView viewOf(const cv::Mat& picture) {
    return {picture.data, picture.cols, static_cast<std::int32_t>(picture.step[0]), picture.rows};
}

MutablePictureView mutableViewOf(cv::Mat& picture) {
    return {picture.data, picture.cols, static_cast<std::int32_t>(picture.step[0]), picture.rows};
}

// `coarse`: the first halved level of the pyramid, `finest` the full-size one (see collectCandidates).
std::vector<Candidate> detect(SymbologyMode mode, const cv::Mat& binary, bool coarse, bool finest,
                              RowRuns* shared) {
    const PictureView view = viewOf(binary);
    RowRuns own(view, false);
    RowRuns& rows = shared != nullptr ? *shared : own;
    switch (mode) {
        case SymbologyMode::Aztec:
            return aztec::findBullseyeCandidates(view, rows, finest);
        case SymbologyMode::DataMatrix:
            return datamatrix::findFinderCandidates(view, kMostCandidates, rows);
        case SymbologyMode::Pdf417:
            // Light-on-dark patterns from the first halving on: the full level costs most to scan,
            // and inverted symbols of modules under 1.6 pixels are left out.
            return pdf417::findPatternCandidates(view, coarse, rows);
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

double resizeFor(double module, double largest) {
    if (module >= kSmallestGoodModule && module <= largest) {
        return 1.0;
    }
    return module < kSmallestGoodModule ? std::min(kLargestUpscale, kUpscaledModule / module)
                                        : kDownscaledModule / module;
}

Attempt binarised(Attempt made, Binarisation binarisation, double module,
                  double blockModules = kBlockModules) {
    made.binarisation = binarisation;
    made.block = std::max(15, static_cast<int>(std::lround(blockModules * module * made.resize)) | 1);
    return made;
}

// A block as wide as twice the symbol's widest element, where that is wider than the usual one: in
// a block hardly wider than a wide bar the bar's middle is no darker than the mean and turns light,
// and the bar read from its other half puts the symbol's edge there. It comes first; the usual
// block follows (it keeps noise apart better).
bool needsWideBlock(const Candidate& candidate) {
    return 2.0 * candidate.widestElement > kBlockModules;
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
        visit(DetectionLevel{detectionPicture(level), factor, nullptr});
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
    const bool coarse = level.factor > 1.5 && level.factor < 2.5;  // the first halved copy
    for (const Candidate& found : detect(mode, level.binary, coarse, level.factor < 1.5, level.rows.get())) {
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

std::vector<DetectionLevel> detectionPyramid(const cv::Mat& grey, bool shareRows) {
    std::vector<DetectionLevel> levels;
    visitDetectionLevels(grey, [&levels, shareRows](DetectionLevel level) {
        if (shareRows) {
            level.rows = std::make_unique<RowRuns>(viewOf(level.binary), true);
        }
        levels.push_back(std::move(level));
    });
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

namespace {

// The attempts of one candidate as it stands (its angle, if any, turned out first).
std::vector<Attempt> attemptsOf(const Candidate& candidate, cv::Size greySize) {
    Attempt base;
    base.decoder.extendedReach = true;
    base.quarterTurns = candidate.quarterTurns;
    base.mirrored = candidate.mirrored;
    base.angle = candidate.angle;
    base.inverted = candidate.inverted;
    if (candidate.halfWidth > 0.0) {
        // The box and a margin for its quiet zone and what the detector did not see of it.
        const double margin =
            candidate.outlined
                ? kOutlineModules * candidate.moduleSize + 2.0
                : (candidate.bounded ? 0.0 : 0.35 * std::max(candidate.halfWidth, candidate.halfHeight)) +
                      3.0 * candidate.moduleSize;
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
    const double largest = candidate.largestModule > 0.0 ? candidate.largestModule : kLargestGoodModule;
    base.resize = std::min(resizeFor(candidate.moduleSize, largest), kLongestWindow / longSide);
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
    double upscaledBy = 0.0;  // the resize of the upscaled copy, if any
    if (candidate.moduleSize * base.resize < kSharpModule && finer > base.resize * 1.25 &&
        longSide * finer <= kLongestWindow) {
        Attempt upscaled = base;
        upscaled.resize = finer;
        upscaled.pad = base.pad > 0 ? static_cast<int>(std::lround(base.pad * finer / base.resize)) : 0;
        attempts.push_back(binarised(upscaled, Binarisation::AdaptiveMean, candidate.moduleSize));
        attempts.push_back(binarised(upscaled, Binarisation::Otsu, candidate.moduleSize));
        upscaledBy = finer;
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
    } else if (candidate.largestModule > 0.0 && candidate.moduleSize * base.resize > kLeastBlurredModule) {
        // A symbol read from run widths (its detector names a largest module) once more at modules
        // of kUpscaledModule: a blur spreads each edge over more pixels at a larger size, and the
        // smaller copy gathers it back.
        Attempt smaller = base;
        const double factor = kUpscaledModule / (candidate.moduleSize * base.resize);
        smaller.resize = base.resize * factor;
        smaller.pad = std::max(4, static_cast<int>(std::lround(base.pad * factor)));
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
    if (needsWideBlock(candidate)) {
        attempts.insert(attempts.begin(), binarised(base, Binarisation::AdaptiveMean, candidate.moduleSize,
                                                    2.0 * candidate.widestElement));
    }
    if (candidate.sharpenedToo) {
        // Blur spreads each module over its neighbours: a block of two modules holds both colours
        // wherever one module lies between two of the other.
        Attempt sharpened = base;
        sharpened.binarisation = Binarisation::SharpenedOtsu;
        sharpened.block = std::max(
            3, static_cast<int>(std::lround(kSharpenModules * candidate.moduleSize * base.resize)) | 1);
        attempts.push_back(sharpened);
        if (upscaledBy > 0.0) {
            // Modules of a few pixels sharpen into their own neighbours' colours: sharpened once
            // more after upscaling, where two modules span a block of several pixels.
            Attempt finer = sharpened;
            finer.resize = upscaledBy;
            finer.pad = base.pad > 0 ? static_cast<int>(std::lround(base.pad * upscaledBy / base.resize)) : 0;
            finer.block = std::max(
                3, static_cast<int>(std::lround(kSharpenModules * candidate.moduleSize * upscaledBy)) | 1);
            attempts.push_back(finer);
        }
    }
    if (candidate.outlined && base.windowWidth > 0) {
        // The symbol's own grey levels choose the threshold, not those of the ground around it.
        Attempt own = base;
        own.binarisation = Binarisation::Otsu;
        own.histogramX =
            static_cast<int>(std::lround(candidate.centre.x - candidate.halfWidth)) - base.windowX;
        own.histogramY =
            static_cast<int>(std::lround(candidate.centre.y - candidate.halfHeight)) - base.windowY;
        own.histogramWidth = static_cast<int>(std::lround(2.0 * candidate.halfWidth));
        own.histogramHeight = static_cast<int>(std::lround(2.0 * candidate.halfHeight));
        attempts.push_back(own);
    }
    return attempts;
}

// The candidate seen in the frame its angle gives: its modules as they are across the edges, and
// the band across its lines widened by what the angle can carry the symbol's far end across them
// (the detector's band follows one edge only).
Candidate inOwnFrame(Candidate candidate, cv::Size greySize) {
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    const double radians = candidate.angle * kRadiansPerDegree;
    candidate.moduleSize *= std::cos(radians);
    const bool alongRows = candidate.quarterTurns % 2 == 0;
    const double length = alongRows ? greySize.width : greySize.height;
    double& across = alongRows ? candidate.halfHeight : candidate.halfWidth;
    across += std::abs(std::tan(radians)) * length;
    return candidate;
}

}  // namespace

std::vector<Attempt> candidateAttempts(const Candidate& candidate, cv::Size greySize) {
    Candidate upright = candidate;
    upright.angle = 0.0;
    std::vector<Attempt> attempts = attemptsOf(upright, greySize);
    if (std::abs(candidate.angle) < kSmallestAngle || candidate.halfWidth <= 0.0) {
        return attempts;
    }
    // First in the symbol's own frame, where its rows lie along the picture's: then as it stands
    // (a curved or warped symbol has no one angle).
    // An outlined box holds the whole symbol at its angle, and its module was measured along its
    // sides: it needs no widening.
    std::vector<Attempt> turned =
        attemptsOf(candidate.outlined ? candidate : inOwnFrame(candidate, greySize), greySize);
    turned.insert(turned.end(), attempts.begin(), attempts.end());
    return turned;
}

bool unturnedAttempt(const Candidate& candidate, Attempt& attempt) {
    if (attempt.mirrored || (attempt.quarterTurns != 0 && candidate.orientationKnown)) {
        return false;
    }
    attempt.quarterTurns = 0;
    return true;
}

}  // namespace plexore
