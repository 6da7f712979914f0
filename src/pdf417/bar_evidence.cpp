#include "pdf417/bar_evidence.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "pdf417/patterns.h"

namespace plexore::pdf417 {

namespace {

// Scan lines that must show a pattern before an orientation counts as shown.
constexpr int kBarLinesNeeded = 3;
constexpr std::uint8_t kClassicThreshold = 128;
// The stop pattern is matched without its last bar, so that both patterns are eight runs.
constexpr std::size_t kPatternRuns = kStartPatternModules.size();
constexpr std::span<const int, kPatternRuns> kStartModules{kStartPatternModules.data(), kPatternRuns};
constexpr std::span<const int, kPatternRuns> kStopModules{kStopPatternModules.data(), kPatternRuns};

bool runsMatch(const int* runs, std::span<const int, kPatternRuns> modules) {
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
    for (std::size_t i = firstDark; i + kPatternRuns <= runs.size(); i += 2) {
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
    if (count < firstDark + kPatternRuns) {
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

std::uint32_t barPatternEvidence(PictureView grey) {
    if (grey.data == nullptr || grey.width <= 0 || grey.height <= 0 || grey.format != 1) {
        return 0;
    }
    std::vector<int> ends;
    std::vector<int> runs;
    // About 48 lines across the shorter side, and every second line of small pictures.
    const int lineStep = std::clamp(std::min(grey.height, grey.width) / 48, 2, 16);
    const auto stride = static_cast<std::size_t>(grey.stride);
    int forward = 0;
    int backward = 0;
    int across = 0;
    for (int y = lineStep / 2; y < grey.height; y += lineStep) {
        const std::uint8_t* row = grey.data + static_cast<std::size_t>(y) * stride;
        const unsigned found = scanLine(
            grey.width, [row](int i) { return row[i]; }, ends, runs);
        forward += (found & 1U) != 0;
        backward += (found & 2U) != 0;
    }
    for (int x = lineStep / 2; x < grey.width && across < kBarLinesNeeded; x += lineStep) {
        const std::uint8_t* column = grey.data + x;
        const unsigned found = scanLine(
            grey.height, [column, stride](int i) { return column[i * stride]; }, ends, runs);
        across += found != 0;
    }
    std::uint32_t evidence = 0;
    if (forward >= kBarLinesNeeded) {
        evidence |=
            (1U << 0) | (1U << 6);  // as it stands; mirrored and turned half round (flipped upside down)
    }
    if (backward >= kBarLinesNeeded) {
        evidence |= (1U << 2) | (1U << 4);  // turned half round; mirrored
    }
    if (across >= kBarLinesNeeded) {
        evidence |= (1U << 1) | (1U << 3) | (1U << 5) | (1U << 7);
    }
    return evidence;
}

}  // namespace plexore::pdf417
