#include "datamatrix/finder_candidates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace plexore::datamatrix {

namespace {

// A finder side covers at least 8 modules (the smallest rectangular symbol) of at least a pixel.
constexpr int kSmallestSide = 10;
// The longest rectangular symbols are 144 modules by 8.
constexpr double kLongestAspect = 18.5;
constexpr double kLeastLook = 0.75;
constexpr double kMiddleSymbol = 12.0;
// A timing pattern alternates once per module along at least the smallest symbol's side, evenly.
constexpr std::size_t kLeastTimingRuns = 6;
constexpr double kLeastEvenShare = 0.8;
constexpr double kLeastTurnedFill = 0.18;
constexpr double kMostTurnedFill = 0.75;

struct Component {
    int xMin = 0;
    int yMin = 0;
    int xMax = 0;
    int yMax = 0;
    long long pixels = 0;
};

class Components {
  public:
    int add(int x0, int x1, int y, int length) {
        parent_.push_back(static_cast<int>(parent_.size()));
        boxes_.push_back(Component{x0, y, x1, y, length});
        return static_cast<int>(parent_.size()) - 1;
    }
    int root(int i) {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void extend(int i, int x0, int x1, int y, int length) {
        Component& box = boxes_[i];
        box.xMin = std::min(box.xMin, x0);
        box.xMax = std::max(box.xMax, x1);
        box.yMax = std::max(box.yMax, y);
        box.pixels += length;
    }
    // Joins the components of a and b; the root of the joined component.
    int join(int a, int b) {
        a = root(a);
        b = root(b);
        if (a == b) {
            return a;
        }
        parent_[b] = a;
        Component& into = boxes_[a];
        const Component& from = boxes_[b];
        into.xMin = std::min(into.xMin, from.xMin);
        into.yMin = std::min(into.yMin, from.yMin);
        into.xMax = std::max(into.xMax, from.xMax);
        into.yMax = std::max(into.yMax, from.yMax);
        into.pixels += from.pixels;
        return a;
    }
    std::vector<Component> roots() {
        std::vector<Component> out;
        for (int i = 0; i < static_cast<int>(parent_.size()); ++i) {
            if (root(i) == i) {
                out.push_back(boxes_[i]);
            }
        }
        return out;
    }

  private:
    std::vector<int> parent_;
    std::vector<Component> boxes_;
};

struct Run {
    int x0 = 0;
    int x1 = 0;  // inclusive
    int id = 0;
};

// The 8-connected dark components, from the dark runs of consecutive rows.
std::vector<Component> darkComponents(PictureView picture, RowRuns& rows) {
    Components components;
    std::vector<Run> previous;
    std::vector<Run> current;
    for (int y = 0; y < picture.height; ++y) {
        const RunsView runs = rows.of(y);
        current.clear();
        std::size_t p = 0;
        for (std::size_t i = runs.firstDark ? 0 : 1; i < runs.lengths.size(); i += 2) {
            Run run{runs.starts[i], runs.starts[i] + runs.lengths[i] - 1, -1};
            while (p < previous.size() && previous[p].x1 < run.x0 - 1) {
                ++p;
            }
            // Most runs touch one run above: they join its component instead of starting one.
            for (std::size_t q = p; q < previous.size() && previous[q].x0 <= run.x1 + 1; ++q) {
                if (run.id < 0) {
                    run.id = components.root(previous[q].id);
                    components.extend(run.id, run.x0, run.x1, y, runs.lengths[i]);
                } else {
                    run.id = components.join(run.id, previous[q].id);
                }
            }
            if (run.id < 0) {
                run.id = components.add(run.x0, run.x1, y, runs.lengths[i]);
            }
            current.push_back(run);
        }
        std::swap(previous, current);
    }
    return components.roots();
}

// Share of dark pixels along the line from (x0, y0) to (x1, y1).
double darkShare(PictureView picture, int x0, int y0, int x1, int y1) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    if (steps == 0) {
        return 0.0;
    }
    int dark = 0;
    if (x0 == x1 || y0 == y1) {
        // Along a row or a column each step moves one pixel: no division per sample.
        const int dx = x1 > x0 ? 1 : x1 < x0 ? -1 : 0;
        const int dy = y1 > y0 ? 1 : y1 < y0 ? -1 : 0;
        const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(dy) * picture.stride + dx;
        const std::uint8_t* pixel = picture.data + static_cast<std::ptrdiff_t>(y0) * picture.stride + x0;
        for (int s = 0; s <= steps; ++s, pixel += step) {
            dark += *pixel < 128 ? 1 : 0;
        }
        return static_cast<double>(dark) / (steps + 1);
    }
    for (int s = 0; s <= steps; ++s) {
        const int x = x0 + (x1 - x0) * s / steps;
        const int y = y0 + (y1 - y0) * s / steps;
        dark += isDarkPixel(picture, x, y) ? 1 : 0;
    }
    return static_cast<double>(dark) / (steps + 1);
}

struct FinderLook {
    double look = 0.0;   // how much the box looks like an upright finder
    int solidSide = 0;   // the first of the two solid sides: 0 left, 1 bottom, 2 right, 3 top
    bool coarse = true;  // found at the coarse insets alone
};

// The darkest share of each side of the box (0 left, 1 bottom, 2 right, 3 top) over the insets
// `first`, `first + step`, ... up to `deepest` pixels in, raised into `sides`.
void raiseSideShares(PictureView picture, const Component& box, int first, int step, int deepest,
                     std::array<double, 4>& sides) {
    for (int inset = first; inset <= deepest; inset += step) {
        const int left = box.xMin + inset;
        const int right = box.xMax - inset;
        const int top = box.yMin + inset;
        const int bottom = box.yMax - inset;
        if (right <= left || bottom <= top) {
            break;
        }
        sides[0] = std::max(sides[0], darkShare(picture, left, box.yMin, left, box.yMax));
        sides[1] = std::max(sides[1], darkShare(picture, box.xMin, bottom, box.xMax, bottom));
        sides[2] = std::max(sides[2], darkShare(picture, right, box.yMin, right, box.yMax));
        sides[3] = std::max(sides[3], darkShare(picture, box.xMin, top, box.xMax, top));
    }
}

// Two adjacent sides solid, the two others broken (the timing pattern: half dark).
FinderLook lookOfSides(const std::array<double, 4>& sides) {
    FinderLook best;
    for (int k = 0; k < 4; ++k) {
        const double solid = std::min(sides[k], sides[(k + 1) % 4]);
        const double broken = std::max(sides[(k + 2) % 4], sides[(k + 3) % 4]);
        const double look = solid - 0.5 * std::abs(broken - 0.5);
        if (look > best.look) {
            best = {look, k};
        }
    }
    return best;
}

// A soft edge (blur, compression) leaves the box's outermost line partly light, and on a symbol of
// many modules the coarse insets step past the bar behind it: the first few insets one by one.
constexpr int kNearEdgeInsets = 3;

FinderLook finderLook(PictureView picture, const Component& box, double module) {
    // Each side at the inset (up to two modules in) that shows it darkest: a slight tilt moves the
    // bar off the box's edge along its length.
    std::array<double, 4> sides{};
    const int deepest = std::max(1, static_cast<int>(2.0 * module));
    const int stepIn = std::max(1, deepest / 4);
    raiseSideShares(picture, box, 0, stepIn, deepest, sides);
    FinderLook look = lookOfSides(sides);
    if (look.look < kLeastLook && stepIn > 1) {
        raiseSideShares(picture, box, 1, 1, std::min({deepest, stepIn - 1, kNearEdgeInsets}), sides);
        look = lookOfSides(sides);
        look.coarse = false;
    }
    return look;
}

// The finder bar's width: dark runs walked inward from the solid sides, the narrower ones (data
// modules beside the bar widen some).
double barWidth(PictureView picture, const Component& box, int solidSide) {
    constexpr int kSamples = 7;
    std::vector<int> widths;
    for (int side : {solidSide, (solidSide + 1) % 4}) {
        for (int k = 1; k <= kSamples; ++k) {
            const double share = 0.15 + 0.7 * k / (kSamples + 1);
            int x = 0;
            int y = 0;
            int dx = 0;
            int dy = 0;
            if (side == 0 || side == 2) {
                y = box.yMin + static_cast<int>(share * (box.yMax - box.yMin));
                x = side == 0 ? box.xMin : box.xMax;
                dx = side == 0 ? 1 : -1;
            } else {
                x = box.xMin + static_cast<int>(share * (box.xMax - box.xMin));
                y = side == 3 ? box.yMin : box.yMax;
                dy = side == 3 ? 1 : -1;
            }
            // Into the bar from the box's edge, then across it.
            int width = 0;
            while (x >= box.xMin && x <= box.xMax && y >= box.yMin && y <= box.yMax &&
                   !isDarkPixel(picture, x, y)) {
                x += dx;
                y += dy;
            }
            while (x >= box.xMin && x <= box.xMax && y >= box.yMin && y <= box.yMax &&
                   isDarkPixel(picture, x, y)) {
                x += dx;
                y += dy;
                ++width;
            }
            if (width > 0) {
                widths.push_back(width);
            }
        }
    }
    if (widths.empty()) {
        return 1.0;
    }
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 4),
                     widths.end());
    return std::max(1.0, static_cast<double>(widths[widths.size() / 4]));
}

