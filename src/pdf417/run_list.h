#pragma once
// Run-length form of one scan line of the padded picture.

#include <array>
#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore::pdf417 {

inline constexpr int kMaxRuns = 1280;

struct RunList {
    std::array<std::int32_t, kMaxRuns> runWidth{};  // pixels, in scan order
    std::array<std::uint8_t, kMaxRuns> runDark{};   // 1 dark, 0 light; neighbours always differ
    int runCount = 0;                               // 0..kMaxRuns
};

// Results of addRunPixel.
enum class RunPixelResult : int {
    Added = 0,        // the pixel joined or started a run
    Started = 1,      // a new list was started with this pixel
    ListFull = 2,     // a new run filled the list
    BeforeStart = 3,  // x < 0 or y < 0: nothing recorded
    PastEnd = 4,      // x >= width or y >= height: nothing recorded
};

// Feeds pixel (x, y) of the picture (one byte per pixel, 255 light, anything else dark) into the
// list; continuation 0 starts a new list.
RunPixelResult addRunPixel(const ScanImage& picture, RunList& runs, int continuation, int x, int y);

// The runs of row y from column 0 to the last column (or until the list is full): the same as
// feeding every pixel of the row to addRunPixel.
void collectRowRuns(const ScanImage& picture, RunList& runs, int y);

// Collects the runs from one pixel before (x1, y1) to (x2, y2) along `line`, one pixel per step of
// the line's major coordinate. Orientation 1 rounds x to the nearest (halves toward zero), while
// orientation 2 truncates y; the walk stops early at the picture border or a full list.
void scanAlongLine(const ScanImage& picture, RunList& runs, double x1, double y1, double x2, double y2,
                   Line2D line);

}  // namespace plexore::pdf417
