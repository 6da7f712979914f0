#include "pdf417/pattern_candidates.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plexore::pdf417 {

namespace {

// Run widths in modules, dark first: the start pattern and the stop pattern without its last bar.
constexpr std::array<int, 8> kStartModules{8, 1, 1, 1, 1, 1, 1, 3};
constexpr std::array<int, 8> kStopModules{7, 1, 1, 3, 1, 1, 1, 2};
constexpr int kPatternModules = 17;
// Lines that must read a pattern one way before that way counts.
constexpr int kLinesNeeded = 3;
constexpr double kSmallestModule = 0.8;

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
    double along = 0.0;  // pixel position along the line where the pattern begins
    double line = 0.0;
    double module = 0.0;
};

// Hits of one line read forward (into `forward`) and backward (into `backward`); with `light` the
// patterns drawn light on a dark ground (their bars the light runs).
void scanLine(const LineRuns& runs, double line, bool light, std::vector<Hit>& forward,
              std::vector<Hit>& backward) {
    const std::vector<int>& lengths = runs.lengths;
    const std::size_t count = lengths.size();
    for (std::size_t i = runs.firstDark != light ? 0 : 1; i < count; i += 2) {
        // Both patterns open with a wide bar and two narrow runs, read either way.
        if (i + 8 <= count && lengths[i] >= 4 * lengths[i + 1] && lengths[i] >= 4 * lengths[i + 2]) {
            double module = matchModule(&lengths[i], kStartModules);
            module = module > 0.0 ? module : matchModule(&lengths[i], kStopModules);
            if (module > 0.0) {
                forward.push_back({static_cast<double>(runs.starts[i]), line, module});
            }
        }
        if (i >= 7 && lengths[i] >= 4 * lengths[i - 1] && lengths[i] >= 4 * lengths[i - 2]) {
            std::array<int, 8> reversed{};
            for (std::size_t k = 0; k < reversed.size(); ++k) {
                reversed[k] = lengths[i - k];
            }
            double module = matchModule(reversed.data(), kStartModules);
            module = module > 0.0 ? module : matchModule(reversed.data(), kStopModules);
            if (module > 0.0) {
                backward.push_back({static_cast<double>(runs.starts[i] + lengths[i]), line, module});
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

// The candidate of one way of reading, with its turn, or none below kLinesNeeded lines in a chain.
void addWay(const std::vector<Hit>& hits, int step, bool alongRows, int quarterTurns, Extent size, bool light,
            std::vector<Candidate>& out) {
    std::vector<Hit> chain = longestChain(hits, step);
    if (chain.size() < static_cast<std::size_t>(kLinesNeeded)) {
        return;
    }
    std::nth_element(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(chain.size() / 2),
                     chain.end(), [](const Hit& a, const Hit& b) { return a.module < b.module; });
    Candidate made;
    made.moduleSize = chain[chain.size() / 2].module;
    // Across the lines: the chain's extent and a margin for rows the scan lines passed between and
    // for a symbol at an angle; along them the whole picture (the pattern may stand at either end).
    const auto [lowest, highest] = std::minmax_element(
        chain.begin(), chain.end(), [](const Hit& a, const Hit& b) { return a.line < b.line; });
    const double margin = 0.5 * (highest->line - lowest->line) + 2.0 * step + 10.0 * made.moduleSize;
    const double middle = 0.5 * (lowest->line + highest->line);
    const double halfAcross = 0.5 * (highest->line - lowest->line) + margin;
    const double length = alongRows ? size.width : size.height;
    made.centre = alongRows ? PointD{0.5 * length, middle} : PointD{middle, 0.5 * length};
    made.halfWidth = alongRows ? 0.5 * length : halfAcross;
    made.halfHeight = alongRows ? halfAcross : 0.5 * length;
    made.quarterTurns = quarterTurns;
    made.orientationKnown = true;
    made.inverted = light;
    made.widestElement = kStartModules[0];
    // An edge met by rows at slope b (x per y) stands upright turned by atan(b) clockwise; one met
    // by columns (y per x) lies flat turned by -atan(b).
    constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
    const double slope = std::atan(slopeOf(chain)) * kDegreesPerRadian;
    made.angle = alongRows ? slope : -slope;
    made.score = static_cast<double>(chain.size());
    out.push_back(made);
    // The same reading from a mirrored symbol: a mirror before the same turn also reads it left to
    // right (turned half round for rows), the likelier reading second.
    Candidate mirrored = made;
    mirrored.mirrored = true;
    mirrored.quarterTurns = alongRows ? (quarterTurns + 2) % 4 : quarterTurns;
    mirrored.score = made.score * 0.5;
    out.push_back(mirrored);
}

}  // namespace

std::vector<Candidate> findPatternCandidates(PictureView picture) {
    std::vector<Candidate> candidates;
    if (picture.data == nullptr || picture.format != 1) {
        return candidates;
    }
    // About 64 lines across the shorter side, every second line of small pictures.
    const int step = std::clamp(std::min(picture.width, picture.height) / 64, 2, 16);
    const Extent size{picture.width, picture.height};
    LineRuns runs;
    // Dark patterns on a light ground and light ones on a dark ground (an inverted symbol): the
    // same runs, bars and spaces read the other way round. Ways: right, left, down, up.
    std::array<std::array<std::vector<Hit>, 4>, 2> hits;
    for (int y = step / 2; y < picture.height; y += step) {
        rowRuns(picture, y, runs);
        for (const int light : {0, 1}) {
            scanLine(runs, y, light != 0, hits[light][0], hits[light][1]);
        }
    }
    for (int x = step / 2; x < picture.width; x += step) {
        columnRuns(picture, x, runs);
        for (const int light : {0, 1}) {
            scanLine(runs, x, light != 0, hits[light][2], hits[light][3]);
        }
    }
    for (const int light : {0, 1}) {
        addWay(hits[light][0], step, true, 0, size, light != 0, candidates);
        addWay(hits[light][1], step, true, 2, size, light != 0, candidates);
        // A column read downward becomes a row read left to right when the picture turns a quarter
        // counter-clockwise (three clockwise); upward, a quarter clockwise.
        addWay(hits[light][2], step, false, 3, size, light != 0, candidates);
        addWay(hits[light][3], step, false, 1, size, light != 0, candidates);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    return candidates;
}

}  // namespace plexore::pdf417
