#include "pdf417/grid_reading.h"

#include <cmath>
#include <vector>

#include "pdf417/codeword_lookup.h"

namespace plexore::pdf417 {

namespace {

constexpr int kColumnModules = 17;
constexpr int kFitRounds = 4;
// Edges that lie within this many modules of half way between two grid lines are in doubt.
constexpr double kDoubt = 0.15;
constexpr int kMaxDoubts = 4;
constexpr int kPitchSteps = 4;
constexpr int kOffsetSteps = 8;

struct Edge {
    double x = 0.0;    // pixels from the first run's start
    bool bar = false;  // a bar begins here (light to dark)
    int module = 0;    // the grid line it is numbered with
};

// x = offset[bar] + pitch * module.
struct Grid {
    double pitch = 0.0;
    double offset[2] = {0.0, 0.0};  // space edges, bar edges

    int moduleOf(const Edge& e) const {
        return static_cast<int>(std::lround((e.x - offset[e.bar ? 1 : 0]) / pitch));
    }
};

std::vector<Edge> edgesOf(const RunList& runs) {
    std::vector<Edge> edges;
    double x = 0.0;
    for (int i = 0; i + 1 < runs.runCount; ++i) {
        x += runs.runWidth[i];
        edges.push_back(Edge{x, runs.runDark[i + 1] != 0, 0});
    }
    return edges;
}

// The bar edge nearest to x; -1 without one within `reach` pixels.
int nearestBarEdge(const std::vector<Edge>& edges, double x, double reach) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
        if (edges[i].bar && std::fabs(edges[i].x - x) <= reach &&
            (best < 0 || std::fabs(edges[i].x - x) < std::fabs(edges[best].x - x))) {
            best = i;
        }
    }
    return best;
}

// A first grid from the bars that begin each 17-module stretch (start pattern, columns, stop
// pattern), found next to their bounds: pitch and bar offset by least squares.
bool gridFromBounds(const std::vector<Edge>& edges, const double* bounds, int count, Grid& grid) {
    const double roughPitch = (bounds[count - 1] - bounds[0]) / (kColumnModules * (count - 1));
    double n = 0.0, sm = 0.0, sx = 0.0, smm = 0.0, smx = 0.0;
    for (int j = 0; j < count; ++j) {
        const int i = nearestBarEdge(edges, bounds[j] + 1.0, roughPitch + 1.0);
        if (i < 0) {
            continue;
        }
        const double m = kColumnModules * j;
        n += 1.0;
        sm += m;
        sx += edges[i].x;
        smm += m * m;
        smx += m * edges[i].x;
    }
    const double det = n * smm - sm * sm;
    if (n < 2.0 || det <= 0.0 || !(roughPitch > 0.0)) {
        return false;
    }
    grid.pitch = (n * smx - sm * sx) / det;
    grid.offset[1] = (sx - grid.pitch * sm) / n;
    if (!(grid.pitch > 0.5 * roughPitch && grid.pitch < 2.0 * roughPitch)) {
        return false;
    }
    // Space edges start on the same grid: the refits find how far ink spread moves them. (Where
    // a module is about a pixel, their places between grid lines spread evenly and tell nothing.)
    grid.offset[0] = grid.offset[1];
    return true;
}

// Least squares for the grid with every edge numbered: one pitch, two offsets.
bool refit(const std::vector<Edge>& edges, Grid& grid) {
    double n[2] = {}, sm[2] = {}, sx[2] = {}, smm = 0.0, smx = 0.0;
    for (const Edge& e : edges) {
        const int t = e.bar ? 1 : 0;
        const double m = e.module;
        n[t] += 1.0;
        sm[t] += m;
        sx[t] += e.x;
        smm += m * m;
        smx += m * e.x;
    }
    if (n[0] < 2.0 || n[1] < 2.0) {
        return false;
    }
    const double den = smm - sm[0] * sm[0] / n[0] - sm[1] * sm[1] / n[1];
    if (den <= 0.0) {
        return false;
    }
    const double pitch = (smx - sm[0] * sx[0] / n[0] - sm[1] * sx[1] / n[1]) / den;
    if (!(pitch > 0.0)) {
        return false;
    }
    grid.pitch = pitch;
    for (int t = 0; t < 2; ++t) {
        grid.offset[t] = (sx[t] - sm[t] * pitch) / n[t];
    }
    return true;
}

// Where edge i lies on the grid, in modules.
double placeOf(const Edge& e, const Grid& grid) {
    return (e.x - grid.offset[e.bar ? 1 : 0]) / grid.pitch;
}

