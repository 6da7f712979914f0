#include "reader/extended_attempts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "reader/opencv_adapter.h"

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

constexpr std::uint8_t kClassicThreshold = 128;
// A ring of edge pixels whose runs are this long on average or shorter cuts through a symbol's
// modules: two-pixel modules give runs of 2 to 5 pixels, the edge of a photo mostly long runs.
constexpr std::size_t kEdgeRunLimit = 8;

}  // namespace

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

bool showsSymbol(const SymbologyRow& row, int status) {
    return row.showsSymbol != nullptr && row.showsSymbol(status);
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

std::span<const Attempt> extendedAttempts(const SymbologyRow* row) {
    if (row == nullptr || row->extendedAttempts == nullptr) {
        return {};
    }
    return row->extendedAttempts();
}

std::uint32_t classicEvidence(const SymbologyRow& row, std::span<const int> classicStatuses, const cv::Mat& grey) {
    std::uint32_t evidence = 0;
    for (int status : classicStatuses) {
        if (showsSymbol(row, status)) {
            evidence |= 1U;
        }
    }
    if (row.patternEvidence != nullptr) {
        evidence |= row.patternEvidence(greyPixels(grey));
    }
    // The smallest upscaling of the no-quiet-zone attempts is two times.
    if (2 * std::max(grey.cols, grey.rows) <= kNoQuietZoneUpscaledSide && symbolCutByEdge(grey)) {
        evidence |= kEdgeEvidence;
    }
    return evidence;
}

ExtendedOutcome runExtendedAttempts(std::span<const Attempt> attempts, const SymbologyRow& row, cv::Size size,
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
        if (showsSymbol(row, outcome.symbol.status)) {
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
