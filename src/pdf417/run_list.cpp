#include "pdf417/run_list.h"

#include "pdf417/line_tools.h"

namespace plexore {

RunPixelResult addRunPixel(const ScanImage& picture, RunList& runs, int continuation, int x, int y) {
    if (x < 0 || y < 0) {
        return RunPixelResult::BeforeStart;
    }
    if (y >= picture.height || x >= picture.width) {
        return RunPixelResult::PastEnd;
    }
    const std::uint8_t dark = picture.data[static_cast<std::size_t>(y) * picture.stride + x] != 255 ? 1 : 0;
    if (continuation == 0 || runs.runCount == 0) {
        runs.runWidth[0] = 1;
        runs.runDark[0] = dark;
        runs.runCount = 1;
        return RunPixelResult::Started;
    }
    if (runs.runDark[runs.runCount - 1] == dark) {
        ++runs.runWidth[runs.runCount - 1];
        return RunPixelResult::Added;
    }
    if (runs.runCount >= kMaxRuns) {  // never reached: the walk stops when the list fills
        return RunPixelResult::ListFull;
    }
    runs.runWidth[runs.runCount] = 1;
    runs.runDark[runs.runCount] = dark;
    ++runs.runCount;
    return runs.runCount == kMaxRuns ? RunPixelResult::ListFull : RunPixelResult::Added;
}

void scanAlongLine(const ScanImage& picture, RunList& runs, double x1, double y1, double x2, double y2,
                   Line2D line) {
    runs.runCount = 0;
    // Each step moves one pixel along the major axis, so a walk that stays inside the picture ends
    // long before this bound; it only guards against lines without a sensible end.
    const int maxSteps = picture.width + picture.height + 4;
    if (line.orientation == 1) {
        const int d = x2 < x1 ? -1 : 1;
        const std::int32_t endX = roundNearest(x2 + d);
        for (int k = 0; k < maxSteps; ++k) {
            const std::int32_t x = roundNearest(x1 + (k - 1) * d);
            if (x == endX) {
                return;
            }
            const std::int32_t y = roundNearest(line.slope * x + line.intercept);
            if (static_cast<int>(addRunPixel(picture, runs, k, x, y)) >= 2) {
                return;
            }
        }
        return;
    }
    const int d = y2 < y1 ? -1 : 1;
    const std::int32_t endY = truncateToward0(y2 + d);
    for (int k = 0; k < maxSteps; ++k) {
        const std::int32_t y = truncateToward0(y1 + (k - 1) * d);
        if (y == endY) {
            return;
        }
        const std::int32_t x = roundNearest(line.slope * y + line.intercept);
        if (static_cast<int>(addRunPixel(picture, runs, k, x, y)) >= 2) {
            return;
        }
    }
}

}  // namespace plexore
