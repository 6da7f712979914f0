#include "reader/extended_attempts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "reader/opencv_adapter.h"
#include "aztec/aztec_status.h"
#include "datamatrix/dm_status.h"
#include "pdf417/pdf417_status.h"

namespace plexore {

namespace {

constexpr double kBinaryMaximum = 255.0;
constexpr double kLight = 255.0;
// Subtracted from the block mean: a pixel must be clearly darker than its surroundings to turn dark,
// so flat areas (paper, sky) stay light instead of turning into noise.
constexpr double kAdaptiveOffset = 5.0;

cv::Mat turnClockwise(const cv::Mat& picture, int quarterTurns) {
    cv::Mat turned;
    switch (((quarterTurns % 4) + 4) % 4) {
        case 1:
            cv::rotate(picture, turned, cv::ROTATE_90_CLOCKWISE);
            return turned;
        case 2:
            cv::rotate(picture, turned, cv::ROTATE_180);
            return turned;
        case 3:
            cv::rotate(picture, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
            return turned;
        default:
            return picture;
    }
}

// Scan lines that must show a pattern before an orientation counts as shown.
constexpr int kBarLinesNeeded = 3;
constexpr std::uint8_t kClassicThreshold = 128;
// A ring of edge pixels whose runs are this long on average or shorter cuts through a symbol's
// modules: two-pixel modules give runs of 2 to 5 pixels, the edge of a photo mostly long runs.
constexpr std::size_t kEdgeRunLimit = 8;

// Run widths in modules, dark first: the start pattern and the stop pattern without its last bar.
constexpr std::array<int, 8> kStartModules{8, 1, 1, 1, 1, 1, 1, 3};
constexpr std::array<int, 8> kStopModules{7, 1, 1, 3, 1, 1, 1, 2};

bool runsMatch(const int* runs, const std::array<int, 8>& modules) {
    int total = 0;
    int units = 0;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        total += runs[i];
        units += modules[i];
    }
    if (total < units) {
        return false;
    }
    const double module = static_cast<double>(total) / units;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (std::abs(runs[i] - modules[i] * module) > 0.45 * module + 0.5) {
            return false;
        }
    }
    return true;
}

bool holdsPattern(const std::vector<int>& runs, std::size_t firstDark) {
    for (std::size_t i = firstDark; i + kStartModules.size() <= runs.size(); i += 2) {
        // Both patterns open with a wide bar and two narrow runs: most windows end here.
        if (runs[i] < 4 * runs[i + 1] || runs[i] < 4 * runs[i + 2]) {
            continue;
        }
        if (runsMatch(&runs[i], kStartModules) || runsMatch(&runs[i], kStopModules)) {
            return true;
        }
    }
    return false;
}

// Whether the runs (dark runs at even distances from `firstDark`) hold a start or stop pattern read
// forward (bit 0) or backward (bit 1). Reverses `runs`.
unsigned patternDirections(std::vector<int>& runs, std::size_t firstDark) {
    unsigned found = holdsPattern(runs, firstDark) ? 1U : 0U;
    const bool lastDark = (runs.size() - 1 - firstDark) % 2 == 0;
    std::reverse(runs.begin(), runs.end());
    found |= holdsPattern(runs, lastDark ? 0 : 1) ? 2U : 0U;
    return found;
}

// Runs of one scan line of `length` pixels, `pixel(i)` the grey value of the i-th; returns the
// directions found. The run ends are collected without branches: textured pictures change colour
// at nearly every pixel, where a branch per change would be mispredicted.
template <typename Pixel>
unsigned scanLine(int length, Pixel pixel, std::vector<int>& ends, std::vector<int>& runs) {
    ends.resize(static_cast<std::size_t>(length) + 1);
    bool dark = pixel(0) <= kClassicThreshold;
    const std::size_t firstDark = dark ? 0 : 1;
    std::size_t count = 0;
    for (int i = 1; i < length; ++i) {
        const bool nowDark = pixel(i) <= kClassicThreshold;
        ends[count] = i;
        count += nowDark != dark ? 1 : 0;
        dark = nowDark;
    }
    ends[count++] = length;
    if (count < firstDark + kStartModules.size()) {
        return 0;
    }
    runs.resize(count);
    int start = 0;
    for (std::size_t k = 0; k < count; ++k) {
        runs[k] = ends[k] - start;
        start = ends[k];
    }
    return patternDirections(runs, firstDark);
}

}  // namespace

