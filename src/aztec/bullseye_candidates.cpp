#include "aztec/bullseye_candidates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plexore::aztec {

namespace {

// Runs across the bullseye's centre that every Aztec symbol has: the dark centre module and two
// light and two dark rings on each side, each one module wide.
constexpr int kBullseyeRuns = 9;
// A run may differ from the mean by this share of a module: blur and thresholds widen dark rings.
constexpr double kRunTolerance = 0.6;
constexpr double kSmallestModule = 1.2;
// On the finest level: a symbol drawn at a pixel per module (a picture of it alone, pasted into a
// larger one) keeps its bullseye's runs a pixel each.
constexpr double kSmallestFineModule = 0.8;
// Half the side of the largest symbol (151 modules) and its quiet zone, in modules.
constexpr double kReach = 80.0;
constexpr double kCompactReach = 16.0;
constexpr int kRowStep = 2;
constexpr double kLeastRingShare = 0.8;
// On the finest level, under two pixels a module's edges fall within a pixel of a sample on either
// side of them (uneven module widths, grey edge pixels): a quarter of the samples may miss.
constexpr double kSmallRingStep = 2.0;
constexpr double kLeastSmallRingShare = 0.75;
// Rings whose sides are compared, and the turned frames they are compared in.
constexpr int kTestedRings = 4;
constexpr int kRingFrames = 16;
// Runs across a full-range symbol's bullseye: two more rings on each side.
constexpr int kFullRuns = 13;
// Runs of a row beside a small bullseye's centre row: its first light ring and two rings each side.
constexpr int kFirstRingRuns = 7;

// Whether the centre run and the runs beside it can be a bullseye's centre: the two rings on either
// side (four runs) within three times each other (blur widens the dark ones), the centre no longer
// than twice the runs beside it. It may be as short as a pixel: blur lightens the centre module, a
// point, more than the rings, which are lines, and a local threshold then shrinks it to a dot.
// `centre` points at the centre run, with two runs on each side.
inline bool plausibleCentre(const int* centre) {
    const int before = centre[-1];
    const int after = centre[1];
    const int least = std::min({centre[-2], before, after, centre[2]});
    const int most = std::max({centre[-2], before, after, centre[2]});
    return most <= 3 * least + 1 && *centre <= 2 * before + 1 && *centre <= 2 * after + 1;
}

// The module size when the `count` runs starting at `first` are one module each, else 0: measured
// on the rings, the centre only bounded above (see plausibleCentre). The two outermost runs only
// need to be a module long at least: data modules next to the outer ring lengthen them.
double evenRuns(const int* lengths, int count = kBullseyeRuns, double smallest = kSmallestModule) {
    const int middle = count / 2;
    // Most windows end here.
    if (!plausibleCentre(lengths + middle)) {
        return 0.0;
    }
    int total = 0;
    for (int k = 1; k + 1 < count; ++k) {
        total += k == middle ? 0 : lengths[k];
    }
    const double module = static_cast<double>(total) / (count - 3);
    const double slack = kRunTolerance * module + 0.5;
    if (module < smallest || lengths[middle] > module + slack) {
        return 0.0;
    }
    for (int k = 0; k < count; ++k) {
        const double off = lengths[k] - module;
        const bool outer = k == 0 || k + 1 == count;
        if ((outer && off < -slack) || (!outer && k != middle && std::abs(off) > slack)) {
            return 0.0;
        }
    }
    return module;
}

// The run lengths met walking from (x, y) by (dx, dy) until `runs` colour changes, the run holding
// (x, y) counted half; false when the picture's edge comes first or a run grows longer than a
// bullseye's can be along the line: the run holding (x, y) and the rings `ringLongest` steps, the
// last (where data modules may join the outermost ring) twice that.
bool walkRuns(PictureView picture, int x, int y, int dx, int dy, int runs, int* lengths, int ringLongest) {
    bool dark = isDarkPixel(picture, x, y);
    int length = 0;
    for (int found = 0; found < runs;) {
        x += dx;
        y += dy;
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
            return false;
        }
        if (++length > (found + 1 == runs ? 2 * ringLongest : ringLongest)) {
            return false;
        }
        // A change of colour without a branch (in texture it is a coin toss): the run's length is
        // written at every step and stands once the colour changes.
        const bool change = isDarkPixel(picture, x, y) != dark;
        lengths[found] = length;
        found += change ? 1 : 0;
        length = change ? 0 : length;
        dark = dark != change;
    }
    return true;
}

