#include "pdf417/pattern_candidates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

namespace plexore::pdf417 {

namespace {

// Run widths in modules, dark first: the start pattern and the stop pattern without its last bar.
constexpr std::array<int, 8> kStartModules{8, 1, 1, 1, 1, 1, 1, 3};
constexpr std::array<int, 8> kStopModules{7, 1, 1, 3, 1, 1, 1, 2};
constexpr int kPatternModules = 17;
// Lines that must read a pattern one way before that way counts.
constexpr int kLinesNeeded = 3;
constexpr int kWidestStep = 7;
constexpr double kSmallestModule = 0.8;
constexpr double kLargestModule = 9.0;

double matchModule(const int* runs, const std::array<int, 8>& modules) {
    int total = 0;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        total += runs[i];
    }
    const double module = static_cast<double>(total) / kPatternModules;
    if (module < kSmallestModule) {
        return 0.0;
    }
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (std::abs(runs[i] - modules[i] * module) > 0.45 * module + 0.5) {
            return 0.0;
        }
    }
    return module;
}

struct Extent {
    int width = 0;
    int height = 0;
};

struct Hit {
    double along = 0.0;  // pixel position along the line where the pattern begins (read its way)
    double line = 0.0;
    double module = 0.0;
    bool stop = false;  // a stop pattern, not a start pattern
};

// Hits of one line read forward (into `forward`) and backward (into `backward`); with `light` the
// patterns drawn light on a dark ground (their bars the light runs).
void scanLine(const RunsView& runs, double line, bool light, std::vector<Hit>& forward,
              std::vector<Hit>& backward) {
    const std::span<const int> lengths = runs.lengths;
    const std::size_t count = lengths.size();
    for (std::size_t i = runs.firstDark != light ? 0 : 1; i < count; i += 2) {
        // Both patterns open with a wide bar and two narrow runs, read either way.
        // The two tests joined without a branch between them: in a texture each is a coin toss.
        if (i + 8 <= count && ((static_cast<int>(lengths[i] >= 4 * lengths[i + 1]) &
                                static_cast<int>(lengths[i] >= 4 * lengths[i + 2])) != 0)) {
            double module = matchModule(&lengths[i], kStartModules);
            const bool stop = module <= 0.0;
            module = module > 0.0 ? module : matchModule(&lengths[i], kStopModules);
            if (module > 0.0) {
                forward.push_back({static_cast<double>(runs.starts[i]), line, module, stop});
            }
        }
        if (i >= 7 && ((static_cast<int>(lengths[i] >= 4 * lengths[i - 1]) &
                        static_cast<int>(lengths[i] >= 4 * lengths[i - 2])) != 0)) {
            std::array<int, 8> reversed{};
            for (std::size_t k = 0; k < reversed.size(); ++k) {
                reversed[k] = lengths[i - k];
            }
            double module = matchModule(reversed.data(), kStartModules);
            const bool stop = module <= 0.0;
            module = module > 0.0 ? module : matchModule(reversed.data(), kStopModules);
            if (module > 0.0) {
                backward.push_back({static_cast<double>(runs.starts[i] + lengths[i]), line, module, stop});
            }
        }
    }
}

// The largest set of hits that can be one pattern's edge: on lines in order, each within reach of
// the last (a pattern at up to 45 degrees moves along by at most its line distance) and of a similar
// module size. Texture reads a pattern on a line here and there, a symbol on line after line.
std::vector<Hit> longestChain(std::vector<Hit> hits, int step) {
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.line < b.line; });
    std::vector<int> length(hits.size(), 1);
    std::vector<int> before(hits.size(), -1);
    int best = -1;
    for (std::size_t j = 0; j < hits.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            const double gap = hits[j].line - hits[i].line;
            const double ratio = hits[j].module / hits[i].module;
            if (gap > 0.0 && gap <= 3.0 * step &&
                std::abs(hits[j].along - hits[i].along) <= gap + 2.0 * hits[i].module && ratio < 1.4 &&
                ratio > 1.0 / 1.4 && length[i] + 1 > length[j]) {
                length[j] = length[i] + 1;
                before[j] = static_cast<int>(i);
            }
        }
        if (best < 0 || length[j] > length[best]) {
            best = static_cast<int>(j);
        }
    }
    std::vector<Hit> chain;
    for (int k = best; k >= 0; k = before[k]) {
        chain.push_back(hits[k]);
    }
    return chain;
}

