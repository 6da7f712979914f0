#include "imaging/run_tracer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace plexore {

namespace {

// Walk ends beyond this are not positions on any picture; such a walk records nothing.
constexpr double kMaxWalkCoordinate = 1e9;

constexpr std::uint8_t kDark = 1;
constexpr std::uint8_t kLight = 0;

// Appends pixel colours to the table as runs. While no run is open and the walk began outside the
// picture, light pixels are not recorded: the first run then starts at the first dark pixel. The open
// run is kept here and written to the table when the next one opens or the walk ends (on destruction),
// so that a step touches no memory but its pixel.
class RunRecorder {
  public:
    RunRecorder(RunTable& table, bool openOnLight) noexcept : table_(table), openOnLight_(openOnLight) {}
    ~RunRecorder() {
        if (count_ > 0) {
            table_.lengths[count_] = length_;
        }
        table_.count = count_;
    }
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // False once run kMaxRuns has been opened: the walk ends there.
    bool add(std::uint8_t colour) noexcept {
        if (count_ > 0 && colour == colour_) {
            ++length_;
            return true;
        }
        if (count_ == 0 && colour == kLight && !openOnLight_) {
            return true;
        }
        if (count_ > 0) {
            table_.lengths[count_] = length_;
        }
        ++count_;
        colour_ = colour;
        length_ = 1;
        table_.colours[count_] = colour;
        return count_ < RunTable::kMaxRuns;
    }