// The module size (in steps of (dx, dy)) when the line through the pixel (x, y) of the centre run
// crosses `count` even runs centred on it, else 0. `module` is the row's: the lines of one symbol
// measure it within 1.7 times, so a run of several times it ends the walk.
double lineConfirms(PictureView picture, int x, int y, int dx, int dy, int count, double module,
                    double smallest) {
    const int side = count / 2 + 1;  // the centre run's far part and the rings beyond it
    const int longest = static_cast<int>(4.0 * module) + 2;
    int ahead[8] = {};
    int behind[8] = {};
    if (!walkRuns(picture, x, y, dx, dy, side, ahead, longest) ||
        !walkRuns(picture, x, y, -dx, -dy, side, behind, longest)) {
        return 0.0;
    }
    int lengths[2 * 8 - 1] = {};
    int used = 0;
    for (int k = side - 1; k >= 1; --k) {
        lengths[used++] = behind[k];
    }
    lengths[used++] = ahead[0] + behind[0] - 1;
    for (int k = 1; k < side; ++k) {
        lengths[used++] = ahead[k];
    }
    return evenRuns(lengths, count, smallest);
}

// Whether the sides of the rings around (x, y) have the bullseye's colours (light, dark, light,
// dark), the rings' module steps along `u` and `v`: periodic texture (dots, grids) crosses evenly
// along lines through a centre too, but its off-centre lines do not follow one ring; and the fourth
// ring, whose sides reach 2.5 modules past a circle's, tells square rings from round ones.
bool ringsHold(PictureView picture, double x, double y, PointD u, PointD v, double leastShare) {
    int matching = 0;
    int total = 0;
    for (int ring = 1; ring <= kTestedRings; ++ring) {
        const bool dark = ring % 2 == 0;
        // Along the middle of each side only: a slight turn moves the side's ends off the ring.
        const double reach = ring - 1.0;
        for (double t = -reach; t <= reach; t += 0.5) {
            for (int sign : {-1, 1}) {
                const PointD onU{x + sign * ring * u.x + t * v.x, y + sign * ring * u.y + t * v.y};
                const PointD onV{x + t * u.x + sign * ring * v.x, y + t * u.y + sign * ring * v.y};
                for (const PointD& point : {onU, onV}) {
                    const int px = static_cast<int>(std::floor(point.x));
                    const int py = static_cast<int>(std::floor(point.y));
                    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) {
                        return false;
                    }
                    matching += isDarkPixel(picture, px, py) == dark ? 1 : 0;
                    ++total;
                }
            }
        }
    }
    return matching >= leastShare * total;
}

// The run lengths across the centre along the row, the column and the two diagonals (in pixels).
struct CrossRuns {
    double row = 0.0;
    double column = 0.0;
    double diagonal = 0.0;  // down to the right
    double other = 0.0;     // up to the right
};

// The cosine of the angle between a line at `angle` and the nearer normal of the sides of a square
// frame turned by `frame`: a turned symbol's runs along the line are the module over this.
double crossingShare(double angle, double frame) {
    constexpr double kQuarterTurn = std::numbers::pi / 2;
    const double a = std::fmod(std::fmod(angle - frame, kQuarterTurn) + kQuarterTurn, kQuarterTurn);
    return std::cos(std::min(a, kQuarterTurn - a));
}

// The rings' test in frames turned by every sixteenth of a quarter turn, one of them within
// 3 degrees of the symbol's. Each frame's module is what the four runs across the centre make of it
// if the symbol is turned that way (their mean: one run alone is a pixel or two off under blur).
// `finest`: the picture at its own size (see kLeastSmallRingShare).
bool concentric(PictureView picture, double x, double y, const CrossRuns& runs, bool finest) {
    constexpr double kQuarterTurn = std::numbers::pi / 2;
    for (int k = 0; k < kRingFrames; ++k) {
        const double angle = kQuarterTurn * k / kRingFrames;
        const double step =
            (runs.row * crossingShare(0.0, angle) + runs.column * crossingShare(kQuarterTurn, angle) +
             runs.diagonal * crossingShare(kQuarterTurn / 2, angle) +
             runs.other * crossingShare(-kQuarterTurn / 2, angle)) /
            4.0;
        const PointD u{step * std::cos(angle), step * std::sin(angle)};
        const PointD v{-u.y, u.x};
        const bool small = finest && step < kSmallRingStep;
        if (ringsHold(picture, x, y, u, v, small ? kLeastSmallRingShare : kLeastRingShare)) {
            return true;
        }
    }
    return false;
}