// Whether the runs are as even as a timing pattern's: most within a factor of the median.
bool alternatesEvenly(const std::vector<int>& lengths) {
    std::vector<int> sorted = lengths;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                     sorted.end());
    const double median = sorted[sorted.size() / 2];
    const auto even = std::count_if(lengths.begin(), lengths.end(), [median](int length) {
        return length >= 0.5 * median - 0.5 && length <= 1.6 * median + 0.5;
    });
    return static_cast<double>(even) >= kLeastEvenShare * static_cast<double>(lengths.size());
}

// The timing pattern along one broken side (1 left, 2 bottom... as FinderLook's sides): the
// module size it shows, 0 where no inset line up to two modules in alternates evenly often enough.
double timingModule(PictureView picture, const Component& box, int side, double module) {
    // Never past the box's far side: a bar widened by blur can measure more than half the box.
    const int across = side == 0 || side == 2 ? box.xMax - box.xMin : box.yMax - box.yMin;
    const int deepest = std::min(across, std::max(1, static_cast<int>(2.0 * module)));
    double best = 0.0;
    int bestRuns = 0;
    std::vector<int> lengths;
    for (int inset = 0; inset <= deepest; ++inset) {
        const bool vertical = side == 0 || side == 2;
        const int fixed = side == 0   ? box.xMin + inset
                          : side == 2 ? box.xMax - inset
                          : side == 3 ? box.yMin + inset
                                      : box.yMax - inset;
        const int from = vertical ? box.yMin : box.xMin;
        const int to = vertical ? box.yMax : box.xMax;
        lengths.clear();
        bool dark = vertical ? isDarkPixel(picture, fixed, from) : isDarkPixel(picture, from, fixed);
        int start = from;
        for (int i = from + 1; i <= to; ++i) {
            const bool now = vertical ? isDarkPixel(picture, fixed, i) : isDarkPixel(picture, i, fixed);
            if (now != dark) {
                lengths.push_back(i - start);
                start = i;
                dark = now;
            }
        }
        if (lengths.size() < kLeastTimingRuns + 1) {
            continue;
        }
        lengths.erase(lengths.begin());  // the first run may be a corner's bar
        if (alternatesEvenly(lengths) && static_cast<int>(lengths.size()) > bestRuns) {
            bestRuns = static_cast<int>(lengths.size());
            best = static_cast<double>(to - from + 1) / static_cast<double>(lengths.size() + 1);
        }
    }
    return best;
}