  private:
    RunTable& table_;
    bool openOnLight_;
    int count_ = 0;
    std::uint8_t colour_ = 0;
    std::int32_t length_ = 0;
};

// roundHalfUp for a value known to be a number well inside the int range: the same result without
// the guards.
int roundInRange(double v) {
    const auto truncated = static_cast<int>(v);
    return static_cast<double>(truncated) <= v - 0.5 ? truncated + 1 : truncated;
}

struct WalkGeometry {
    bool stepsInX = true;
    double start = 0.0;  // stepping coordinate of the start and end points
    double end = 0.0;
    int step = 1;         // +1, or -1 when the end lies before the start
    int extent = 0;       // picture size in the stepping coordinate
    int crossExtent = 0;  // picture size in the other coordinate
};

// Stepping coordinate of walk position m. Rows are truncated toward zero while columns are rounded
// half up: the two orientations have always walked this way, and the locators are tuned to it.
int steppingCoordinate(const WalkGeometry& walk, long long m) {
    const double v = walk.start + static_cast<double>(walk.step * m);
    return walk.stepsInX ? roundHalfUp(v) : static_cast<int>(v);
}

// The other coordinate from the line, or -1 when it falls off the picture (or is not a number).
int crossCoordinate(const WalkGeometry& walk, const Line2D& line, int along) {
    const double v = line.slope * along + line.intercept;
    if (!(v > -2.0 && v < walk.crossExtent + 1.0)) {
        return -1;
    }
    const int cross = roundInRange(v);  // v lies within the picture's extent, checked above
    return cross < walk.crossExtent ? cross : -1;
}

// First step counter worth computing: earlier positions lie more than one pixel off the near edge of
// the picture, so they would record nothing.
long long firstUsefulStep(const WalkGeometry& walk) {
    const double m =
        walk.step > 0 ? std::floor(-2.0 - walk.start) : std::floor(walk.start - walk.extent - 1.0);
    return m > -1.0 ? static_cast<long long>(m) : -1;
}

// Whether every position of the walk rounds to the first one's stepping coordinate moved by whole
// steps, so that the walk may count instead of rounding each position. Position m is start + m
// rounded once, within 2^-33 of the exact sum for coordinates below 2^20; while the start's fraction
// keeps farther than that from the rounding boundary (0.5 for columns, rounded half up; a whole
// number for rows, truncated) and no position is negative (where the rules change), the rounded sum
// is the rounded start plus m.
bool stepsCountable(const WalkGeometry& walk) {
    constexpr double kCoordinateLimit = 1 << 20;
    constexpr double kMargin = 1e-9;
    const double low = std::min(walk.start, walk.end);
    const double high = std::max(walk.start, walk.end);
    if (!(low >= 1.0 && high < kCoordinateLimit - 2.0)) {
        return false;
    }
    const double fraction = walk.start - std::floor(walk.start);
    if (walk.stepsInX) {
        return std::fabs(fraction - 0.5) > kMargin;
    }
    return fraction == 0.0 || (fraction > kMargin && fraction < 1.0 - kMargin);
}

// Stepping coordinate of a position already known to lie well inside the int range.
template <bool kStepsInX>
int roundedAlong(double position) {
    return kStepsInX ? roundInRange(position) : static_cast<int>(position);
}

// The stepping coordinates a counted walk visits, from `first` on (inclusive) to `last` (exclusive),
// in steps of kStep: the walk ends at the stop or at the far edge of the picture, whichever comes
// first, and positions before the near edge record nothing.
template <int kStep>
void countedRange(int firstAlong, int stop, int extent, int& first, int& last) {
    if (kStep > 0) {
        first = std::max(firstAlong, 0);
        last = stop >= firstAlong ? std::min(stop, extent) : extent;
    } else {
        first = std::min(firstAlong, extent - 1);
        last = stop <= firstAlong ? std::max(stop, -1) : -1;
    }
}

// Whether the other coordinate of every position from `first` to `last` (exclusive) rounds into the
// picture. The line's value slope * along + intercept is monotone in `along` (each rounded operation
// is), so it lies between its values at the two ends, and a value from 0 to crossExtent - 1 rounds
// to a pixel inside.
template <int kStep>
bool crossInside(const WalkGeometry& walk, const Line2D& line, int first, int last) {
    const double a = line.slope * first + line.intercept;
    const double b = line.slope * (last - kStep) + line.intercept;
    const double limit = walk.crossExtent - 1.0;
    return a >= 0.0 && a <= limit && b >= 0.0 && b <= limit;
}

// A counted walk wholly inside the picture: the same positions and pixels as the general loop, with
// no test but the colour. Returns false, having recorded nothing, when the walk does not qualify.
template <bool kStepsInX, int kStep>
bool walkInside(RunRecorder& recorder, const PictureView& picture, const WalkGeometry& walk,
                const Line2D& line, int firstAlong, int stop) {
    int first = 0;
    int last = 0;
    countedRange<kStep>(firstAlong, stop, walk.extent, first, last);
    if (kStep > 0 ? first >= last : first <= last) {
        return true;  // nothing to visit: the general loop would record nothing either
    }
    if (!crossInside<kStep>(walk, line, first, last)) {
        return false;
    }
    const std::uint8_t* const data = picture.data;
    const auto stride = static_cast<std::size_t>(picture.stride);
    const double slope = line.slope;
    const double intercept = line.intercept;
    for (int along = first; along != last; along += kStep) {
        const int cross = roundInRange(slope * along + intercept);
        const std::uint8_t pixel = kStepsInX ? data[static_cast<std::size_t>(cross) * stride + along]
                                             : data[static_cast<std::size_t>(along) * stride + cross];
        if (!recorder.add(pixel == 0 ? kDark : kLight)) {
            return true;
        }
    }
    return true;
}

// The steps of the walk, with its direction and orientation fixed at compile time so that the loop
// tests neither. The stepping coordinate stays within the walk's ends (checked to be numbers well
// inside the int range), so it needs no rounding guards either.
template <bool kStepsInX, int kStep>
void walkSteps(RunRecorder& recorder, const PictureView& picture, const WalkGeometry& walk,
               const Line2D& line, long long m, int stop, bool counted) {
    const std::uint8_t* const data = picture.data;
    const auto stride = static_cast<std::size_t>(picture.stride);
    const int extent = walk.extent;
    const double start = walk.start;
    const long long firstStep = m;
    const int firstAlong = steppingCoordinate(walk, firstStep);
    if (counted && walkInside<kStepsInX, kStep>(recorder, picture, walk, line, firstAlong, stop)) {
        return;
    }
    for (;; ++m) {
        const int along = counted ? firstAlong + static_cast<int>(kStep * (m - firstStep))
                                  : roundedAlong<kStepsInX>(start + static_cast<double>(kStep * m));
        if (along == stop) {
            return;
        }
        // Past the far edge every later position is outside too.
        if (kStep > 0 ? along >= extent : along < 0) {
            return;
        }
        if (along < 0 || along >= extent) {
            continue;
        }
        const int cross = crossCoordinate(walk, line, along);
        if (cross < 0) {
            continue;
        }
        const std::uint8_t pixel = kStepsInX ? data[static_cast<std::size_t>(cross) * stride + along]
                                             : data[static_cast<std::size_t>(along) * stride + cross];
        if (!recorder.add(pixel == 0 ? kDark : kLight)) {
            return;
        }
    }
}

void walkLine(RunTable& table, const PictureView& picture, const WalkGeometry& walk, const Line2D& line) {
    // Positions before the stop lie on the start side of it; a stop off the near edge of the picture
    // leaves nothing to record.
    const int stop = roundHalfUp(walk.end + walk.step);  // rounded in both orientations
    if ((walk.step > 0 && stop <= 0) || (walk.step < 0 && stop >= walk.extent - 1)) {
        return;
    }
    const long long m = firstUsefulStep(walk);
    bool firstInside = false;
    if (m == -1) {
        const int along = steppingCoordinate(walk, -1);
        firstInside = along >= 0 && along < walk.extent && crossCoordinate(walk, line, along) >= 0;
    }
    RunRecorder recorder(table, firstInside);
    const bool counted = stepsCountable(walk);
    if (walk.stepsInX) {
        walk.step > 0 ? walkSteps<true, 1>(recorder, picture, walk, line, m, stop, counted)
                      : walkSteps<true, -1>(recorder, picture, walk, line, m, stop, counted);
    } else {
        walk.step > 0 ? walkSteps<false, 1>(recorder, picture, walk, line, m, stop, counted)
                      : walkSteps<false, -1>(recorder, picture, walk, line, m, stop, counted);
    }
}

}  // namespace