struct Cluster {
    double x = 0.0;
    double y = 0.0;
    double module = 0.0;
    int hits = 0;
    int full = 0;  // hits whose row also crosses the third and fourth rings of a full symbol
};

void addHit(std::vector<Cluster>& clusters, double x, double y, double module, bool full) {
    for (Cluster& cluster : clusters) {
        const double mean = cluster.module / cluster.hits;
        if (std::hypot(cluster.x / cluster.hits - x, cluster.y / cluster.hits - y) < 2.0 * mean) {
            cluster.x += x;
            cluster.y += y;
            cluster.module += module;
            ++cluster.hits;
            cluster.full += full ? 1 : 0;
            return;
        }
    }
    clusters.push_back(Cluster{x, y, module, 1, full ? 1 : 0});
}

// The centre (x, y) of a bullseye whose row crosses even runs of `module`: confirmed along the column
// and both diagonals and by the square rings, a hit for the clusters when it holds.
void tryCentre(PictureView picture, int x, int y, double module, bool full, double smallest,
               std::vector<Cluster>& clusters) {
    const int runs = kBullseyeRuns;
    // The column and both diagonals through the centre cross the same rings (the diagonal's runs
    // are longer by the square root of two): texture that is even along a row rarely is so.
    const double across = lineConfirms(picture, x, y, 0, 1, runs, module, smallest);
    if (across == 0.0 || across > 1.6 * module || module > 1.6 * across) {
        return;
    }
    const double diagonal = lineConfirms(picture, x, y, 1, 1, runs, module, smallest) * std::sqrt(2.0);
    if (diagonal == 0.0 || diagonal > 1.7 * module || module > 1.7 * diagonal) {
        return;
    }
    const double other = lineConfirms(picture, x, y, 1, -1, runs, module, smallest) * std::sqrt(2.0);
    if (other == 0.0 || other > 1.7 * module || module > 1.7 * other) {
        return;
    }
    const bool finest = smallest < kSmallestModule;
    if (!concentric(picture, x + 0.5, y + 0.5, CrossRuns{module, across, diagonal, other}, finest)) {
        return;
    }
    addHit(clusters, x + 0.5, y + 0.5, (module + across) / 2.0, full);
}

// The window of runs of row `y` starting at `first` (a dark run) as a bullseye's centre: even along
// the row, then tried as a centre.
void tryRowWindow(PictureView picture, const RunsView& row, std::size_t first, int y, double smallest,
                  std::vector<Cluster>& clusters) {
    const int runs = kBullseyeRuns;
    const std::size_t centreRun = first + runs / 2;
    const double module = evenRuns(row.lengths.data() + first, runs, smallest);
    if (module == 0.0) {
        return;
    }
    const int x = row.starts[centreRun] + row.lengths[centreRun] / 2;
    const bool full = first >= 2 && first + runs + 2 <= row.lengths.size() &&
                      evenRuns(row.lengths.data() + first - 2, kFullRuns, smallest) > 0.0;
    tryCentre(picture, x, y, module, full, smallest, clusters);
}

// Modules under two pixels: the centre module may lie between two scanned rows, which then cross the
// first light ring instead, a light run of three modules between the next two rings' sides (the
// kFirstRingRuns runs from `first`, a dark one). Most windows end at the first test.
bool crossesFirstRing(const int* runs) {
    // The other four runs at most 3 pixels (one test: all lengths are positive), the commonest end.
    if (((runs[1] | runs[2] | runs[4] | runs[5]) & ~3) != 0) {
        return false;
    }
    const int ring = runs[3];
    // The three tests as integers, without a branch for each.
    const int longEnough = static_cast<int>(ring >= 2);
    const int longerThanSides = static_cast<int>(2 * ring >= 3 * std::max(runs[2], runs[4]));
    const int notTooLong = static_cast<int>(ring <= 3 * std::min(runs[2], runs[4]) + 3);
    return (longEnough & longerThanSides & notTooLong) != 0;
}

