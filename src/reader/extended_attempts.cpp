/*
 * Decides which extended attempts are worth their time on a picture and runs them until one
 * succeeds. What the classic attempts left behind is first folded into a bit mask, which the gates
 * then consult together with the picture's size. The run keeps its own copy of that mask and adds
 * to it after each failure, so an early attempt can open the gate of a later one. Nothing is kept
 * between calls.
 */
#include "reader/extended_attempts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "reader/opencv_adapter.h"

namespace plexore {

namespace {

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
        // A ring needs two pixels each way for its four sides to be distinct; the next ring would
        // be smaller still, so the search ends.
        if (right <= left || bottom <= top) {
            break;
        }
        std::vector<bool> dark;
        const auto add = [&](int x, int y) {
            dark.push_back(grey.at<std::uint8_t>(y, x) <= kClassicThreshold);
        };
        // Each side leaves its last corner to the next one, so the walk goes round once and takes
        // each pixel once: 36 pixels for a 10 by 10 picture.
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
        // The last pixel is compared with the first, closing the ring, so the number of changes is
        // always even.
        for (std::size_t i = 0; i < dark.size(); ++i) {
            changes += dark[i] != dark[(i + 1) % dark.size()] ? 1 : 0;
        }
        // With 36 pixels, 4 changes give 32 and fail, 6 give 48 and pass. A ring of one shade has
        // no changes and never passes.
        if (static_cast<std::size_t>(changes) * kEdgeRunLimit >= dark.size()) {
            return true;
        }
    }
    return false;
}

bool showsSymbol(const SymbologyRow& row, int status) {
    return row.showsSymbol != nullptr && row.showsSymbol(status);
}

// Orientations must stay below 8, since bit 8 of the mask is kEdgeEvidence.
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

// Classic statuses carry no orientation here, so they all count for orientation 0.
std::uint32_t classicEvidence(const SymbologyRow& row, std::span<const int> classicStatuses,
                              const cv::Mat& grey) {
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

// An attempt with a window is never costly. The product is taken in double, so large sides cannot
// overflow an int; 1000 by 1000 at scale 2 is exactly the limit and not yet costly.
bool costlyPicture(const Attempt& attempt, cv::Size size) {
    const double side = std::max(1, attempt.scale);
    return attempt.windowWidth == 0 &&
           static_cast<double>(size.width) * size.height * side * side > kCostlyPicturePixels;
}

ExtendedOutcome runExtendedAttempts(std::span<const Attempt> attempts, const SymbologyRow& row, cv::Size size,
                                    std::uint32_t evidence, const ExtendedDecoder& decode,
                                    const ExtendedInterlude& interlude) {
    ExtendedOutcome outcome;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const Attempt& next = attempts[i];
        // Judged only when its turn comes: a skipped attempt is not revisited if later evidence
        // would have opened its gate.
        if (!gateOpen(next, size, evidence)) {
            continue;
        }
        if (interlude && !outcome.interludeRan && costlyPicture(next, size)) {
            outcome.interludeRan = true;
            if (interlude()) {
                outcome.interludeRead = true;
                // The symbol and attempt index keep their defaults here, so a caller must check
                // interludeRead to see this success.
                return outcome;
            }
        }
        ++outcome.attemptsRun;
        outcome.symbol = decode(next);
        if (outcome.symbol.ok()) {
            outcome.attempt = static_cast<int>(i);
            return outcome;
        }
        // A failure at orientation 2 that shows a symbol sets bit 2, leaving other orientations'
        // gates as they were.
        if (showsSymbol(row, outcome.symbol.status)) {
            evidence |= 1U << next.orientation();
        }
    }
    return outcome;
}

}  // namespace plexore
