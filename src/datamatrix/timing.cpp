#include "datamatrix/timing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "datamatrix/symbol_sizes.h"

namespace plexore::datamatrix {

namespace {

constexpr int kTimingSteps = 80;   // candidates on either side of the base line
constexpr int kMinTimingRuns = 6;  // a timing candidate needs more regular runs than this
constexpr double kMaxRunVariance = 100.0;
constexpr double kMinRunCover = 0.6;    // of the walk, covered by the scored runs
constexpr double kRunCountPower = 1.7;  // more runs weigh more than a little more spread
constexpr int kMaxModules = 144;
constexpr double kQuarterTurn = std::numbers::pi / 4;
// The far ends lie one pixel outside the symbol; pulled in by more than this, the pivot of a large
// symbol with small modules would leave the timing column for the data column beside it.
constexpr double kMaxPullIn = 2.0;
// Fine turns tried about the searched line, in fractions of one search step, either way.
constexpr int kRefineSubsteps = 4;
constexpr int kRefineSteps = 6;
// Of the fine turns, only those whose runs cover nearly the longest stretch compete on spread.
constexpr double kRefineCover = 0.9;

double distance(PointD a, PointD b) {
    return pointDistance(a.x, a.y, b.x, b.y);
}

bool isMark(const ScanImage& picture, PointI p, std::uint8_t a, std::uint8_t b) {
    if (p.x < 0 || p.y < 0 || p.x >= picture.width || p.y >= picture.height) {
        return false;
    }
    const std::uint8_t value = picture.data[static_cast<std::size_t>(p.y) * picture.stride + p.x];
    return value == a || value == b;
}

// The end of a walk of length r along `line` from the pivot toward the target's side, measured in
// the line's stepping coordinate.
PointD walkEnd(const Line2D& line, PointD pivot, PointD target, double r) {
    const double step = r / std::sqrt(1.0 + line.slope * line.slope);
    if (line.orientation == 1) {
        const double x = target.x > pivot.x ? pivot.x + step : pivot.x - step;
        return PointD{x, line.slope * x + line.intercept};
    }
    const double y = target.y > pivot.y ? pivot.y + step : pivot.y - step;
    return PointD{line.slope * y + line.intercept, y};
}

double candidateAngle(int i, int n, double u) {
    if (i < n) {
        return u - u * i / n;
    }
    if (i == n) {
        return 0.0;
    }
    return -u * (i - n) / n;
}

// Spread of the runs of the latest trace between the first dark run and the last run (both ends are
// cut by the walk's limits, so neither is a whole module).
struct RunSpread {
    int runs = 0;  // 0 when too few runs were crossed
    double variance = 0.0;
    long long covered = 0;  // pixels in the scored runs
};

RunSpread measureRunSpread(const RunTable& table) {
    RunSpread spread;
    const int count = table.count;
    const int lightFirst = count > 0 && table.colours[1] == 0 ? 1 : 0;
    if (count <= kMinTimingRuns + lightFirst) {
        return spread;
    }
    const int first = 1 + lightFirst;
    spread.runs = count - 1 - lightFirst;
    const double mean = meanOf(spread.runs, &table.lengths[first]);
    spread.variance = varianceOf(spread.runs, &table.lengths[first], mean);
    for (int i = first; i < first + spread.runs; ++i) {
        spread.covered += table.lengths[i];
    }
    return spread;
}

// Refines a searched timing edge by fine turns about the pivot. The coarse search steps a 1/80 of a
// quarter turn and prefers lines that cross more runs, which on a long edge of small modules can
// settle one step off, drifting into the data column beside the timing edge. Of the fine turns whose
// runs cover nearly the longest stretch, the one with the most even runs wins (the nearest to the
// searched line among equals): a line that drifts inward merges runs, one that drifts outward
// leaves the symbol early.
Line2D refineTimingEdge(RunTable& runs, const ScanImage& picture, const Line2D& searched, PointD pivot,
                        PointD target, double searchStep) {
    const double reach = distance(pivot, target);
    constexpr int kCount = 2 * kRefineSteps * kRefineSubsteps + 1;
    RunSpread spreads[kCount];
    Line2D lines[kCount];
    long long longest = 0;
    const double searchedAngle = lineAngleOf(searched);
    for (int j = 0; j < kCount; ++j) {
        const int offset = j - kRefineSteps * kRefineSubsteps;
        lines[j] = offset == 0
                       ? searched
                       : rotatedFromAngle(searchedAngle, searchStep * offset / kRefineSubsteps, pivot);
        const PointD end = walkEnd(lines[j], pivot, target, reach);
        traceRuns(runs, picture, pivot.x, pivot.y, end.x, end.y, lines[j]);
        spreads[j] = measureRunSpread(runs);
        if (spreads[j].runs > 0) {
            longest = std::max(longest, spreads[j].covered);
        }
    }
    int best = -1;
    for (int j = 0; j < kCount; ++j) {
        const RunSpread& s = spreads[j];
        if (s.runs == 0 || static_cast<double>(s.covered) < kRefineCover * static_cast<double>(longest) ||
            !(static_cast<double>(s.covered) > kMinRunCover * reach)) {
            continue;
        }
        const int offset = std::abs(j - kRefineSteps * kRefineSubsteps);
        const int bestOffset = best < 0 ? 0 : std::abs(best - kRefineSteps * kRefineSubsteps);
        if (best < 0 || s.variance < spreads[best].variance ||
            (s.variance == spreads[best].variance && offset < bestOffset)) {
            best = j;
        }
    }
    return best < 0 ? searched : lines[best];
}

PointD pullIn(PointD end, PointD corner, const Line2D& edge) {
    const double step = std::min(std::trunc(0.01 * distance(corner, end) + 1.0), kMaxPullIn);
    return stepTowardAlongLine(end, corner, edge, step);
}

// Unit direction of the line, pointing toward the target's side of the pivot.
PointD directionToward(const Line2D& line, PointD pivot, PointD target) {
    PointD d = line.orientation == 1 ? PointD{1.0, line.slope} : PointD{line.slope, 1.0};
    const double norm = std::sqrt(d.x * d.x + d.y * d.y);
    const double sense = d.x * (target.x - pivot.x) + d.y * (target.y - pivot.y) < 0 ? -1.0 : 1.0;
    return PointD{sense * d.x / norm, sense * d.y / norm};
}

// The search starts from the quarter turn that leads away from the corner of the L, outside the
// symbol, so that the first acceptable candidate lies near the timing edge itself.
double halfRangeOutward(const Line2D& base, PointD pivot, PointD target, PointD corner) {
    const PointD minus = directionToward(rotatedLineThrough(base, -kQuarterTurn, pivot), pivot, target);
    const PointD plus = directionToward(rotatedLineThrough(base, kQuarterTurn, pivot), pivot, target);
    const PointD away{pivot.x - corner.x, pivot.y - corner.y};
    return plus.x * away.x + plus.y * away.y > minus.x * away.x + minus.y * away.y ? kQuarterTurn
                                                                                   : -kQuarterTurn;
}

bool turnsForward(PointD first, PointD far, PointD second, PointD corner) {
    const PointI quad[4] = {roundPoint(first), roundPoint(far), roundPoint(second), roundPoint(corner)};
    return checkPolygonTurns(quad, 4, 2);
}

// Modules along one timing edge and the model of its run lengths; 0 when too few runs to fit one.
int countTimingModules(RunTable& runs, const ScanImage& picture, PointD from, PointD to, const Line2D& line,
                       Line2D& model) {
    const int modules = countRunsAlong(runs, picture, from.x, from.y, to.x, to.y, line, 1) + 1;
    if (modules > kMaxModules) {
        return modules;
    }
    if (modules - 1 < 2) {
        return 0;  // a fit needs two runs, and no symbol is that small anyway
    }
    model = fitSampleLine(&runs.lengths[firstDarkRun(runs, 1)], modules - 1);
    return modules;
}

}  // namespace

bool isWithinReach(PointD p, const ScanImage& picture) noexcept {
    const double reach = 4.0 * (static_cast<double>(picture.width) + picture.height) + 16.0;
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= reach && std::fabs(p.y) <= reach;
}

PointD findFirstMarkAlong(ScanImage picture, Line2D line, PointD start, PointD target, std::uint8_t a,
                          std::uint8_t b) noexcept {
    const PointD none{-1.0, -1.0};
    if (picture.format != 1 || picture.data == nullptr) {
        return none;
    }
    const bool stepsInX = line.orientation == 1;
    const double from = stepsInX ? start.x : start.y;
    const double to = stepsInX ? target.x : target.y;
    const double size = stepsInX ? picture.width : picture.height;
    if (!std::isfinite(from) || !std::isfinite(to)) {
        return none;
    }
    const double sign = to > from ? 1.0 : -1.0;
    // Steps whose stepping coordinate cannot round into the picture are skipped without a look; the
    // walk visits the same pixels, only in bounded time.
    const double before = sign > 0 ? -2.0 - from : from - size - 1.0;
    const double beyond = sign > 0 ? size + 1.0 - from : from + 2.0;
    const double firstStep = std::max(1.0, std::floor(before));
    const double lastStep = std::min(std::fabs(to - from) + 1.0, std::ceil(beyond));
    for (double k = firstStep; k <= lastStep; k += 1.0) {
        const double s = from + sign * k;
        if (sign > 0 ? s > to : s < to) {
            break;
        }
        const double other = line.slope * s + line.intercept;
        const PointD position = stepsInX ? PointD{s, other} : PointD{other, s};
        if (!std::isfinite(other)) {
            return none;
        }
        if (isMark(picture, roundPoint(position), a, b)) {
            return position;
        }
    }
    return none;
}

Line2D searchTimingEdge(RunTable& runs, ScanImage picture, Line2D base, PointD pivot, PointD target,
                        double halfRange, int steps) noexcept {
    const double reach = distance(pivot, target);
    if (steps < 1 || !std::isfinite(reach)) {
        return base;
    }
    const int patience = steps / 3;
    Line2D best = base;
    int bestRuns = 1;
    double bestValue = 0.0;
    int sinceFirst = 0;  // 0 until an acceptable candidate is met, then counts the candidates since
    const double baseAngle = lineAngleOf(base);
    for (int i = 0; i <= 2 * steps; ++i) {
        const Line2D candidate =
            i == steps ? base : rotatedFromAngle(baseAngle, candidateAngle(i, steps, halfRange), pivot);
        // Out of patience: stop before tracing a candidate that would not be scored.
        if (sinceFirst > 0 && ++sinceFirst >= patience) {
            break;
        }
        const PointD end = walkEnd(candidate, pivot, target, reach);
        traceRuns(runs, picture, pivot.x, pivot.y, end.x, end.y, candidate);
        const RunSpread spread = measureRunSpread(runs);
        if (spread.runs == 0 || !(spread.variance < kMaxRunVariance) ||
            !(static_cast<double>(spread.covered) > kMinRunCover * reach)) {
            continue;
        }
        // Candidates late in the search pay a growing penalty, so a good line found early is kept.
        const int penalty = std::max(0, sinceFirst - patience / 10 - 1);
        const double score = std::sqrt(spread.variance + penalty) / std::pow(spread.runs, kRunCountPower);
        const double bestScore = std::sqrt(bestValue) / std::pow(bestRuns, kRunCountPower);
        if (sinceFirst < 3 || score < bestScore) {
            best = candidate;
            bestRuns = spread.runs;
            bestValue = spread.variance + penalty;
        }
        if (sinceFirst >= patience) {
            break;
        }
        if (sinceFirst == 0) {
            sinceFirst = 1;
        }
    }
    return best;
}

DmStatus locateTimingEdges(RunTable& runs, ScanImage picture, const FinderL& finder,
                           TimingEdges& out) noexcept {
    TimingEdges e;
    e.edgeA = finder.edgeA;
    e.edgeB = finder.edgeB;
    e.corner = finder.corner;
    e.pulledA = pullIn(finder.farEndA, finder.corner, finder.edgeA);
    e.pulledB = pullIn(finder.farEndB, finder.corner, finder.edgeB);
    if (!isWithinReach(e.corner, picture) || !isWithinReach(e.pulledA, picture) ||
        !isWithinReach(e.pulledB, picture)) {
        return DmStatus::WrongTurn;
    }
    // The parallelogram on the L gives the first estimate of the far corner.
    const Line2D throughA = parallelThrough(e.edgeB, e.pulledA);
    const Line2D throughB = parallelThrough(e.edgeA, e.pulledB);
    PointD estimate;
    if (intersectLines(throughA, throughB, estimate.x, estimate.y) != Intersection::Found ||
        !isWithinReach(estimate, picture)) {
        return DmStatus::WrongTurn;
    }
    const double step = kQuarterTurn / kTimingSteps;
    e.timingA = refineTimingEdge(
        runs, picture,
        searchTimingEdge(runs, picture, throughA, e.pulledA, estimate,
                         halfRangeOutward(throughA, e.pulledA, estimate, e.corner), kTimingSteps),
        e.pulledA, estimate, step);
    e.timingB = refineTimingEdge(
        runs, picture,
        searchTimingEdge(runs, picture, throughB, e.pulledB, estimate,
                         halfRangeOutward(throughB, e.pulledB, estimate, e.corner), kTimingSteps),
        e.pulledB, estimate, step);
    if (intersectLines(e.timingA, e.timingB, e.farCorner.x, e.farCorner.y) != Intersection::Found ||
        !isWithinReach(e.farCorner, picture)) {
        return DmStatus::WrongTurn;
    }
    if (!turnsForward(e.pulledA, e.farCorner, e.pulledB, e.corner)) {
        std::swap(e.edgeA, e.edgeB);
        std::swap(e.pulledA, e.pulledB);
        std::swap(e.timingA, e.timingB);
        if (!turnsForward(e.pulledA, e.farCorner, e.pulledB, e.corner)) {
            return DmStatus::WrongTurn;
        }
    }
    out = e;
    return DmStatus::Ok;
}

DmStatus parallelTimingEdges(const TimingEdges& searched, const ScanImage& picture,
                             TimingEdges& out) noexcept {
    TimingEdges e = searched;
    e.timingA = parallelThrough(searched.edgeB, searched.pulledA);
    e.timingB = parallelThrough(searched.edgeA, searched.pulledB);
    if (intersectLines(e.timingA, e.timingB, e.farCorner.x, e.farCorner.y) != Intersection::Found ||
        !isWithinReach(e.farCorner, picture)) {
        return DmStatus::WrongTurn;
    }
    out = e;
    return DmStatus::Ok;
}

DmStatus countModules(RunTable& runs, ScanImage picture, const TimingEdges& edges,
                      const DecoderOptions& options, ModuleCounts& out) noexcept {
    ModuleCounts counts;
    // Columns along the timing row through Y', rows along the timing column through X'; each model is
    // fitted before the next trace overwrites the run table.
    counts.columns =
        countTimingModules(runs, picture, edges.pulledB, edges.farCorner, edges.timingB, counts.columnModel);
    if (counts.columns > kMaxModules || counts.columns == 0) {
        return DmStatus::NotASymbolSize;
    }
    counts.rows =
        countTimingModules(runs, picture, edges.pulledA, edges.farCorner, edges.timingA, counts.rowModel);
    if (counts.rows > kMaxModules || counts.rows == 0) {
        return DmStatus::NotASymbolSize;
    }
    // A mirrored rectangle locates with its rows and columns swapped (see mirroredDetection): with the
    // extended reach a size that way round counts too, for the mirrored decoding.
    if (findSymbolSize(counts.columns, counts.rows, options.extendedReach) == nullptr &&
        (!options.extendedReach || findSymbolSize(counts.rows, counts.columns, true) == nullptr)) {
        return DmStatus::NotASymbolSize;
    }
    out = counts;
    return DmStatus::Ok;
}

}  // namespace plexore::datamatrix
