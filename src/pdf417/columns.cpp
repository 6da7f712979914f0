// Column boundaries: straight lines voted from the codeword ends seen on a few scan lines that run
// from the start pattern's inner edge to the stop pattern's inner edge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf417/detection.h"
#include "pdf417/line_tools.h"

namespace plexore::pdf417 {

namespace {

PointD trailPoint(const EndCorner& c) {
    return makePointD(c.trailX, c.trailY);
}
PointD leadPoint(const EndCorner& c) {
    return makePointD(c.leadX, c.leadY);
}

// The point of `line` at the fraction (j + 0.5) / m between the major coordinates of a and b.
PointD spreadPoint(Line2D line, PointD a, PointD b, int j, int m) {
    const double lo = std::fmin(majorOf(line, a), majorOf(line, b));
    const double hi = std::fmax(majorOf(line, a), majorOf(line, b));
    return pointAtMajor(line, lo + (j + 0.5) * (hi - lo) / m);
}

// The pair of valid points whose line the most other valid points (truncated to whole pixels) lie
// close to; pairs with no more than a third of the lines' votes are discarded, and ties keep the
// pair met first. bestA stays -1 when no pair remains.
void votePointPair(const std::vector<PointD>& points, const std::vector<char>& valid, int m, double distance,
                   int& bestA, int& bestB) {
    int bestVotes = 0;
    for (int i = 0; i < m; ++i) {
        for (int j = i + 1; j < m && valid[i]; ++j) {
            if (!valid[j]) {
                continue;
            }
            // A pair wins with more votes than both a third of the lines and the best pair so far.
            // Each point not yet looked at adds at most one vote, so the count stops once the pair
            // cannot win any more: its outcome is the same.
            const int limit = std::max(m / 3, bestVotes);
            int votes = 2;
            int open = m - 2;  // points other than i and j not yet looked at
            if (votes + open <= limit) {
                continue;
            }
            const Line2D line = lineThroughPoints(points[i], points[j]);
            for (int o = 0; o < m && votes + open > limit; ++o) {
                if (o == i || o == j) {
                    continue;
                }
                --open;
                if (valid[o] && pointLineDistance(line, truncateToward0(points[o].x),
                                                  truncateToward0(points[o].y)) < distance) {
                    ++votes;
                }
            }
            if (votes > limit) {
                bestVotes = votes;
                bestA = i;
                bestB = j;
            }
        }
    }
}

// The column-search lines with their runs, and the boundaries voted so far.
class ColumnSearch {
  public:
    ColumnSearch(const ScanImage& padded, const PatternEdges& edges, const BorderLines& lines, int m,
                 double voteDistance);
    Pdf417Status vote(ColumnLayout& layout);

  private:
    bool boundaryPoint(int j, int k, PointD& point) const;