// A symbol turned by more than a few degrees touches its box at its four corners: the outline's
// extreme points on the box's top, right, bottom and left edges (the middle of the dark pixels there).
// False when an edge holds no dark pixel.
bool touchPoints(PictureView picture, const Component& box, std::array<PointD, 4>& corners) {
    const auto middleOfDark = [&](int x0, int y0, int dx, int dy, int steps, PointD& out) {
        // The first dark pixel from the start, the last from the end.
        int first = 0;
        while (first <= steps && !isDarkPixel(picture, x0 + first * dx, y0 + first * dy)) {
            ++first;
        }
        if (first > steps) {
            first = -1;
        }
        int last = steps;
        while (last >= 0 && !isDarkPixel(picture, x0 + last * dx, y0 + last * dy)) {
            --last;
        }
        const double middle = 0.5 * (first + last);
        out = {x0 + middle * dx + 0.5, y0 + middle * dy + 0.5};
        return first >= 0;
    };
    const int width = box.xMax - box.xMin;
    const int height = box.yMax - box.yMin;
    return middleOfDark(box.xMin, box.yMin, 1, 0, width, corners[0]) &&
           middleOfDark(box.xMax, box.yMin, 0, 1, height, corners[1]) &&
           middleOfDark(box.xMin, box.yMax, 1, 0, width, corners[2]) &&
           middleOfDark(box.xMin, box.yMin, 0, 1, height, corners[3]);
}