// The bar edge that lies nearest to grid line m, within the numbering's doubt; -1 without one.
int barEdgeAt(const std::vector<Edge>& edges, const Grid& grid, int m) {
    int best = -1;
    double bestDistance = 0.5 + kDoubt;
    for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
        const double distance = std::fabs(placeOf(edges[i], grid) - m);
        if (edges[i].bar && distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The widths of the column whose first bar lies on grid line `first`: its nine edges from that bar
// to the next column's, bar and space in turn. An inner edge that lies within kDoubt of half way
// between two grid lines may belong to either: of the numberings that make a codeword, the one
// nearest to the edges' places is taken. False when none does.
bool columnWidths(const std::vector<Edge>& edges, const Grid& grid, int first,
                  std::array<std::int32_t, 8>& widths) {
    const int i0 = barEdgeAt(edges, grid, first);
    const int i8 = barEdgeAt(edges, grid, first + kColumnModules);
    if (i0 < 0 || i8 != i0 + 8) {
        return false;
    }
    std::array<int, 9> modules{};
    std::array<int, 9> other{};  // the other numbering of a doubtful edge, or its own
    std::array<double, 9> place{};
    std::array<int, 8> doubtful{};
    int doubts = 0;
    for (int e = 0; e <= 8; ++e) {
        place[e] = placeOf(edges[i0 + e], grid);
        modules[e] = e == 0   ? first
                     : e == 8 ? first + kColumnModules
                              : static_cast<int>(std::lround(place[e]));
        other[e] = modules[e];
        const double off = place[e] - modules[e];
        if (e > 0 && e < 8 && std::fabs(off) > 0.5 - kDoubt && doubts < kMaxDoubts) {
            other[e] = modules[e] + (off > 0.0 ? 1 : -1);
            doubtful[doubts++] = e;
        }
    }
    bool found = false;
    double bestCost = 0.0;
    for (int choice = 0; choice < 1 << doubts; ++choice) {
        std::array<int, 9> m = modules;
        for (int d = 0; d < doubts; ++d) {
            if ((choice >> d & 1) != 0) {
                m[doubtful[d]] = other[doubtful[d]];
            }
        }
        std::array<std::int32_t, 8> w{};
        bool shaped = true;
        double cost = 0.0;
        for (int e = 0; e < 8 && shaped; ++e) {
            w[e] = m[e + 1] - m[e];
            shaped = w[e] >= 1 && w[e] <= 6;
            cost += (place[e + 1] - m[e + 1]) * (place[e + 1] - m[e + 1]);
        }
        if (shaped && (!found || cost < bestCost) && findCodeword(w.data()).table != 0) {
            found = true;
            bestCost = cost;
            widths = w;
        }
    }
    return found;
}

// The squared distances of the edges from their nearest grid lines, in pixels.
double misfit(const std::vector<Edge>& edges, double pitch, double offset) {
    double sum = 0.0;
    for (const Edge& e : edges) {
        const double place = (e.x - offset) / pitch;
        const double off = (place - std::round(place)) * pitch;
        sum += off * off;
    }
    return sum;
}

// First grids from the outermost edges: the first bar's leading edge and the last bar's trailing
// edge, `span` modules apart. Each edge of a thresholded picture lies up to a pixel on one side of
// its grid line (where a module is about a pixel, which side follows the sampling), so pitches
// about the one those two give are tried, each with the offset of least misfit over all edges.
// Near a pixel per module several grids fit about as well: the codewords they read decide.
std::vector<Grid> gridsFromSpan(const std::vector<Edge>& edges, int span) {
    int first = -1;
    int last = -1;
    for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
        if (edges[i].bar && first < 0) {
            first = i;
        }
        if (!edges[i].bar) {
            last = i;
        }
    }
    std::vector<Grid> grids;
    if (first < 0 || last <= first) {
        return grids;
    }
    const double pitch = (edges[last].x - edges[first].x) / span;
    if (!(pitch > 0.0)) {
        return grids;
    }
    // Pitch steps that move the far end by a quarter pixel, over a pixel either way; offset steps of
    // a sixteenth of a module over a module.
    for (int j = -kPitchSteps; j <= kPitchSteps; ++j) {
        const double p = pitch + j * 0.25 / span;
        double best = -1.0;
        Grid grid;
        for (int i = -kOffsetSteps; i < kOffsetSteps; ++i) {
            const double o = edges[first].x + i * p / (2 * kOffsetSteps);
            const double m = misfit(edges, p, o);
            if (best < 0.0 || m < best) {
                best = m;
                grid.pitch = p;
                grid.offset[0] = grid.offset[1] = o;
            }
        }
        grids.push_back(grid);
    }
    return grids;
}

// Numbers the edges on the grid, refitting it to them; false when a fit fails.
bool settle(std::vector<Edge>& edges, Grid& grid) {
    for (int round = 0; round < kFitRounds; ++round) {
        for (Edge& e : edges) {
            e.module = grid.moduleOf(e);
        }
        if (round + 1 < kFitRounds && !refit(edges, grid)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool readGridLine(const RunList& runs, const double* bounds, int columns, int span, GridLine& line) {
    line = GridLine{};
    line.columns = columns;
    if (columns < 1 || columns > kMatrixColumns) {
        return false;
    }
    std::vector<Edge> edges = edgesOf(runs);
    std::vector<Grid> grids = span > 0 ? gridsFromSpan(edges, span) : std::vector<Grid>{};
    Grid fromBounds;
    if (gridFromBounds(edges, bounds, columns + 2, fromBounds)) {
        grids.push_back(fromBounds);
    }
    // The grid that reads the most columns; grid line 0 is the start pattern's first bar, so
    // column k begins 17 (k + 1) modules on.
    int bestValid = 0;
    GridLine reading;
    for (Grid& grid : grids) {
        if (!settle(edges, grid)) {
            continue;
        }
        reading.columns = columns;
        int valid = 0;
        for (int k = 0; k < columns; ++k) {
            reading.valid[k] = columnWidths(edges, grid, kColumnModules * (k + 1), reading.widths[k]);
            valid += reading.valid[k] ? 1 : 0;
        }
        if (valid > bestValid) {
            bestValid = valid;
            line = reading;
        }
    }
    return bestValid > 0;
}

}  // namespace plexore::pdf417