    const BorderLines& lines_;
    int m_;
    double voteDistance_;
    std::vector<RunList> columnRuns_;
    std::vector<Line2D> columnScanLines_;
    std::vector<PointD> columnStarts_, columnEnds_;
    std::vector<Line2D> boundaryLines_;
};

}  // namespace

Pdf417Status findColumnBoundaries(const ScanImage& padded, const PatternEdges& edges,
                                  const BorderLines& lines, int linesPerColumn, ColumnLayout& layout,
                                  double voteDistance) {
    layout = ColumnLayout{};
    ColumnSearch search(padded, edges, lines, linesPerColumn, voteDistance);
    return search.vote(layout);
}

ColumnSearch::ColumnSearch(const ScanImage& padded, const PatternEdges& edges, const BorderLines& lines,
                           int m, double voteDistance)
    : lines_(lines),
      m_(m),
      voteDistance_(voteDistance),
      columnRuns_(m),
      columnScanLines_(m),
      columnStarts_(m),
      columnEnds_(m) {
    const PointD a = trailPoint(edges[0]);
    const PointD b = trailPoint(edges[1]);
    const PointD a2 = leadPoint(edges[2]);
    const PointD b2 = leadPoint(edges[3]);
    for (int j = 0; j < m; ++j) {
        columnStarts_[j] = spreadPoint(lines.start, a, b, j, m);
        columnEnds_[j] = spreadPoint(lines.stop, a2, b2, j, m);
        columnScanLines_[j] = lineThroughPoints(columnStarts_[j], columnEnds_[j]);
        scanAlongLine(padded, columnRuns_[j], columnStarts_[j].x, columnStarts_[j].y, columnEnds_[j].x,
                      columnEnds_[j].y, columnScanLines_[j]);
    }
}

Pdf417Status ColumnSearch::vote(ColumnLayout& layout) {
    const int m = m_;
    std::vector<PointD> points(m);
    std::vector<char> valid(m);
    for (int k = 0;; ++k) {
        for (int j = 0; j < m; ++j) {
            if (k >= 1 && columnRuns_[j].runCount == 0) {
                return Pdf417Status::EmptyColumnScan;
            }
            valid[j] = boundaryPoint(j, k, points[j]) ? 1 : 0;
        }
        int bestA = -1;
        int bestB = -1;
        votePointPair(points, valid, m, voteDistance_, bestA, bestB);
        if (bestA < 0) {
            layout.boundaryCount = k;
            return Pdf417Status::Ok;
        }
        if (k >= kMaxBoundaries) {
            // One boundary more than 30 data columns need: no symbol this decoder reads.
            return Pdf417Status::DataColumnsOutOfRange;
        }
        const Line2D boundary = lineThroughPoints(points[bestA], points[bestB]);
        PointD top;
        PointD bottom;
        if (intersectLines(boundary, lines_.endA, top.x, top.y) != Intersection::Found ||
            intersectLines(boundary, lines_.endB, bottom.x, bottom.y) != Intersection::Found ||
            !isFinitePoint(top) || !isFinitePoint(bottom)) {
            // A boundary that cannot be closed at the symbol's ends is no column edge to walk by.
            layout.boundaryCount = k;
            return Pdf417Status::Ok;
        }
        boundaryLines_.push_back(boundary);
        layout.top[k] = top;
        layout.bottom[k] = bottom;
    }
}

// Where the codeword of column k ends on column-search line j: the last pixel of the 8 runs (9 when
// the line meets the previous codeword's last space first) that follow the previous boundary.
bool ColumnSearch::boundaryPoint(int j, int k, PointD& point) const {
    const RunList& runs = columnRuns_[j];
    const Line2D scan = columnScanLines_[j];
    const PointD p = columnStarts_[j];
    const double pMajor = majorOf(scan, p);
    int first = 0;
    int before = 0;  // pixels of the walk before run `first`
    if (k >= 1) {
        PointD cross;
        if (intersectLines(scan, boundaryLines_[k - 1], cross.x, cross.y) != Intersection::Found) {
            return false;
        }
        const std::int32_t o = roundNearest(std::fabs(majorOf(scan, cross) - pMajor));
        int cumulative = 0;
        first = -1;
        for (int r = 0; r < runs.runCount; ++r) {
            if (cumulative + runs.runWidth[r] > o + 1) {
                first = r;
                before = cumulative;
                break;
            }
            cumulative += runs.runWidth[r];
        }
        if (first < 0) {
            return false;
        }
    }
    if (first >= runs.runCount) {
        return false;
    }
    const bool dark = runs.runDark[first] != 0;
    const int span = dark ? 8 : 9;
    const int needed = dark ? 12 : 13;  // the stop pattern ends the search after the last column
    if (first + needed > runs.runCount) {
        return false;
    }
    int distance = before - 2;
    for (int r = first; r < first + span; ++r) {
        distance += runs.runWidth[r];
    }
    const double qMajor = majorOf(scan, columnEnds_[j]);
    point = pointAtMajor(scan, pMajor + (qMajor >= pMajor ? distance : -distance));
    return true;
}

}  // namespace plexore::pdf417
