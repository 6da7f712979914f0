#include "pdf417/grid_reading.h"

#include <algorithm>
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
// Pitch steps move the far end by a tenth of a pixel, 15 of them either way about the outer edges'
// pitch; by a twentieth, 6 of them either way about the pitch of the line before.
constexpr double kPitchStep = 0.1;
constexpr int kPitchSteps = 15;
constexpr double kHintStep = 0.05;
constexpr int kHintSteps = 6;
constexpr std::size_t kPitchCandidates = 6;
constexpr double kSpreadSlack = 0.15;  // pixels
constexpr int kTightenRounds = 1;
constexpr int kTightenSteps = 24;
constexpr double kPitchDoubt = 0.02;  // the least-squares pitch is off by less than this share
constexpr double kMinPitch = 0.5;     // pixels per module: no finer grid is read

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
        return static_cast<int>(std::floor((e.x - offset[e.bar ? 1 : 0]) / pitch + 0.5));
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
bool columnWidths(const std::vector<Edge>& edges, const Grid& grid, int first, bool resolveDoubts,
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
        if (e > 0 && e < 8 && resolveDoubts && std::fabs(off) > 0.5 - kDoubt && doubts < kMaxDoubts) {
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

// The smallest arc of the circle of one module that holds the places of the edges of one kind
// on a grid of this pitch, as its length in pixels and its middle (a place in [0, 1)).
struct Arc {
    double length = 0.0;
    double middle = 0.0;
};

enum class EdgeKind { Space = 0, Bar = 1, Both = 2 };

Arc phaseArc(const std::vector<Edge>& edges, EdgeKind kind, double pitch, std::vector<double>& phases) {
    phases.clear();
    for (const Edge& e : edges) {
        if (kind == EdgeKind::Both || e.bar == (kind == EdgeKind::Bar)) {
            const double place = e.x / pitch;
            phases.push_back(place - std::floor(place));
        }
    }
    Arc arc;
    if (phases.empty()) {
        return arc;
    }
    std::sort(phases.begin(), phases.end());
    // The arc is what the widest gap between neighbours leaves.
    double gap = phases.front() + 1.0 - phases.back();
    double from = phases.front();
    for (std::size_t i = 1; i < phases.size(); ++i) {
        if (phases[i] - phases[i - 1] > gap) {
            gap = phases[i] - phases[i - 1];
            from = phases[i];
        }
    }
    arc.length = (1.0 - gap) * pitch;
    const double middle = from + 0.5 * (1.0 - gap);
    arc.middle = middle - std::floor(middle);
    return arc;
}

// The grid of this pitch whose bar and space offsets are the middles of their arcs: the bar
// offset on the grid line of the first bar (module 0), the space offset nearest to it.
Grid gridOfArcs(double pitch, const Arc arcs[2], double firstBar) {
    Grid grid;
    grid.pitch = pitch;
    const double barPlace = firstBar / pitch;
    double barLine = std::floor(barPlace) + arcs[1].middle;
    barLine += barLine - barPlace > 0.5 ? -1.0 : barPlace - barLine > 0.5 ? 1.0 : 0.0;
    double spaceLine = std::floor(barLine) + arcs[0].middle;
    spaceLine += spaceLine - barLine > 0.5 ? -1.0 : barLine - spaceLine > 0.5 ? 1.0 : 0.0;
    grid.offset[1] = barLine * pitch;
    grid.offset[0] = spaceLine * pitch;
    return grid;
}

// Grids from the outermost edges (the first bar's leading edge, the last bar's trailing edge,
// `span` modules apart) and every edge between. A thresholded edge lies anywhere within about a
// pixel of its grid line, so on the right pitch the places of each kind of edge between grid lines
// crowd into an arc of about a pixel, on most others they spread round the module. Pitches about
// the one the outer edges give are tried; those whose arcs (bars and spaces each: ink spread
// moves the two apart) are narrower than their neighbours' are kept, narrowest first. Near a
// pixel per module a pitch of a simple fraction crowds them as well: the codewords decide.
std::vector<Grid> gridsFromSpan(const std::vector<Edge>& edges, int span, double around, int steps,
                                double step) {
    std::vector<Grid> grids;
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
    if (first < 0 || last <= first) {
        return grids;
    }
    const double rough = around > 0.0 ? around : (edges[last].x - edges[first].x) / span;
    if (!(rough > 0.0)) {
        return grids;
    }
    struct Tried {
        double pitch;
        double width;
        Arc arcs[2];
    };
    std::vector<Tried> tried;
    std::vector<double> phases;
    for (int j = -steps; j <= steps; ++j) {
        Tried t;
        t.pitch = rough + j * step / span;
        if (!(t.pitch >= kMinPitch)) {
            continue;
        }
        t.arcs[0] = phaseArc(edges, EdgeKind::Space, t.pitch, phases);
        t.arcs[1] = phaseArc(edges, EdgeKind::Bar, t.pitch, phases);
        t.width = std::fmax(t.arcs[0].length, t.arcs[1].length);
        tried.push_back(t);
    }
    std::vector<Tried> minima;
    for (std::size_t j = 0; j < tried.size(); ++j) {
        const bool belowLeft = j == 0 || tried[j].width < tried[j - 1].width;
        const bool belowRight = j + 1 == tried.size() || tried[j].width <= tried[j + 1].width;
        if (belowLeft && belowRight) {
            minima.push_back(tried[j]);
        }
    }
    std::sort(minima.begin(), minima.end(), [](const Tried& a, const Tried& b) { return a.width < b.width; });
    for (std::size_t j = 0; j < minima.size() && j < kPitchCandidates; ++j) {
        // Both kinds in one arc hardly wider: no ink spread to speak of, and the arc of all edges
        // places the grid better than either kind's.
        const Arc joint = phaseArc(edges, EdgeKind::Both, minima[j].pitch, phases);
        if (joint.length <= minima[j].width + kSpreadSlack) {
            minima[j].arcs[0] = minima[j].arcs[1] = joint;
        }
        grids.push_back(gridOfArcs(minima[j].pitch, minima[j].arcs, edges[first].x));
    }
    return grids;
}

// How far apart the places of the numbered edges of each kind lie from the grid of this pitch,
// at most, in pixels; `offset` gets the middle of each kind's spread (the offsets that make the
// largest distance the least), or of all edges' where that is hardly wider.
double spreadAt(const std::vector<Edge>& edges, double pitch, double offset[2]) {
    double low[2] = {0.0, 0.0};
    double high[2] = {0.0, 0.0};
    bool seen[2] = {false, false};
    for (const Edge& e : edges) {
        const int t = e.bar ? 1 : 0;
        const double r = e.x - pitch * e.module;
        low[t] = seen[t] && low[t] < r ? low[t] : r;
        high[t] = seen[t] && high[t] > r ? high[t] : r;
        seen[t] = true;
    }
    const double apart = std::fmax(high[0] - low[0], high[1] - low[1]);
    const double jointLow = std::fmin(low[0], low[1]);
    const double jointHigh = std::fmax(high[0], high[1]);
    if (jointHigh - jointLow <= apart + kSpreadSlack) {
        // No ink spread to speak of: one offset from all edges.
        offset[0] = offset[1] = 0.5 * (jointLow + jointHigh);
        return jointHigh - jointLow;
    }
    for (int t = 0; t < 2; ++t) {
        offset[t] = 0.5 * (low[t] + high[t]);
    }
    return apart;
}

// A thresholded edge lies anywhere within a pixel of its grid line, evenly: the grid whose largest
// distance is the least pins pitch and offsets far closer than least squares, which matters where
// a module is little more than the pixel. The spread is convex in the pitch, so a ternary search
// about the least-squares pitch finds it.
void tighten(const std::vector<Edge>& edges, Grid& grid) {
    double lo = grid.pitch * (1.0 - kPitchDoubt);
    double hi = grid.pitch * (1.0 + kPitchDoubt);
    double offset[2];
    for (int i = 0; i < kTightenSteps; ++i) {
        const double a = lo + (hi - lo) / 3.0;
        const double b = hi - (hi - lo) / 3.0;
        if (spreadAt(edges, a, offset) <= spreadAt(edges, b, offset)) {
            hi = b;
        } else {
            lo = a;
        }
    }
    grid.pitch = 0.5 * (lo + hi);
    spreadAt(edges, grid.pitch, grid.offset);
}

// Numbers the edges on the grid, refitting it to them by least squares first unless `fitted`;
// false when a fit fails.
bool settle(std::vector<Edge>& edges, Grid& grid, bool fitted) {
    for (int round = 0; round < (fitted ? 1 : kFitRounds); ++round) {
        for (Edge& e : edges) {
            e.module = grid.moduleOf(e);
        }
        if (!fitted && round + 1 < kFitRounds && !refit(edges, grid)) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace {

// Of the grids, the one whose plain numbering reads the most columns (with doubtful edges resolved,
// a wrong grid reads nearly as many), of those the one whose edges lie nearest to it; the first
// that reads every column ends the search. `fitted` grids skip the least-squares rounds. The
// count of columns read, -1 when no grid settles.
int bestGrid(std::vector<Edge>& edges, std::vector<Grid>& grids, std::size_t fitted, int columns,
             Grid& best) {
    int bestValid = -1;
    double bestSpread = 0.0;
    std::array<std::int32_t, 8> widths{};
    for (std::size_t g = 0; g < grids.size() && bestValid < columns; ++g) {
        Grid& candidate = grids[g];
        if (!(candidate.pitch >= kMinPitch) || !settle(edges, candidate, g < fitted) ||
            !(candidate.pitch >= kMinPitch)) {
            continue;
        }
        int valid = 0;
        for (int k = 0; k < columns; ++k) {
            valid += columnWidths(edges, candidate, kColumnModules * (k + 1), false, widths) ? 1 : 0;
        }
        double offsets[2];
        const double spread = spreadAt(edges, candidate.pitch, offsets);
        if (valid > bestValid || (valid == bestValid && spread < bestSpread)) {
            bestValid = valid;
            bestSpread = spread;
            best = candidate;
        }
    }
    return bestValid;
}

}  // namespace

bool readGridLine(const RunList& runs, const double* bounds, int columns, int span, GridLine& line,
                  double pitchHint) {
    line = GridLine{};
    line.columns = columns;
    if (columns < 1 || columns > kMatrixColumns) {
        return false;
    }
    std::vector<Edge> edges = edgesOf(runs);
    Grid best;
    int valid = -1;
    if (span > 0 && pitchHint > 0.0) {
        // Lines of one symbol share their pitch: about the last line's first.
        std::vector<Grid> near = gridsFromSpan(edges, span, pitchHint, kHintSteps, kHintStep);
        valid = bestGrid(edges, near, near.size(), columns, best);
    }
    // The wider search where the last line's pitch reads less than half the columns.
    if (2 * valid < columns) {
        std::vector<Grid> grids =
            span > 0 ? gridsFromSpan(edges, span, 0.0, kPitchSteps, kPitchStep) : std::vector<Grid>{};
        const std::size_t fromSpan = grids.size();
        Grid grid;
        if (gridFromBounds(edges, bounds, columns + 2, grid)) {
            grids.push_back(grid);
        }
        Grid other;
        const int otherValid = bestGrid(edges, grids, fromSpan, columns, other);
        if (otherValid > valid) {
            valid = otherValid;
            best = other;
        }
    }
    if (valid < 0) {
        return false;
    }
    for (Edge& e : edges) {
        e.module = best.moduleOf(e);
    }
    for (int round = 0; round < kTightenRounds; ++round) {
        tighten(edges, best);
        for (Edge& e : edges) {
            e.module = best.moduleOf(e);
        }
    }
    // Grid line 0 is the start pattern's first bar, so column k begins 17 (k + 1) modules on.
    for (int k = 0; k < columns; ++k) {
        line.valid[k] = columnWidths(edges, best, kColumnModules * (k + 1), true, line.widths[k]);
    }
    line.pitch = best.pitch;
    return true;
}

}  // namespace plexore::pdf417