// The slope of the chain's pattern edge: pixels along the lines per pixel across them (least squares).
double slopeOf(const std::vector<Hit>& chain) {
    double meanLine = 0.0;
    double meanAlong = 0.0;
    for (const Hit& hit : chain) {
        meanLine += hit.line;
        meanAlong += hit.along;
    }
    meanLine /= static_cast<double>(chain.size());
    meanAlong /= static_cast<double>(chain.size());
    double across = 0.0;
    double both = 0.0;
    for (const Hit& hit : chain) {
        across += (hit.line - meanLine) * (hit.line - meanLine);
        both += (hit.line - meanLine) * (hit.along - meanAlong);
    }
    return across > 0.0 ? both / across : 0.0;
}

// The chains of one way, longest first: each the longest of the hits the earlier ones left, while
// it reaches kLinesNeeded lines and a quarter of the longest (symbols above one another, or a
// symbol's start and stop edges; not the pieces a blurred or damaged edge breaks into).
std::vector<std::vector<Hit>> chainsOf(std::vector<Hit> hits, int step) {
    constexpr std::size_t kMostChains = 4;
    constexpr std::size_t kShareOfLongest = 4;
    std::vector<std::vector<Hit>> chains;
    while (chains.size() < kMostChains) {
        std::vector<Hit> chain = longestChain(hits, step);
        if (chain.size() < static_cast<std::size_t>(kLinesNeeded) ||
            (!chains.empty() && kShareOfLongest * chain.size() < chains.front().size())) {
            break;
        }
        std::erase_if(hits, [&](const Hit& hit) {
            return std::any_of(chain.begin(), chain.end(), [&](const Hit& taken) {
                return taken.line == hit.line && taken.along == hit.along;
            });
        });
        chains.push_back(std::move(chain));
    }
    return chains;
}

struct LineRange {
    double lowest = 0.0;
    double highest = 0.0;
};

LineRange rangeOf(const std::vector<Hit>& chain) {
    const auto [lowest, highest] = std::minmax_element(
        chain.begin(), chain.end(), [](const Hit& a, const Hit& b) { return a.line < b.line; });
    return {lowest->line, highest->line};
}

struct Way {
    int step = 0;
    bool alongRows = true;
    int quarterTurns = 0;
    Extent size;
    bool light = false;
    int direction = 1;  // +1: read towards larger positions along the lines, -1: towards smaller
};

// Where along the lines a chain's symbol may lie, in picture positions.
struct AlongRange {
    double lowest = 0.0;
    double highest = 0.0;
};

// Most of a chain's hits are stop patterns.
bool stopChain(const std::vector<Hit>& chain) {
    const auto stops = std::count_if(chain.begin(), chain.end(), [](const Hit& hit) { return hit.stop; });
    return 2 * stops > static_cast<std::ptrdiff_t>(chain.size());
}

double meanAlong(const std::vector<Hit>& chain) {
    double sum = 0.0;
    for (const Hit& hit : chain) {
        sum += hit.along;
    }
    return sum / static_cast<double>(chain.size());
}

// The candidate of one chain, its band across the lines kept within `limit`, along them within
// `along` (the whole line when that is unlimited).
Candidate candidateOf(std::vector<Hit> chain, const Way& way, LineRange limit, AlongRange along) {
    std::nth_element(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(chain.size() / 2),
                     chain.end(), [](const Hit& a, const Hit& b) { return a.module < b.module; });
    Candidate made;
    made.moduleSize = chain[chain.size() / 2].module;
    // Across the lines: the chain's extent and a margin for rows the scan lines passed between and
    // for a symbol at an angle; along them the whole picture (the pattern may stand at either end).
    const LineRange range = rangeOf(chain);
    const double margin = 0.5 * (range.highest - range.lowest) + 2.0 * way.step + 10.0 * made.moduleSize;
    const double low = std::max(limit.lowest, range.lowest - margin);
    const double high = std::min(limit.highest, range.highest + margin);
    const double middle = 0.5 * (low + high);
    const double halfAcross = 0.5 * (high - low);
    const double length = way.alongRows ? way.size.width : way.size.height;
    const double first = std::max(0.0, along.lowest);
    const double last = std::min(length, along.highest);
    const double centreAlong = 0.5 * (first + last);
    const double halfAlong = 0.5 * (last - first);
    made.centre = way.alongRows ? PointD{centreAlong, middle} : PointD{middle, centreAlong};
    made.halfWidth = way.alongRows ? halfAlong : halfAcross;
    made.halfHeight = way.alongRows ? halfAcross : halfAlong;
    made.quarterTurns = way.quarterTurns;
    made.orientationKnown = true;
    made.inverted = way.light;
    made.widestElement = kStartModules[0];
    // Blurred or compressed wide modules read better at a smaller size: the codewords are read
    // from run widths, and a soft edge wanders over more pixels than a sharp one.
    made.largestModule = kLargestModule;
    // An edge met by rows at slope b (x per y) stands upright turned by atan(b) clockwise; one met
    // by columns (y per x) lies flat turned by -atan(b).
    constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
    const double slope = std::atan(slopeOf(chain)) * kDegreesPerRadian;
    made.angle = way.alongRows ? slope : -slope;
    made.score = static_cast<double>(chain.size());
    return made;
}