// A side of the turned outline, `inset` pixels in from it, without the share `end` of its length at
// either end (the corners are where the outline is least certain).
struct Side {
    PointD from;
    PointD to;
};

Side insetSide(PointD a, PointD b, PointD centre, double inset, double end) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    PointD normal{-(b.y - a.y) / length, (b.x - a.x) / length};
    if (normal.x * (centre.x - a.x) + normal.y * (centre.y - a.y) < 0.0) {
        normal = {-normal.x, -normal.y};
    }
    const PointD from{a.x + end * (b.x - a.x) + inset * normal.x, a.y + end * (b.y - a.y) + inset * normal.y};
    const PointD to{b.x - end * (b.x - a.x) + inset * normal.x, b.y - end * (b.y - a.y) + inset * normal.y};
    return {from, to};
}

// The share of a side left out at either end for its darkness, and for its runs (which need every
// module of a short side: its cut first run is dropped, its last one never counted).
constexpr double kSolidEnd = 0.08;
constexpr double kTimingEnd = 0.02;

// The runs of dark and light along the side, one sample per pixel, into `lengths` (the last run,
// cut by the side's end, left out); the number of samples, 0 when the side leaves the picture.
std::size_t runsAlong(PictureView picture, const Side& side, std::vector<int>& lengths) {
    lengths.clear();
    const int steps =
        static_cast<int>(std::ceil(std::hypot(side.to.x - side.from.x, side.to.y - side.from.y)));
    bool previous = false;
    int run = 0;
    for (int s = 0; s <= steps; ++s) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(s) / steps;
        const int x = static_cast<int>(std::floor(side.from.x + t * (side.to.x - side.from.x)));
        const int y = static_cast<int>(std::floor(side.from.y + t * (side.to.y - side.from.y)));
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
            lengths.clear();
            return 0;
        }
        const bool dark = isDarkPixel(picture, x, y);
        if (s > 0 && dark != previous) {
            lengths.push_back(run);
            run = 0;
        }
        previous = dark;
        ++run;
    }
    return static_cast<std::size_t>(steps) + 1;
}

// The share of dark samples along the side, one every `spacing` pixels, -1 when it leaves the
// picture.
double darkShareAlong(PictureView picture, const Side& side, double spacing = 1.0) {
    const int steps =
        static_cast<int>(std::ceil(std::hypot(side.to.x - side.from.x, side.to.y - side.from.y) / spacing));
    int dark = 0;
    for (int s = 0; s <= steps; ++s) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(s) / steps;
        const int x = static_cast<int>(std::floor(side.from.x + t * (side.to.x - side.from.x)));
        const int y = static_cast<int>(std::floor(side.from.y + t * (side.to.y - side.from.y)));
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
            return -1.0;
        }
        dark += isDarkPixel(picture, x, y) ? 1 : 0;
    }
    return static_cast<double>(dark) / (steps + 1);
}

struct TurnedSide {
    double dark = 0.0;    // the largest share of dark samples over the insets
    double module = 0.0;  // the module size of the most runs that alternate evenly, 0 none
};

// One side of the turned outline at insets up to two modules (of a middle-sized symbol) in; the runs
// only with `timing` (a solid side needs its darkness alone).
TurnedSide lookAlong(PictureView picture, PointD a, PointD b, PointD centre, double module, bool timing) {
    TurnedSide look;
    std::size_t bestRuns = 0;
    std::vector<int> lengths;  // reused by every inset
    const double deepest = std::max(1.0, 2.0 * module);
    for (double inset = 0.5; inset <= deepest; inset += std::max(0.5, deepest / 6.0)) {
        const double share = darkShareAlong(picture, insetSide(a, b, centre, inset, kSolidEnd));
        if (share < 0.0) {
            continue;
        }
        look.dark = std::max(look.dark, share);
        if (!timing) {
            continue;
        }
        const std::size_t samples = runsAlong(picture, insetSide(a, b, centre, inset, kTimingEnd), lengths);
        if (samples == 0) {
            continue;
        }
        if (lengths.size() < kLeastTimingRuns + 1) {
            continue;
        }
        lengths.erase(lengths.begin());  // cut by the end of the samples
        if (alternatesEvenly(lengths) && lengths.size() > bestRuns) {
            bestRuns = lengths.size();
            look.module = static_cast<double>(samples) / static_cast<double>(lengths.size() + 1);
        }
    }
    return look;
}