// The rows beside row `y` tried as a small bullseye's centre row, from the first ring's light run
// of the window at `first` (see crossesFirstRing).
void tryRowsBeside(PictureView picture, const RunsView& row, std::size_t first, int y,
                   std::vector<Cluster>& clusters) {
    const std::size_t ring = first + 3;
    const int x = row.starts[ring] + row.lengths[ring] / 2;
    const double estimate = row.lengths[ring] / 3.0;
    for (const int beside : {y - 1, y + 1}) {
        if (beside < 0 || beside >= picture.height || !isDarkPixel(picture, x, beside)) {
            continue;
        }
        const double module =
            lineConfirms(picture, x, beside, 1, 0, kBullseyeRuns, estimate, kSmallestFineModule);
        if (module > 0.0) {
            const bool full =
                lineConfirms(picture, x, beside, 1, 0, kFullRuns, module, kSmallestFineModule) > 0.0;
            tryCentre(picture, x, beside, module, full, kSmallestFineModule, clusters);
        }
    }
}

}  // namespace

std::vector<Candidate> findBullseyeCandidates(PictureView picture, bool finest) {
    RowRuns rows(picture, false);
    return findBullseyeCandidates(picture, rows, finest);
}

std::vector<Candidate> findBullseyeCandidates(PictureView picture, RowRuns& rows, bool finest) {
    std::vector<Cluster> clusters;
    if (picture.data == nullptr || picture.format != 1) {
        return {};
    }
    const double smallest = finest ? kSmallestFineModule : kSmallestModule;
    // Every second row: a centre module of two pixels or more is crossed by one, a smaller one by
    // the rows beside it (crossesFirstRing), and the halved copies of the pyramid see larger
    // bullseyes at this spacing too.
    for (int y = 0; y < picture.height; y += kRowStep) {
        const RunsView row = rows.of(y);
        const std::size_t count = row.lengths.size();
        // A centre row between two scanned rows lies next to one of every second scanned row.
        const bool besideToo = finest && y % (2 * kRowStep) == 0;
        std::size_t first = row.firstDark ? 0 : 1;
        for (; first + kBullseyeRuns <= count; first += 2) {
            // plausibleCentre, here where it runs for every window without a call.
            if (plausibleCentre(row.lengths.data() + first + kBullseyeRuns / 2)) {
                tryRowWindow(picture, row, first, y, smallest, clusters);
            }
            if (besideToo && crossesFirstRing(row.lengths.data() + first)) {
                tryRowsBeside(picture, row, first, y, clusters);
            }
        }
        // The first ring's window holds fewer runs: a symbol's last ones before the picture's
        // edge or a plain ground to it.
        for (; besideToo && first + kFirstRingRuns <= count; first += 2) {
            if (crossesFirstRing(row.lengths.data() + first)) {
                tryRowsBeside(picture, row, first, y, clusters);
            }
        }
    }
    std::vector<Candidate> candidates;
    for (const Cluster& cluster : clusters) {
        Candidate made;
        made.centre = {cluster.x / cluster.hits, cluster.y / cluster.hits};
        made.moduleSize = cluster.module / cluster.hits;
        // A bullseye is crossed by about one row per pixel of its centre module (a row in kRowStep
        // is scanned). One hit is enough to be a candidate: blur shrinks the centre to a dot that a
        // single scanned row crosses, and the square rings' test has ruled out the patterns that only
        // look even on a line or two.
        made.score = kRowStep * cluster.hits / made.moduleSize;
        // A compact symbol is at most 27 modules: its window needs no more than 16 on each side.
        const bool full = 2 * cluster.full >= cluster.hits;
        made.halfWidth = made.halfHeight = (full ? kReach : kCompactReach) * made.moduleSize;
        candidates.push_back(made);
    }
    return bestDistinct(std::move(candidates), 4.0);
}

}  // namespace plexore::aztec