// The candidate and, second, the same reading from a mirrored symbol: a mirror before the same
// turn also reads it left to right (turned half round for rows).
void addWithMirror(Candidate made, const Way& way, std::vector<Candidate>& out) {
    out.push_back(made);
    made.mirrored = true;
    made.quarterTurns = way.alongRows ? (way.quarterTurns + 2) % 4 : way.quarterTurns;
    made.score *= 0.5;
    out.push_back(made);
}

// Whether two line ranges share lines.
bool overlap(LineRange a, LineRange b) {
    return a.lowest <= b.highest && b.lowest <= a.highest;
}

// Along the lines: a chain's symbol lies on one side of its pattern (after a start pattern, before a
// stop pattern, read its way), and ends before the pattern of the same kind of a symbol beside it
// on the same lines. Unlimited on a side without such a neighbour.
AlongRange alongRangeOf(const std::vector<Hit>& chain, const std::vector<std::vector<Hit>>& chains,
                        const Way& way, double module) {
    constexpr double kUnlimited = 1e9;
    constexpr double kStopModulesWide = 18.0;
    constexpr double kQuietModules = 2.0;
    const bool stop = stopChain(chain);
    const int side = stop ? -way.direction : way.direction;  // where the symbol lies from its pattern
    const double mine = meanAlong(chain);
    const LineRange lines = rangeOf(chain);
    // Behind its own pattern the symbol ends at once (the pattern's outer edge and a quiet zone).
    const double outer = mine + way.direction * (stop ? kStopModulesWide : 0.0) * module;
    const double behind = outer - side * (kQuietModules + 1.0) * module;
    AlongRange range = side > 0 ? AlongRange{behind, kUnlimited} : AlongRange{-kUnlimited, behind};
    for (const std::vector<Hit>& other : chains) {
        if (&other == &chain || stopChain(other) != stop || !overlap(rangeOf(other), lines)) {
            continue;
        }
        const double theirs = meanAlong(other);
        if ((theirs - mine) * side <= 0.0) {
            continue;  // behind this pattern: not in the way of this symbol
        }
        // A start pattern begins its symbol; a stop pattern reaches 18 modules back towards ours.
        const double reach = (stop ? kStopModulesWide + kQuietModules : -kQuietModules) * module;
        const double bound = theirs + way.direction * reach;
        if (side > 0) {
            range.highest = std::min(range.highest, bound);
        } else {
            range.lowest = std::max(range.lowest, bound);
        }
    }
    return range;
}

// Whether another chain of the same kind shares lines with the chain: a symbol beside it.
bool hasTwinBeside(const std::vector<Hit>& chain, const std::vector<std::vector<Hit>>& chains) {
    return std::any_of(chains.begin(), chains.end(), [&](const std::vector<Hit>& other) {
        return &other != &chain && stopChain(other) == stopChain(chain) &&
               overlap(rangeOf(other), rangeOf(chain));
    });
}