// Whether a side can be solid: its line between two corners runs along the outer edge of the bar, so
// a pixel in it is already mostly dark. Print and texture fail here, before the deeper look.
bool barAlong(PictureView picture, PointD a, PointD b, PointD centre) {
    constexpr double kFirstLook = 0.6;
    constexpr double kFirstLookSpacing = 3.0;
    for (double inset : {0.5, 1.5}) {
        if (darkShareAlong(picture, insetSide(a, b, centre, inset, kSolidEnd), kFirstLookSpacing) >=
            kFirstLook) {
            return true;
        }
    }
    return false;
}

// Degrees clockwise that turn the L's arms from its corner `c` towards `x` and `y` onto the picture's
// axes: the mean of the two arms' own angles, each taken to the nearest axis (perspective leaves
// them a few degrees apart).
double uprightingAngle(PointD c, PointD x, PointD y) {
    constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
    const auto offAxis = [](double degrees) { return degrees - 90.0 * std::round(degrees / 90.0); };
    const double first = offAxis(kDegreesPerRadian * std::atan2(x.y - c.y, x.x - c.x));
    const double second = offAxis(kDegreesPerRadian * std::atan2(y.y - c.y, y.x - c.x));
    // Near 45 degrees the two may fall on either side of it: the second taken nearest the first.
    return -(first + 0.5 * offAxis(second - first));
}

// The outline's extreme points along the box's diagonals: from each corner of the box (top left,
// top right, bottom right, bottom left) the first line at right angles to the diagonal that holds a
// dark pixel, the middle of its dark pixels. False when a corner holds no dark pixel near the box's.
bool diagonalPoints(PictureView picture, const Component& box, std::array<PointD, 4>& corners) {
    const int width = box.xMax - box.xMin + 1;
    const int height = box.yMax - box.yMin + 1;
    // From the corner (x0, y0) the lines x' + y' = d, x' = dx * (x - x0), y' = dy * (y - y0).
    const auto extreme = [&](int x0, int y0, int dx, int dy, PointD& out) {
        // A corner lies within a third of the shorter side of the box's corner unless the symbol
        // is turned far (the touch points find those): clutter's empty corners end the search there.
        const int farthest = std::min(width, height) / 3;
        for (int d = 0; d <= farthest; ++d) {
            int first = -1;
            int last = -1;
            for (int i = std::max(0, d - height + 1); i <= std::min(d, width - 1); ++i) {
                if (isDarkPixel(picture, x0 + dx * i, y0 + dy * (d - i))) {
                    first = first < 0 ? i : first;
                    last = i;
                }
            }
            if (first >= 0) {
                const double middle = 0.5 * (first + last);
                out = {x0 + dx * middle + 0.5, y0 + dy * (d - middle) + 0.5};
                return true;
            }
        }
        return false;
    };
    return extreme(box.xMin, box.yMin, 1, 1, corners[0]) && extreme(box.xMax, box.yMin, -1, 1, corners[1]) &&
           extreme(box.xMax, box.yMax, -1, -1, corners[2]) && extreme(box.xMin, box.yMax, 1, -1, corners[3]);
}

Candidate finderOnCorners(PictureView picture, const Component& box, const std::array<PointD, 4>& corners);

