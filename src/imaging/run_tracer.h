#pragma once
// Dark and light runs crossed by a walk along a line, pixel by pixel.

#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore {

// The runs of one walk. Each tracing caller owns its table (a member of the decoder or a local), so
// two recognitions never share one.
struct RunTable {
    static constexpr int kMaxRuns = 1280;

    std::int32_t lengths[kMaxRuns + 1] = {};  // used from index 1: length of run i in pixels
    std::uint8_t colours[kMaxRuns + 1] = {};  // used from index 1: 1 dark, 0 light
    std::int32_t count = 0;                   // runs recorded, 0..kMaxRuns
};

// Walks `line` from (x0, y0) to (x1, y1), one step before the start to the end, and records the runs
// into `table` (emptied first). Only the stepping coordinate of the points is used: x for orientation
// 1, y for orientation 2; a line of any other orientation records nothing. A pixel is dark when its
// value is 0 (128 counts as light). Positions outside the picture record nothing; when the walk
// begins outside, the first run opens at the first dark pixel. Stops once run kMaxRuns is opened.
void traceRuns(RunTable& table, PictureView picture, double x0, double y0, double x1, double y1,
               Line2D line) noexcept;

// traceRuns, then the number of runs; with option bit 0, light runs at either end are not counted.
int countRunsAlong(RunTable& table, PictureView picture, double x0, double y0, double x1, double y1,
                   Line2D line, int option) noexcept;

// Index of `lengths` from which a caller reads run lengths: 2 when option bit 0 is set and run 1 is
// light, otherwise 1.
int firstDarkRun(const RunTable& table, int option) noexcept;

}  // namespace plexore