// Along the lines, from a chain's pattern to the pattern of the other kind that closes its symbol
// (the nearest on the symbol's side over the same lines), both patterns whole and a margin of
// three modules: the window then holds the symbol, not the whole line, and small modules can be
// upscaled in a large picture. The whole line where no such pattern is seen.
AlongRange spanOf(const std::vector<Hit>& chain, const std::vector<std::vector<Hit>>& chains,
                  const Way& way) {
    constexpr double kUnlimited = 1e9;
    constexpr double kPatternModulesWide = 18.0;
    constexpr double kMarginModules = 3.0;
    const bool stop = stopChain(chain);
    const int side = stop ? -way.direction : way.direction;
    const double mine = meanAlong(chain);
    const LineRange lines = rangeOf(chain);
    const std::vector<Hit>* partner = nullptr;
    for (const std::vector<Hit>& other : chains) {
        const LineRange theirs = rangeOf(other);
        const double shared = std::min(lines.highest, theirs.highest) - std::max(lines.lowest, theirs.lowest);
        const double shorter = std::min(lines.highest - lines.lowest, theirs.highest - theirs.lowest);
        if (&other == &chain || stopChain(other) == stop || shared < 0.5 * shorter ||
            (meanAlong(other) - mine) * side <= 0.0) {
            continue;
        }
        if (partner == nullptr || std::abs(meanAlong(other) - mine) < std::abs(meanAlong(*partner) - mine)) {
            partner = &other;
        }
    }
    if (partner == nullptr) {
        return {-kUnlimited, kUnlimited};
    }
    const double module = chain.front().module;
    double lowest = kUnlimited;
    double highest = -kUnlimited;
    for (const std::vector<Hit>* edge : {&chain, partner}) {
        for (const Hit& hit : *edge) {
            // Each hit is where its pattern begins, read the way's direction; it reaches on that way.
            const double end = hit.along + way.direction * kPatternModulesWide * hit.module;
            lowest = std::min({lowest, hit.along, end});
            highest = std::max({highest, hit.along, end});
        }
    }
    return {lowest - kMarginModules * module, highest + kMarginModules * module};
}

// The candidates of one way of reading, none below kLinesNeeded lines in a chain: the longest
// chain's, and where chains lie across the lines from one another or beside one another along them
// (symbols above or beside one another, whose aligned patterns one band would join) each chain's
// band ending halfway to its neighbours across, and before the neighbour's pattern along.
void addWay(const std::vector<Hit>& hits, const Way& way, std::vector<Candidate>& out) {
    const std::vector<std::vector<Hit>> chains = chainsOf(hits, way.step);
    if (chains.empty()) {
        return;
    }
    constexpr double kUnlimited = 1e9;
    addWithMirror(candidateOf(chains[0], way, {-kUnlimited, kUnlimited}, spanOf(chains[0], chains, way)), way,
                  out);
    for (const std::vector<Hit>& chain : chains) {
        const LineRange own = rangeOf(chain);
        LineRange limit{-kUnlimited, kUnlimited};
        for (const std::vector<Hit>& other : chains) {
            // Symbols above one another show patterns of one kind in line; a symbol at an angle
            // shows its start and stop edges on lines apart, and is not parted from itself.
            if (stopChain(other) != stopChain(chain)) {
                continue;
            }
            const LineRange theirs = rangeOf(other);
            if (theirs.lowest > own.highest) {
                limit.highest = std::min(limit.highest, 0.5 * (own.highest + theirs.lowest));
            } else if (theirs.highest < own.lowest) {
                limit.lowest = std::max(limit.lowest, 0.5 * (theirs.highest + own.lowest));
            }
        }
        const bool beside = hasTwinBeside(chain, chains);
        if (limit.lowest == -kUnlimited && limit.highest == kUnlimited && !beside) {
            continue;  // no neighbour: the longest chain's candidate covers it
        }
        const AlongRange along = beside ? alongRangeOf(chain, chains, way, chain.front().module)
                                        : AlongRange{-kUnlimited, kUnlimited};
        Candidate parted = candidateOf(chain, way, limit, along);
        parted.score *= 0.9;  // after the whole band, before the mirrored readings
        parted.bounded = true;
        addWithMirror(parted, way, out);
    }
}