std::uint32_t barPatternEvidence(const cv::Mat& grey) {
    if (grey.empty() || grey.type() != CV_8UC1) {
        return 0;
    }
    std::vector<int> ends;
    std::vector<int> runs;
    // About 48 lines across the shorter side, and every second line of small pictures.
    const int lineStep = std::clamp(std::min(grey.rows, grey.cols) / 48, 2, 16);
    int forward = 0;
    int backward = 0;
    int across = 0;
    for (int y = lineStep / 2; y < grey.rows; y += lineStep) {
        const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
        const unsigned found = scanLine(grey.cols, [row](int i) { return row[i]; }, ends, runs);
        forward += (found & 1U) != 0;
        backward += (found & 2U) != 0;
    }
    for (int x = lineStep / 2; x < grey.cols && across < kBarLinesNeeded; x += lineStep) {
        const std::uint8_t* column = grey.ptr<std::uint8_t>(0) + x;
        const std::size_t step = grey.step[0];
        const unsigned found = scanLine(grey.rows, [column, step](int i) { return column[i * step]; }, ends, runs);
        across += found != 0;
    }
    std::uint32_t evidence = 0;
    if (forward >= kBarLinesNeeded) {
        evidence |= (1U << 0) | (1U << 6);  // as it stands; mirrored and turned half round (flipped upside down)
    }
    if (backward >= kBarLinesNeeded) {
        evidence |= (1U << 2) | (1U << 4);  // turned half round; mirrored
    }
    if (across >= kBarLinesNeeded) {
        evidence |= (1U << 1) | (1U << 3) | (1U << 5) | (1U << 7);
    }
    return evidence;
}

bool symbolCutByEdge(const cv::Mat& grey) {
    if (grey.empty() || grey.type() != CV_8UC1) {
        return false;
    }
    // The outermost ring of pixels and the one inside it (a symbol may keep a pixel of margin).
    for (int ring = 0; ring < 2; ++ring) {
        const int left = ring;
        const int top = ring;
        const int right = grey.cols - 1 - ring;
        const int bottom = grey.rows - 1 - ring;
        if (right <= left || bottom <= top) {
            break;
        }
        std::vector<bool> dark;
        const auto add = [&](int x, int y) { dark.push_back(grey.at<std::uint8_t>(y, x) <= kClassicThreshold); };
        for (int x = left; x < right; ++x) {
            add(x, top);
        }
        for (int y = top; y < bottom; ++y) {
            add(right, y);
        }
        for (int x = right; x > left; --x) {
            add(x, bottom);
        }
        for (int y = bottom; y > top; --y) {
            add(left, y);
        }
        int changes = 0;
        for (std::size_t i = 0; i < dark.size(); ++i) {
            changes += dark[i] != dark[(i + 1) % dark.size()] ? 1 : 0;
        }
        if (static_cast<std::size_t>(changes) * kEdgeRunLimit >= dark.size()) {
            return true;
        }
    }
    return false;
}

cv::Point sourcePoint(cv::Point binaryPoint, const Attempt& attempt, cv::Size greySize) {
    const int quarterTurns = ((attempt.quarterTurns % 4) + 4) % 4;
    // Pixel centres scale about their own centre: a pixel at x of the scaled picture came from
    // (x + 0.5) / scale - 0.5.
    const double scale = std::max(1, attempt.scale);
    const double x = (binaryPoint.x + 0.5) / scale - 0.5 - attempt.pad;
    const double y = (binaryPoint.y + 0.5) / scale - 0.5 - attempt.pad;
    const double lastX = greySize.width - 1;
    const double lastY = greySize.height - 1;
    double sx = x;
    double sy = y;
    switch (quarterTurns) {
        case 1:  // clockwise: the left column became the top row
            sx = y;
            sy = lastY - x;
            break;
        case 2:
            sx = lastX - x;
            sy = lastY - y;
            break;
        case 3:
            sx = lastX - y;
            sy = x;
            break;
        default:
            break;
    }
    if (attempt.mirrored) {
        sx = lastX - sx;
    }
    return {static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy))};
}

