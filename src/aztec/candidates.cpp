#include "aztec/candidates.h"

#include <algorithm>
#include <cmath>

namespace plexore::aztec {

namespace {

// Runs across the bullseye's centre that every Aztec symbol has: the dark centre module and two
// light and two dark rings on each side, each one module wide.
constexpr int kBullseyeRuns = 9;
// A run may differ from the mean by this share of a module: blur and thresholds widen dark rings.
constexpr double kRunTolerance = 0.6;
constexpr double kSmallestModule = 1.2;
// Half the side of the largest symbol (151 modules) and its quiet zone, in modules.
constexpr double kReach = 80.0;

// The module size when the nine runs starting at `first` are one module each, else 0.
double evenRuns(const std::vector<int>& lengths, std::size_t first) {
    int total = 0;
    for (int k = 0; k < kBullseyeRuns; ++k) {
        total += lengths[first + k];
    }
    const double module = static_cast<double>(total) / kBullseyeRuns;
    if (module < kSmallestModule) {
        return 0.0;
    }
    for (int k = 0; k < kBullseyeRuns; ++k) {
        if (std::abs(lengths[first + k] - module) > kRunTolerance * module + 0.5) {
            return 0.0;
        }
    }
    return module;
}

// The module size of the column through (x, y) when it crosses nine even runs centred on the run
// holding y, else 0.
double columnConfirms(PictureView picture, int x, int y, LineRuns& runs) {
    columnRuns(picture, x, runs);
    const auto holding =
        std::upper_bound(runs.starts.begin(), runs.starts.end(), y) - runs.starts.begin() - 1;
    const auto first = holding - kBullseyeRuns / 2;
    if (first < 0 || first + kBullseyeRuns > static_cast<std::ptrdiff_t>(runs.lengths.size())) {
        return 0.0;
    }
    return evenRuns(runs.lengths, static_cast<std::size_t>(first));
}

struct Cluster {
    double x = 0.0;
    double y = 0.0;
    double module = 0.0;
    int hits = 0;
};

void addHit(std::vector<Cluster>& clusters, double x, double y, double module) {
    for (Cluster& cluster : clusters) {
        const double mean = cluster.module / cluster.hits;
        if (std::hypot(cluster.x / cluster.hits - x, cluster.y / cluster.hits - y) < 2.0 * mean) {
            cluster.x += x;
            cluster.y += y;
            cluster.module += module;
            ++cluster.hits;
            return;
        }
    }
    clusters.push_back(Cluster{x, y, module, 1});
}

}  // namespace

std::vector<Candidate> findBullseyeCandidates(PictureView picture) {
    std::vector<Cluster> clusters;
    if (picture.data == nullptr || picture.format != 1) {
        return {};
    }
    LineRuns row;
    LineRuns column;
    for (int y = 0; y < picture.height; ++y) {
        rowRuns(picture, y, row);
        const std::size_t count = row.lengths.size();
        for (std::size_t first = row.firstDark ? 0 : 1; first + kBullseyeRuns <= count; first += 2) {
            const double module = evenRuns(row.lengths, first);
            if (module == 0.0) {
                continue;
            }
            const std::size_t centreRun = first + kBullseyeRuns / 2;
            const int x = row.starts[centreRun] + row.lengths[centreRun] / 2;
            const double across = columnConfirms(picture, x, y, column);
            if (across == 0.0 || across > 1.6 * module || module > 1.6 * across) {
                continue;
            }
            addHit(clusters, x + 0.5, y + 0.5, 0.5 * (module + across));
        }
    }
    std::vector<Candidate> candidates;
    for (const Cluster& cluster : clusters) {
        Candidate made;
        made.centre = {cluster.x / cluster.hits, cluster.y / cluster.hits};
        made.moduleSize = cluster.module / cluster.hits;
        // A bullseye is crossed by about one row per pixel of its centre module: fewer hits than
        // that is a pattern that only looks even on a line or two.
        made.score = cluster.hits / made.moduleSize;
        made.halfWidth = made.halfHeight = kReach * made.moduleSize;
        if (cluster.hits >= 2) {
            candidates.push_back(made);
        }
    }
    return bestDistinct(std::move(candidates), 4.0);
}

}  // namespace plexore::aztec