// A symbol turned near half a quarter shows a short start pattern whole to almost no row or column:
// lines along the two diagonals read it nearly along its rows. Positions along and across a
// diagonal are x + y and y - x (down to the right) or x - y and x + y (up to the right), in units of
// half a pixel's diagonal, so that a diagonal frame is the row frame turned by 45 degrees.
// `down`: +1 for lines down to the right, -1 up to the right. Hits read forward and backward.
// `light`: read patterns drawn light on a dark ground.
void scanDiagonals(PictureView picture, int down, int step, bool light, LineRuns& runs,
                   std::array<std::vector<Hit>, 2>& hits) {
    const int width = picture.width;
    const int height = picture.height;
    // Line values: y - x from 1 - width to height - 1 (down), x + y from 0 to width + height - 2 (up).
    const int first = down > 0 ? 1 - width : 0;
    const int last = down > 0 ? height - 1 : width + height - 2;
    for (int line = first + step / 2; line <= last; line += step) {
        int x = 0;
        int y = 0;
        int length = 0;
        if (down > 0) {
            x = std::max(0, -line);
            y = x + line;
            length = std::min(width - x, height - y);
        } else {
            y = std::min(line, height - 1);
            x = line - y;
            length = std::min(width - x, y + 1);
        }
        if (length < kPatternModules) {
            continue;
        }
        diagonalRuns(picture, x, y, down, length, runs);
        const double origin = down > 0 ? x + y : x - y;
        const std::size_t forward = hits[0].size();
        const std::size_t backward = hits[1].size();
        scanLine(runs, line, light, hits[0], hits[1]);
        // Each step along the line moves its position by two units.
        for (auto [way, from] : {std::pair{0, forward}, std::pair{1, backward}}) {
            for (std::size_t k = from; k < hits[way].size(); ++k) {
                hits[way][k].along = origin + 2.0 * hits[way][k].along;
                hits[way][k].module *= 2.0;
            }
        }
    }
}

// The candidate of the longest chain of hits on diagonal lines, as a row or column candidate at an
// angle: `frame` degrees clockwise from the row frame to the diagonal one, `backward` read against
// the lines' direction. The window is the whole picture (the chain shows one edge only).
void addDiagonalWay(const std::vector<Hit>& hits, double frame, bool backward, bool light, Extent size,
                    int step, std::vector<Candidate>& out) {
    const std::vector<std::vector<Hit>> chains = chainsOf(hits, step);
    if (chains.empty()) {
        return;
    }
    const std::vector<Hit>& chain = chains.front();
    constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
    const double tilt = std::atan(slopeOf(chain));
    // The direction the symbol's rows read, degrees clockwise from the picture's x axis.
    double reading = frame - tilt * kDegreesPerRadian + (backward ? 180.0 : 0.0);
    reading = std::fmod(reading + 720.0, 360.0);
    // The turn within half a quarter that lays the rows onto an axis, and which axis.
    const int axis = static_cast<int>(std::lround(reading / 90.0)) % 4;
    const double angle = axis * 90.0 - reading;
    std::vector<Hit> sorted = chain;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2),
                     sorted.end(), [](const Hit& a, const Hit& b) { return a.module < b.module; });
    // Hit modules are in units of half a pixel's diagonal along a line that meets the bars `tilt`
    // off square; the candidate's module is the one a line of the picture at `angle` meets.
    const double across = sorted[sorted.size() / 2].module / std::sqrt(2.0) * std::cos(tilt);
    Candidate made;
    made.moduleSize = across / std::cos(angle / kDegreesPerRadian);
    made.centre = {0.5 * size.width, 0.5 * size.height};
    made.halfWidth = 0.5 * size.width;
    made.halfHeight = 0.5 * size.height;
    // Reading right, down, left, up: as rows read forward, columns read down, rows read backward,
    // columns read up.
    constexpr std::array<int, 4> kQuarterTurns{0, 3, 2, 1};
    made.quarterTurns = kQuarterTurns[static_cast<std::size_t>(axis)];
    made.orientationKnown = true;
    made.inverted = light;
    made.widestElement = kStartModules[0];
    made.largestModule = kLargestModule;
    made.angle = angle;
    made.score = static_cast<double>(chain.size());
    const Way way{step, axis % 2 == 0, made.quarterTurns, size, light, 1};
    addWithMirror(made, way, out);
}