int adaptiveBlockSize(cv::Size size) {
    const int block = std::max(size.width, size.height) / 8;
    return std::max(3, block | 1);
}

cv::Mat prepareAttemptPicture(const cv::Mat& grey, const Attempt& attempt) {
    cv::Mat picture = grey;
    if (attempt.inverted) {
        cv::Mat reversed;
        cv::bitwise_not(grey, reversed);
        picture = reversed;
    }
    if (attempt.mirrored) {
        cv::Mat flipped;
        cv::flip(picture, flipped, 1);
        picture = flipped;
    }
    picture = turnClockwise(picture, attempt.quarterTurns);
    if (attempt.pad > 0) {
        cv::Mat padded;
        cv::copyMakeBorder(picture, padded, attempt.pad, attempt.pad, attempt.pad, attempt.pad, cv::BORDER_CONSTANT,
                           cv::Scalar(kLight));
        picture = padded;
    }
    if (attempt.scale > 1) {
        cv::Mat scaled;
        cv::resize(picture, scaled, cv::Size(), attempt.scale, attempt.scale,
                   attempt.upscaling == Upscaling::Nearest ? cv::INTER_NEAREST : cv::INTER_CUBIC);
        picture = scaled;
    }
    cv::Mat binary;
    switch (attempt.binarisation) {
        case Binarisation::GlobalThreshold:
            thresholdBinary(picture, binary, attempt.threshold);
            break;
        case Binarisation::Otsu: {
            // A picture of one grey level has no two classes to separate: the histogram's only value
            // becomes the threshold and everything would turn dark. It stays light instead.
            double darkest = 0.0;
            double lightest = 0.0;
            cv::minMaxLoc(picture, &darkest, &lightest);
            if (darkest == lightest) {
                binary = cv::Mat(picture.size(), CV_8UC1, cv::Scalar(kBinaryMaximum));
            } else {
                cv::threshold(picture, binary, 0.0, kBinaryMaximum, cv::THRESH_BINARY | cv::THRESH_OTSU);
            }
            break;
        }
        case Binarisation::AdaptiveMean:
            cv::adaptiveThreshold(picture, binary, kBinaryMaximum, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY,
                                  adaptiveBlockSize(picture.size()), kAdaptiveOffset);
            break;
    }
    return binary;
}

bool showsSymbol(SymbologyMode mode, int status) {
    switch (mode) {
        case SymbologyMode::Aztec:
            // Past the bullseye and its ring: the corners of a square were found.
            return status == static_cast<int>(AztecStatus::Ok) || status >= static_cast<int>(AztecStatus::NoCorners);
        case SymbologyMode::DataMatrix:
            // A grid was sampled; the region finder alone finds regions in almost every photo.
            return status == static_cast<int>(datamatrix::DmStatus::Ok) || status == static_cast<int>(datamatrix::DmStatus::OuterEdgeNotFound) ||
                   status == static_cast<int>(datamatrix::DmStatus::Uncorrectable) ||
                   status == static_cast<int>(datamatrix::DmStatus::CodewordsFailed) ||
                   status == static_cast<int>(datamatrix::DmStatus::SamplingFailed);
        case SymbologyMode::Pdf417:
            // Start and stop lines both found: every status after the edge search.
            return status == static_cast<int>(Pdf417Status::Ok) ||
                   status == static_cast<int>(Pdf417Status::Uncorrectable) ||
                   status == static_cast<int>(Pdf417Status::HighLevelFailed) ||
                   (status > static_cast<int>(Pdf417Status::NoStopEdges) &&
                    status <= static_cast<int>(Pdf417Status::StopLineUnsolvable));
        default:
            return false;
    }
}

