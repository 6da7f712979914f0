#include "pdf417/run_list.h"

#include <cmath>

#include "pdf417/line_tools.h"

namespace plexore::pdf417 {

namespace {

// The body of addRunPixel, kept in this file so that the line walk gets it inlined.
inline RunPixelResult addPixel(const ScanImage& picture, RunList& runs, int continuation, int x, int y) {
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

}  // namespace

RunPixelResult addRunPixel(const ScanImage& picture, RunList& runs, int continuation, int x, int y) {
    return addPixel(picture, runs, continuation, x, y);
}

namespace {

// Appends pixel colours to a run list with the open run kept in registers; finish() writes it.
class RunAppender {
  public:
    explicit RunAppender(RunList& runs) : runs_(runs) {}

    // False once the list is full: the walk ends with this one-pixel run.
    bool add(std::uint8_t pixel) {
        const std::uint8_t dark = pixel != 255 ? 1 : 0;
        if (count_ > 0 && dark == lastDark_) {
            ++lastWidth_;
            return true;
        }
        if (count_ > 0) {
            runs_.runWidth[count_ - 1] = lastWidth_;
        }
        runs_.runDark[count_] = dark;
        lastDark_ = dark;
        lastWidth_ = 1;
        return ++count_ != kMaxRuns;
    }

    void finish() {
        if (count_ > 0) {
            runs_.runWidth[count_ - 1] = lastWidth_;
        }
        runs_.runCount = count_;
    }

  private:
    RunList& runs_;
    int count_ = 0;
    std::uint8_t lastDark_ = 0;
    std::int32_t lastWidth_ = 0;
};

// One line walk: the major coordinate advances one pixel per step (rounded to the nearest along x,
// truncated along y), the minor one is rounded from the line. Same runs as feeding every pixel to
// addRunPixel, with the current run kept in registers: the row walk visits every pixel of the
// symbol this way, once per threshold attempt.
// Rounding and truncation for values already known to lie well inside the integer range (the
// guards of roundNearest and truncateToward0 are checked once per line instead of per pixel).
inline std::int32_t roundInRange(double v) {
    const std::int32_t t = static_cast<std::int32_t>(v);
    const double fraction = v - t;
    return t + static_cast<std::int32_t>(fraction > 0.5) - static_cast<std::int32_t>(fraction < -0.5);
}

inline bool wellInRange(double v) {
    return v > -1.0e8 && v < 1.0e8;
}

// One line walk: the major coordinate advances one pixel per step (rounded to the nearest along x,
// truncated along y), the minor one is rounded from the line. Same runs as feeding every pixel to
// addRunPixel, with the current run kept in registers: the row walk visits every pixel of the
// symbol this way, once per threshold attempt.
template <bool kAlongX>
void walkLine(const ScanImage& picture, RunList& runs, double start, double end, double slope,
              double intercept) {
    runs.runCount = 0;
    const int d = end < start ? -1 : 1;
    const std::int32_t stop = kAlongX ? roundNearest(end + d) : truncateToward0(end + d);
    // Each step moves one pixel along the major axis, so a walk inside the picture ends long before
    // this bound; it only guards against lines without a sensible end.
    const int maxSteps = picture.width + picture.height + 4;
    // Every major coordinate of the walk lies between start - 1 and start + maxSteps (either way),
    // and the line is monotonic in it: when the extremes are in range, every step is.
    const double farMajor = start + static_cast<double>(d) * maxSteps;
    if (!wellInRange(start - d) || !wellInRange(farMajor) || !wellInRange(slope * (start - d) + intercept) ||
        !wellInRange(slope * farMajor + intercept)) {
        return;  // no such line crosses the picture
    }
    const std::uint32_t width = static_cast<std::uint32_t>(picture.width);
    const std::uint32_t height = static_cast<std::uint32_t>(picture.height);
    RunAppender appender(runs);
    double step = -d;  // (k - 1) * d, exact in double
    for (int k = 0; k < maxSteps; ++k, step += d) {
        const double major = start + step;
        const std::int32_t m = kAlongX ? roundInRange(major) : static_cast<std::int32_t>(major);
        if (m == stop) {
            break;
        }
        const std::int32_t n = roundInRange(slope * m + intercept);
        const std::int32_t x = kAlongX ? m : n;
        const std::int32_t y = kAlongX ? n : m;
        if (static_cast<std::uint32_t>(x) >= width || static_cast<std::uint32_t>(y) >= height) {
            break;
        }
        if (!appender.add(picture.data[static_cast<std::size_t>(y) * picture.stride + x])) {
            break;
        }
    }
    appender.finish();
}

// Collects runs the way walkLine<true> does, a stretch of one row at a time. Used when the rounded
// column provably moves by exactly one pixel per step: the start's fraction keeps clear of the
// halves, so rounding start + j gives round(start) + j for every j. Along a stretch the row stays
// the same; its end is found by evaluating the very rounding of the walk (which never decreases
// along the line), so the pixels visited are exactly those of the per-pixel walk.
class RowStretchWalk {
  public:
    RowStretchWalk(const ScanImage& picture, RunList& runs) : picture_(picture), appender_(runs) {}

