#include "pdf417/candidates.h"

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

struct Hit {
    double along = 0.0;  // pixel position along the line where the pattern begins
    double line = 0.0;
    double module = 0.0;
};

// Hits of one line read forward (into `forward`) and backward (into `backward`).
void scanLine(const LineRuns& runs, double line, std::vector<Hit>& forward, std::vector<Hit>& backward) {
    const std::vector<int>& lengths = runs.lengths;
    const std::size_t count = lengths.size();
    for (std::size_t i = runs.firstDark ? 0 : 1; i < count; i += 2) {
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

double medianModule(std::vector<Hit>& hits) {
    std::nth_element(hits.begin(), hits.begin() + hits.size() / 2, hits.end(),
                     [](const Hit& a, const Hit& b) { return a.module < b.module; });
    return hits[hits.size() / 2].module;
}

// The candidate of one way of reading, with its turn, or none below kLinesNeeded lines.
void addWay(std::vector<Hit>& hits, bool alongRows, int quarterTurns, std::vector<Candidate>& out) {
    if (hits.size() < static_cast<std::size_t>(kLinesNeeded)) {
        return;
    }
    double along = 0.0;
    double line = 0.0;
    for (const Hit& hit : hits) {
        along += hit.along;
        line += hit.line;
    }
    Candidate made;
    made.moduleSize = medianModule(hits);
    const double meanAlong = along / hits.size();
    const double meanLine = line / hits.size();
    made.centre = alongRows ? PointD{meanAlong, meanLine} : PointD{meanLine, meanAlong};
    made.quarterTurns = quarterTurns;
    made.score = static_cast<double>(hits.size());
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
    std::vector<Hit> rightward;
    std::vector<Hit> leftward;
    std::vector<Hit> downward;
    std::vector<Hit> upward;
    LineRuns runs;
    for (int y = step / 2; y < picture.height; y += step) {
        rowRuns(picture, y, runs);
        scanLine(runs, y, rightward, leftward);
    }
    for (int x = step / 2; x < picture.width; x += step) {
        columnRuns(picture, x, runs);
        scanLine(runs, x, downward, upward);
    }
    addWay(rightward, true, 0, candidates);
    addWay(leftward, true, 2, candidates);
    // A column read downward becomes a row read left to right when the picture turns a quarter
    // counter-clockwise (three clockwise); upward, a quarter clockwise.
    addWay(downward, false, 3, candidates);
    addWay(upward, false, 1, candidates);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    return candidates;
}

}  // namespace plexore::pdf417