// Where rows and columns read a pattern on too few lines for a chain (a short pattern at an angle
// near half a quarter is crossed whole by one line here and there), lines along the diagonals are
// read around each such hit: a square reaching kWindowModules (of the hit's module, as the line
// met it) from the pattern's middle holds the whole pattern at any angle. Away from such hits no diagonal
// line is read.
void addDiagonalCandidates(PictureView picture, const std::array<std::array<std::vector<Hit>, 4>, 2>& hits,
                           int step, std::vector<Candidate>& out) {
    constexpr double kWindowModules = 12.0;
    struct Square {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    const Extent size{picture.width, picture.height};
    // Lines as far apart across as the rows and columns, a diagonal unit being half a pixel's.
    const int diagonalStep = static_cast<int>(std::lround(step * std::sqrt(2.0)));
    // Around hits of dark patterns on a light ground, one square for hits close together. Not
    // around light ones: texture reads as many, each costing a square (an inverted symbol turned so
    // is left to the rows and columns).
    const std::array<std::vector<Hit>, 4>& dark = hits[0];
    std::vector<Square> squares;
    for (std::size_t way = 0; way < dark.size(); ++way) {
        for (const Hit& hit : dark[way]) {
            // The middle of the pattern: half its width on from where it begins, read its way.
            const double middle = hit.along + (way % 2 == 0 ? 0.5 : -0.5) * kPatternModules * hit.module;
            const double x = way < 2 ? middle : hit.line;
            const double y = way < 2 ? hit.line : middle;
            const double reach = kWindowModules * hit.module;
            const bool covered = std::any_of(squares.begin(), squares.end(), [&](const Square& s) {
                return x - 0.5 * reach >= s.left && x + 0.5 * reach <= s.right && y - 0.5 * reach >= s.top &&
                       y + 0.5 * reach <= s.bottom;
            });
            if (!covered) {
                squares.push_back({std::max(0, static_cast<int>(x - reach)),
                                   std::max(0, static_cast<int>(y - reach)),
                                   std::min(picture.width, static_cast<int>(x + reach) + 1),
                                   std::min(picture.height, static_cast<int>(y + reach) + 1)});
            }
        }
    }
    LineRuns runs;
    std::array<std::vector<Hit>, 2> diagonal;
    for (const Square& square : squares) {
        PictureView window = picture;
        window.data = picture.data + static_cast<std::ptrdiff_t>(square.top) * picture.stride + square.left;
        window.width = square.right - square.left;
        window.height = square.bottom - square.top;
        for (const int down : {1, -1}) {
            diagonal[0].clear();
            diagonal[1].clear();
            scanDiagonals(window, down, diagonalStep, false, runs, diagonal);
            const double frame = down > 0 ? 45.0 : -45.0;
            addDiagonalWay(diagonal[0], frame, false, false, size, diagonalStep, out);
            addDiagonalWay(diagonal[1], frame, true, false, size, diagonalStep, out);
        }
    }
}

}  // namespace

std::vector<Candidate> findPatternCandidates(PictureView picture, bool lightOnDark) {
    RowRuns rows(picture, false);
    return findPatternCandidates(picture, lightOnDark, rows);
}

std::vector<Candidate> findPatternCandidates(PictureView picture, bool lightOnDark, RowRuns& rows) {
    std::vector<Candidate> candidates;
    if (picture.data == nullptr || picture.format != 1) {
        return candidates;
    }
    // About 64 lines across the shorter side, every second line of small pictures, and lines no
    // further apart than kWidestStep: a symbol of few rows is crossed by kLinesNeeded lines however
    // large the picture around it.
    const int step = std::clamp(std::min(picture.width, picture.height) / 64, 2, kWidestStep);
    const Extent size{picture.width, picture.height};
    LineRuns runs;
    // Dark patterns on a light ground and light ones on a dark ground (an inverted symbol): the
    // same runs, bars and spaces read the other way round. Ways: right, left, down, up.
    std::array<std::array<std::vector<Hit>, 4>, 2> hits;
    for (int y = step / 2; y < picture.height; y += step) {
        const RunsView row = rows.of(y);
        for (int light = 0; light <= (lightOnDark ? 1 : 0); ++light) {
            scanLine(row, y, light != 0, hits[light][0], hits[light][1]);
        }
    }
    for (int x = step / 2; x < picture.width; x += step) {
        columnRuns(picture, x, runs);
        for (int light = 0; light <= (lightOnDark ? 1 : 0); ++light) {
            scanLine(runs, x, light != 0, hits[light][2], hits[light][3]);
        }
    }
    for (const int light : {0, 1}) {
        addWay(hits[light][0], {step, true, 0, size, light != 0, 1}, candidates);
        addWay(hits[light][1], {step, true, 2, size, light != 0, -1}, candidates);
        // A column read downward becomes a row read left to right when the picture turns a quarter
        // counter-clockwise (three clockwise); upward, a quarter clockwise.
        addWay(hits[light][2], {step, false, 3, size, light != 0, 1}, candidates);
        addWay(hits[light][3], {step, false, 1, size, light != 0, -1}, candidates);
    }
    if (candidates.empty()) {
        addDiagonalCandidates(picture, hits, step, candidates);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    return candidates;
}

}  // namespace plexore::pdf417