void traceRuns(RunTable& table, PictureView picture, double x0, double y0, double x1, double y1,
               Line2D line) noexcept {
    table.count = 0;
    if ((line.orientation != 1 && line.orientation != 2) || picture.data == nullptr || picture.width < 1 ||
        picture.height < 1 || picture.stride < picture.width) {
        return;
    }
    WalkGeometry walk;
    walk.stepsInX = line.orientation == 1;
    walk.start = walk.stepsInX ? x0 : y0;
    walk.end = walk.stepsInX ? x1 : y1;
    if (!(std::fabs(walk.start) <= kMaxWalkCoordinate && std::fabs(walk.end) <= kMaxWalkCoordinate)) {
        return;
    }
    walk.step = walk.end < walk.start ? -1 : 1;
    walk.extent = walk.stepsInX ? picture.width : picture.height;
    walk.crossExtent = walk.stepsInX ? picture.height : picture.width;
    walkLine(table, picture, walk, line);
}

int countRunsAlong(RunTable& table, PictureView picture, double x0, double y0, double x1, double y1,
                   Line2D line, int option) noexcept {
    traceRuns(table, picture, x0, y0, x1, y1, line);
    int count = table.count;
    if ((option & 1) == 0 || table.count == 0) {
        return count;
    }
    if (table.colours[1] == kLight) {
        --count;
    }
    // A single light run is both the first and the last run; it is not taken off twice.
    if (table.count > 1 && table.colours[table.count] == kLight) {
        --count;
    }
    return count;
}

int firstDarkRun(const RunTable& table, int option) noexcept {
    return (option & 1) != 0 && table.count > 0 && table.colours[1] == kLight ? 2 : 1;
}

}  // namespace plexore