    static bool applies(double start) {
        const double fraction = std::fabs(start - static_cast<std::int32_t>(start));
        return fraction == 0.0 ||
               (fraction > 1e-6 && fraction < 1.0 - 1e-6 && std::fabs(fraction - 0.5) > 1e-6);
    }

    void traceLine(double start, double end, double slope, double intercept) {
        const int d = end < start ? -1 : 1;
        const std::int32_t stop = roundInRange(end + d);
        std::int32_t x = roundInRange(start - d);
        const int maxSteps = picture_.width + picture_.height + 4;
        std::int64_t steps = static_cast<std::int64_t>(stop - x) * d;
        if (steps < 0 || steps > maxSteps) {
            steps = maxSteps;  // the end is never met: the picture border or the bound ends the walk
        }
        int remaining = static_cast<int>(steps);
        while (remaining > 0) {
            const std::int32_t y = roundInRange(slope * x + intercept);
            if (y < 0 || y >= picture_.height || x < 0 || x >= picture_.width) {
                break;
            }
            int length = stretchLength(x, y, d, remaining, slope, intercept);
            // Clip to the picture: the walk ends at the first column outside.
            const int inside = d > 0 ? picture_.width - x : x + 1;
            const bool leaves = length > inside;
            if (leaves) {
                length = inside;
            }
            if (!addPixels(picture_.data + static_cast<std::size_t>(y) * picture_.stride + x, d, length) ||
                leaves) {
                break;
            }
            x += d * length;
            remaining -= length;
        }
        appender_.finish();
    }

    // The pixels of one row, left to right.
    void addRow(const std::uint8_t* row, int width) {
        addPixels(row, 1, width);
        appender_.finish();
    }

  private:
    // Number of steps from x (at most `remaining`) whose row is y.
    static int stretchLength(std::int32_t x, std::int32_t y, int d, int remaining, double slope,
                             double intercept) {
        auto rowAt = [&](int j) {
            return roundInRange(slope * static_cast<std::int32_t>(x + j * d) + intercept);
        };
        if (slope == 0.0) {
            return remaining;
        }
        // Estimate where the line leaves the row, then settle on the exact first step that does.
        const double value = slope * x + intercept;
        const double rise = slope * d;
        const double target = rise > 0 ? y + 0.5 : y - 0.5;
        double estimate = (target - value) / rise;
        int j = estimate < 1.0 ? 1 : estimate > remaining ? remaining : static_cast<int>(estimate);
        while (j > 1 && rowAt(j - 1) != y) {
            --j;
        }
        while (j < remaining && rowAt(j) == y) {
            ++j;
        }
        return j;
    }

    // Appends `count` pixels from p on (step d); false once the run list is full.
    bool addPixels(const std::uint8_t* p, int d, int count) {
        for (int i = 0; i < count; ++i, p += d) {
            if (!appender_.add(*p)) {
                return false;
            }
        }
        return true;
    }

    const ScanImage& picture_;
    RunAppender appender_;
};

}  // namespace

void collectRowRuns(const ScanImage& picture, RunList& runs, int y) {
    runs.runCount = 0;
    if (y < 0 || y >= picture.height || picture.width <= 0) {
        return;
    }
    RowStretchWalk stretches(picture, runs);
    stretches.addRow(picture.data + static_cast<std::size_t>(y) * picture.stride, picture.width);
}

void scanAlongLine(const ScanImage& picture, RunList& runs, double x1, double y1, double x2, double y2,
                   Line2D line) {
    if (line.orientation != 1) {
        walkLine<false>(picture, runs, y1, y2, line.slope, line.intercept);
        return;
    }
    const int d = x2 < x1 ? -1 : 1;
    const int maxSteps = picture.width + picture.height + 4;
    const double farMajor = x1 + static_cast<double>(d) * maxSteps;
    const bool inRange = wellInRange(x1 - d) && wellInRange(farMajor) && wellInRange(x2 + d) &&
                         wellInRange(line.slope * (x1 - d) + line.intercept) &&
                         wellInRange(line.slope * farMajor + line.intercept);
    if (inRange && RowStretchWalk::applies(x1)) {
        RowStretchWalk(picture, runs).traceLine(x1, x2, line.slope, line.intercept);
    } else {
        walkLine<true>(picture, runs, x1, x2, line.slope, line.intercept);
    }
}

}  // namespace plexore::pdf417