bool gateOpen(const Attempt& attempt, cv::Size size, std::uint32_t evidence) {
    const bool shown = (evidence >> attempt.orientation()) & 1U;
    switch (attempt.gate) {
        case Gate::Always:
            return true;
        case Gate::Evidence:
            return shown;
        case Gate::SmallOrEvidence:
            return shown || std::max(size.width, size.height) <= kSmallPictureSide;
        case Gate::Tiny:
            return std::max(size.width, size.height) <= kTinyPictureSide;
        case Gate::NoQuietZone:
            return (evidence & kEdgeEvidence) != 0 &&
                   std::max(size.width, size.height) * std::max(1, attempt.scale) <= kNoQuietZoneUpscaledSide;
    }
    return false;
}

namespace {

using B = Binarisation;

constexpr Attempt attempt(Binarisation binarisation, int scale, Gate gate) {
    Attempt made;
    made.binarisation = binarisation;
    made.scale = scale;
    made.gate = gate;
    made.decoder.extendedReach = true;
    return made;
}

constexpr Attempt turned(Attempt made, int quarterTurns, bool mirrored = false) {
    made.quarterTurns = quarterTurns;
    made.mirrored = mirrored;
    return made;
}

constexpr Attempt inverted(Attempt made) {
    made.inverted = true;
    return made;
}

constexpr Attempt padded(Attempt made, int pad) {
    made.pad = pad;
    return made;
}

// A symbol drawn without a quiet zone a module to a pixel or two: a light border gives the finders
// the quiet zone they look for, and upscaling each pixel to a block gives the samplers modules of 4 to
// 8 pixels with sharp edges (a cubic upscaling blurs single-pixel modules together). Four times for
// pictures of up to 160 pixels (one pixel per module), two times up to 320 (two). They come first:
// on such a picture the cubic upscalings sample modules that bleed into each other, and a wrong
// sampling of a small symbol, with few check codewords, can be corrected into a wrong text.
constexpr int kNoQuietZonePad = 8;

constexpr Attempt noQuietZone(int scale) {
    Attempt made = padded(attempt(Binarisation::Otsu, scale, Gate::NoQuietZone), kNoQuietZonePad);
    made.upscaling = Upscaling::Nearest;
    return made;
}

constexpr Attempt global128(Gate gate) {
    return attempt(B::GlobalThreshold, 1, gate);  // the threshold's default, 128
}

// Measured on the real photos: Otsu first, then upscaling (the largest lever), then polarity and
// mirror. Everything is gated: a camera frame without a symbol shows no evidence and is too large
// for the size gate, so it pays for nothing (an Otsu attempt with the extended reach can cost more
// than the three classic attempts on a textured frame). Aztec has no adaptive attempt: on a turned
// corpus symbol it gave a miscorrected text, and it read no photo that another attempt did not.
constexpr std::array kAztecAttempts{
    noQuietZone(4),
    noQuietZone(2),
    attempt(B::Otsu, 1, Gate::SmallOrEvidence),
    attempt(B::Otsu, 2, Gate::SmallOrEvidence),
    attempt(B::Otsu, 3, Gate::Tiny),
    inverted(attempt(B::Otsu, 1, Gate::SmallOrEvidence)),
    turned(attempt(B::Otsu, 1, Gate::SmallOrEvidence), 0, true),
};

// Data Matrix: gated like Aztec (with the extended reach an Otsu attempt on every camera frame cost
// half the classic attempts again). Quarter turns help too (the corner search
// is not fully symmetric). Mirrored last: a mirrored picture of a damaged symbol is the likeliest
// source of a wrong text.
constexpr std::array kDataMatrixAttempts{
    noQuietZone(4),
    noQuietZone(2),
    attempt(B::Otsu, 1, Gate::SmallOrEvidence),
    attempt(B::Otsu, 2, Gate::SmallOrEvidence),
    attempt(B::Otsu, 3, Gate::Tiny),
    attempt(B::AdaptiveMean, 1, Gate::SmallOrEvidence),
    attempt(B::AdaptiveMean, 2, Gate::SmallOrEvidence),
    padded(attempt(B::Otsu, 2, Gate::SmallOrEvidence), 16),
    turned(attempt(B::Otsu, 2, Gate::SmallOrEvidence), 1),
    turned(attempt(B::AdaptiveMean, 1, Gate::SmallOrEvidence), 3),
    turned(attempt(B::AdaptiveMean, 1, Gate::SmallOrEvidence), 2),
    inverted(attempt(B::Otsu, 1, Gate::SmallOrEvidence)),
    turned(attempt(B::Otsu, 1, Gate::SmallOrEvidence), 0, true),
};

// The PDF417 scan reads start patterns left to right only: turn (and mirror) the picture where the
// bar look or an earlier attempt shows patterns standing that way, then upscale what was found.
constexpr std::array kPdf417Attempts{
    turned(global128(Gate::Evidence), 3),
    turned(global128(Gate::Evidence), 1),
    turned(global128(Gate::Evidence), 2),
    turned(global128(Gate::Evidence), 0, true),
    turned(global128(Gate::Evidence), 2, true),
    turned(global128(Gate::Evidence), 1, true),
    turned(global128(Gate::Evidence), 3, true),
    attempt(B::Otsu, 1, Gate::Evidence),
    attempt(B::Otsu, 2, Gate::Evidence),
    turned(attempt(B::Otsu, 2, Gate::Evidence), 3),
    turned(attempt(B::Otsu, 2, Gate::Evidence), 1),
    turned(attempt(B::Otsu, 2, Gate::Evidence), 2),
    turned(attempt(B::Otsu, 2, Gate::Evidence), 0, true),
    turned(attempt(B::Otsu, 2, Gate::Evidence), 2, true),
};

}  // namespace