// A finder turned by more than a few degrees: two adjacent sides of the outline between its corners
// solid, and the two sides that complete them to a parallelogram alternating evenly (the far corner of
// the L is a light module, so the outline's fourth corner is not where the symbol's is). The
// candidate, or one of score 0.
Candidate turnedFinder(PictureView picture, const Component& box) {
    Candidate made;
    // Turned, the smallest symbol (ten modules of two pixels) spans at least this box.
    constexpr int kSmallestTurned = 20;
    if (box.xMax - box.xMin + 1 < kSmallestTurned || box.yMax - box.yMin + 1 < kSmallestTurned) {
        return made;
    }
    // A symbol is about half dark and, turned, covers half its box or more: strokes of print fill
    // less, blots more.
    const double fill = static_cast<double>(box.pixels) /
                        (static_cast<double>(box.xMax - box.xMin + 1) * (box.yMax - box.yMin + 1));
    if (fill < kLeastTurnedFill || fill > kMostTurnedFill) {
        return made;
    }
    std::array<PointD, 4> corners{};
    if (touchPoints(picture, box, corners)) {
        made = finderOnCorners(picture, box, corners);
    }
    // Tilted by a few degrees only, or drawn in perspective, a symbol's box touches it along whole
    // sides, where the touch points tell nothing: its corners are the outline's extremes along the
    // box's diagonals then.
    if (made.score == 0.0 && diagonalPoints(picture, box, corners)) {
        made = finderOnCorners(picture, box, corners);
    }
    return made;
}

// The L on the outline with the given corners (clockwise from any of them), or a candidate of
// score 0.
Candidate finderOnCorners(PictureView picture, const Component& box, const std::array<PointD, 4>& corners) {
    Candidate made;
    const PointD centre{0.25 * (corners[0].x + corners[1].x + corners[2].x + corners[3].x),
                        0.25 * (corners[0].y + corners[1].y + corners[2].y + corners[3].y)};
    const auto length = [&](int k) {
        const PointD a = corners[k % 4];
        const PointD b = corners[(k + 1) % 4];
        return std::hypot(b.x - a.x, b.y - a.y);
    };
    // Each side's darkness when first asked for: most regions fail on their first side.
    std::array<double, 4> solid{-1.0, -1.0, -1.0, -1.0};
    const auto solidAlong = [&](int k) {
        if (solid[k] < 0.0) {
            const PointD a = corners[k];
            const PointD b = corners[(k + 1) % 4];
            solid[k] = length(k) < kSmallestSide || !barAlong(picture, a, b, centre)
                           ? 0.0
                           : lookAlong(picture, a, b, centre, length(k) / kMiddleSymbol, false).dark;
        }
        return solid[k];
    };
    double bestLook = 0.0;
    Component reach = box;
    for (int k = 0; k < 4; ++k) {
        // The L: from X along one solid side to its corner C, and along the other to Y.
        if (solidAlong(k) < kLeastLook || solidAlong((k + 1) % 4) < kLeastLook) {
            continue;
        }
        const double arms = std::min(solid[k], solid[(k + 1) % 4]);
        // The look is at most the arms' darkness: an L no better than the best one so far is left.
        if (arms <= bestLook) {
            continue;
        }
        const PointD x = corners[k];
        const PointD c = corners[(k + 1) % 4];
        const PointD y = corners[(k + 2) % 4];
        const PointD far{x.x + y.x - c.x, x.y + y.y - c.y};
        const double shortest = std::min(length(k), length(k + 1));
        const TurnedSide along = lookAlong(picture, x, far, c, shortest / kMiddleSymbol, true);
        if (along.module == 0.0) {
            continue;  // both broken sides must alternate
        }
        const TurnedSide across = lookAlong(picture, y, far, c, shortest / kMiddleSymbol, true);
        const double look = arms - 0.5 * std::abs(std::max(along.dark, across.dark) - 0.5);
        if (look <= bestLook || look < kLeastLook || along.module == 0.0 || across.module == 0.0) {
            continue;
        }
        const double module = 0.5 * (along.module + across.module);
        if (shortest < 6.5 * module) {
            continue;  // eight modules at least
        }
        bestLook = look;
        made.moduleSize = module;
        made.angle = uprightingAngle(c, x, y);
        // The region may end before the far corner (modules there need not touch the rest): the
        // symbol spans the parallelogram on the L.
        reach = box;
        reach.xMin = std::min(reach.xMin, static_cast<int>(std::floor(far.x)));
        reach.yMin = std::min(reach.yMin, static_cast<int>(std::floor(far.y)));
        reach.xMax = std::max(reach.xMax, static_cast<int>(std::ceil(far.x)));
        reach.yMax = std::max(reach.yMax, static_cast<int>(std::ceil(far.y)));
    }
    if (bestLook == 0.0) {
        return Candidate{};
    }
    made.centre = {0.5 * (reach.xMin + reach.xMax + 1), 0.5 * (reach.yMin + reach.yMax + 1)};
    made.halfWidth = 0.5 * (reach.xMax - reach.xMin + 1);
    made.halfHeight = 0.5 * (reach.yMax - reach.yMin + 1);
    made.outlined = true;
    made.sharpenedToo = true;
    made.score = bestLook + 1e-3 * std::log(static_cast<double>(box.pixels));
    return made;
}