std::span<const Attempt> extendedAttempts(SymbologyMode mode) {
    switch (mode) {
        case SymbologyMode::Aztec:
            return kAztecAttempts;
        case SymbologyMode::DataMatrix:
            return kDataMatrixAttempts;
        case SymbologyMode::Pdf417:
            return kPdf417Attempts;
        default:
            return {};
    }
}

std::uint32_t classicEvidence(SymbologyMode mode, std::span<const int> classicStatuses, const cv::Mat& grey) {
    std::uint32_t evidence = 0;
    for (int status : classicStatuses) {
        if (showsSymbol(mode, status)) {
            evidence |= 1U;
        }
    }
    if (mode == SymbologyMode::Pdf417) {
        evidence |= barPatternEvidence(grey);
    }
    // The smallest upscaling of the no-quiet-zone attempts is two times.
    if (2 * std::max(grey.cols, grey.rows) <= kNoQuietZoneUpscaledSide && symbolCutByEdge(grey)) {
        evidence |= kEdgeEvidence;
    }
    return evidence;
}

ExtendedOutcome runExtendedAttempts(std::span<const Attempt> attempts, SymbologyMode mode, cv::Size size,
                                    std::uint32_t evidence, const ExtendedDecoder& decode) {
    ExtendedOutcome outcome;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const Attempt& next = attempts[i];
        if (!gateOpen(next, size, evidence)) {
            continue;
        }
        ++outcome.attemptsRun;
        outcome.symbol = decode(next);
        if (outcome.symbol.ok()) {
            outcome.attempt = static_cast<int>(i);
            return outcome;
        }
        if (showsSymbol(mode, outcome.symbol.status)) {
            evidence |= 1U << next.orientation();
        }
    }
    return outcome;
}

PointI sourceCorner(PointI corner, const Attempt& attempt, cv::Size binarySize, cv::Size greySize) {
    const cv::Point source = sourcePoint({corner.x, binarySize.height - 1 - corner.y}, attempt, greySize);
    return PointI{source.x, greySize.height - 1 - source.y};
}

}  // namespace plexore