// A finder standing nearly upright: the solid sides the look found along the box, the timing pattern
// along the two others. The candidate, or one of score 0.
Candidate uprightFinder(PictureView picture, const Component& box, const FinderLook& look) {
    const int width = box.xMax - box.xMin + 1;
    const int height = box.yMax - box.yMin + 1;
    const double module = barWidth(picture, box, look.solidSide);
    // The two sides opposite the solid ones hold the timing pattern: print and texture rarely
    // alternate evenly along both.
    const double along = timingModule(picture, box, (look.solidSide + 2) % 4, module);
    const double across = timingModule(picture, box, (look.solidSide + 3) % 4, module);
    if (along == 0.0 || across == 0.0) {
        return Candidate{};
    }
    Candidate made;
    made.moduleSize = std::min(module, 0.5 * (along + across));
    // Eight modules at least; blur widens the bar by up to a quarter, and a heavy blur joins it to
    // the dark modules beside it, so the timing pattern's module counts where it is smaller.
    if (std::min(width, height) < 6.5 * made.moduleSize) {
        return Candidate{};
    }
    made.centre = {0.5 * (box.xMin + box.xMax + 1), 0.5 * (box.yMin + box.yMax + 1)};
    made.halfWidth = 0.5 * width;
    made.halfHeight = 0.5 * height;
    made.outlined = true;
    made.sharpenedToo = true;
    // The decoder finds the turn itself, but it meets the symbol with its L at the bottom left
    // whichever way the picture stands: a symbol read upright is read turned by quarter turns.
    made.quarterTurns = look.solidSide;
    // Larger regions first among equally good looks: the picture's main symbol is likelier large.
    made.score = look.look + 1e-3 * std::log(static_cast<double>(box.pixels));
    return made;
}

}  // namespace

std::vector<Candidate> findFinderCandidates(PictureView picture, std::size_t limit) {
    RowRuns rows(picture, false);
    return findFinderCandidates(picture, limit, rows);
}

std::vector<Candidate> findFinderCandidates(PictureView picture, std::size_t limit, RowRuns& rows) {
    std::vector<Candidate> candidates;
    if (picture.data == nullptr || picture.format != 1 || limit == 0) {
        return candidates;
    }
    for (const Component& box : darkComponents(picture, rows)) {
        const int width = box.xMax - box.xMin + 1;
        const int height = box.yMax - box.yMin + 1;
        const double aspect = static_cast<double>(std::max(width, height)) / std::min(width, height);
        const double fill = static_cast<double>(box.pixels) / (static_cast<double>(width) * height);
        // A finder is a thin L with the data modules that touch it: neither a speck, nor a line, nor a
        // solid blot, nor the picture's whole ground.
        if (std::min(width, height) < kSmallestSide || aspect > kLongestAspect || fill < 0.1 || fill > 0.85 ||
            (width >= picture.width - 2 && height >= picture.height - 2)) {
            continue;
        }
        // Texture and print make many regions; a finder standing nearly upright shows its two solid
        // sides along the box. The look searches a few modules in; before the module is known, those
        // of a middle-sized symbol.
        const FinderLook look =
            finderLook(picture, box, std::max(1.0, std::min(width, height) / kMiddleSymbol));
        Candidate made = look.look >= kLeastLook ? uprightFinder(picture, box, look) : Candidate{};
        if (made.score == 0.0 && !look.coarse) {
            // A turned symbol shows its L along the sides between its corners instead.
            made = turnedFinder(picture, box);
        }
        if (made.score > 0.0) {
            candidates.push_back(made);
        }
    }
    candidates = bestDistinct(std::move(candidates), 2.0);
    if (candidates.size() > limit) {
        candidates.resize(limit);
    }
    return candidates;
}

}  // namespace plexore::datamatrix
