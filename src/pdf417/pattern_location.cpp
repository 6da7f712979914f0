// Finding the start and stop patterns: horizontal scans for hits, a line pair voted through the
// hits of each pattern, and the patterns followed along those lines to both ends of the symbol.
#include <cmath>
#include <vector>

#include "pdf417/detection.h"
#include "pdf417/line_tools.h"
#include "pdf417/patterns.h"

namespace plexore::pdf417 {

namespace {

constexpr double kEdgeVoteDistance = 3.5;
constexpr int kMaxHits = 100;
constexpr int kMaxConsecutiveMisses = 10;  // gaps of up to 9 lines are bridged

PointD toPointD(PointI p) {
    return makePointD(p.x, p.y);
}

double distanceBetween(PointI a, PointI b) {
    return pointDistance(a.x, a.y, b.x, b.y);
}

// A start or stop pattern crossed by a horizontal scan line.
struct PatternHit {
    PatternKind kind = PatternKind::Start;
    std::int32_t leadX = 0;   // first pixel of the first bar
    std::int32_t leadY = 0;   // the scan row
    std::int32_t trailX = 0;  // last pixel of the last element
    std::int32_t trailY = 0;  // the scan row
};

// The accepted pair of hits of one pattern kind and its extremes along the edges.
struct EdgeFit {
    PointI e1, r1;  // lead and trail point at the earlier-found extreme (end B side)
    PointI e2, r2;  // lead and trail point at the later-found extreme (end A side)
};

// The working state of one location: the picture, the run list it scans into and the hits.
class PatternLocator {
  public:
    PatternLocator(const ScanImage& padded, RunList& runs, bool compactAllowed)
        : padded_(padded), runs_(runs), compactAllowed_(compactAllowed) {}
    Pdf417Status locate(int scanStep, PatternEdges& edges, SymbolEnd& end);

  private:
    void collectHits(int scanStep);
    void collectRowHits(int y);
    int hitCount(PatternKind kind) const;
    bool fitEdges(PatternKind kind, EdgeFit& fit, int* votes = nullptr) const;
    int votePair(const PatternHit& p, const PatternHit& q, PatternKind kind, EdgeFit& fit) const;
    void followEdges(const EdgeFit& fit, PatternKind kind, int scanStep, EndCorner& endA, EndCorner& endB);
    void followEnd(Line2D lead, Line2D trail, PointI from, PointI fromTrail, int direction, PatternKind kind,
                   int scanStep, EndCorner& corner);
    bool insidePicture(PointD p) const;
    Pdf417Status locateCompactEnd(const EdgeFit& startFit, int scanStep, PatternEdges& edges, SymbolEnd& end);
    void collectCompactEnd(int i, int leadX, int trailX, int y);
    const std::vector<PatternHit>& hitsOf(PatternKind kind) const {
        return kind == PatternKind::CompactEnd         ? endBars_
               : kind == PatternKind::CompactOpenEnd   ? openEnds_
               : kind == PatternKind::CompactWalkedEnd ? walkedEnds_
                                                       : hits_;
    }
    bool projectOpenEnds(const EdgeFit& endFit, PatternEdges& edges) const;

    const ScanImage& padded_;
    RunList& runs_;
    bool compactAllowed_;
    std::vector<PatternHit> hits_;
    std::vector<PatternHit> endBars_;   // compact end bars, kept apart so the classic hits stay as they are
    std::vector<PatternHit> openEnds_;  // whole codewords up to the picture's edge
    // End bars after whole codewords with little light after them: the last resort, as a codeword
    // that reads as none can also pass for one.
    std::vector<PatternHit> walkedEnds_;
};

bool containsDarkRun(const RunList& runs) {
    for (int i = 0; i < runs.runCount; ++i) {
        if (runs.runDark[i] != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

Pdf417Status locatePatternEdges(const ScanImage& padded, RunList& runs, int scanStep, int linesPerColumn,
                                PatternEdges& edges, bool extended, SymbolEnd* end) {
    edges.fill(EndCorner{});
    SymbolEnd found = SymbolEnd::StopPattern;
    if (end != nullptr) {
        *end = found;
    }
    if (scanStep < 1 || scanStep > padded.height / 2 || scanStep > padded.width / 2 || linesPerColumn < 1 ||
        linesPerColumn > 50) {
        return Pdf417Status::BadScanParameters;
    }
    PatternLocator locator(padded, runs, extended);
    const Pdf417Status status = locator.locate(scanStep, edges, found);
    if (end != nullptr) {
        *end = found;
    }
    return status;
}

Pdf417Status PatternLocator::locate(int scanStep, PatternEdges& edges, SymbolEnd& end) {
    collectHits(scanStep);
    end = SymbolEnd::StopPattern;
    const bool enoughStarts = hitCount(PatternKind::Start) >= 2;
    if (!enoughStarts || hitCount(PatternKind::Stop) < 2) {
        EdgeFit startFit;
        if (compactAllowed_ && enoughStarts && fitEdges(PatternKind::Start, startFit)) {
            return locateCompactEnd(startFit, scanStep, edges, end);
        }
        return Pdf417Status::TooFewPatternHits;
    }
    EdgeFit startFit;
    if (!fitEdges(PatternKind::Start, startFit)) {
        return Pdf417Status::NoStartEdges;
    }
    EdgeFit stopFit;
    if (!fitEdges(PatternKind::Stop, stopFit)) {
        if (compactAllowed_) {
            return locateCompactEnd(startFit, scanStep, edges, end);
        }
        return Pdf417Status::NoStopEdges;
    }
    followEdges(startFit, PatternKind::Start, scanStep, edges[0], edges[1]);
    followEdges(stopFit, PatternKind::Stop, scanStep, edges[2], edges[3]);
    for (int i = 0; i < 4; ++i) {
        const EndCorner& c = edges[i];
        if (c.leadX == -1 || c.leadY == -1 || c.trailX == -1 || c.trailY == -1) {
            return i < 2 ? Pdf417Status::NoStartEdges : Pdf417Status::NoStopEdges;
        }
    }
    return Pdf417Status::Ok;
}

void PatternLocator::collectHits(int scanStep) {
    for (int y = scanStep / 2; y < padded_.height; y += scanStep) {
        collectRowHits(y);
    }
}

void PatternLocator::collectRowHits(int y) {
    collectRowRuns(padded_, runs_, y);
    // Start hits of the row first, then its stop hits; once the list is full later hits are dropped.
    for (PatternKind kind : {PatternKind::Start, PatternKind::Stop}) {
        const int length = kind == PatternKind::Start ? 8 : 9;
        int leadX = 0;
        for (int i = 0; i < runs_.runCount - (length - 1); leadX += runs_.runWidth[i], ++i) {
            if (runs_.runDark[i] == 0) {
                continue;
            }
            int trailX = 0;
            const bool match = kind == PatternKind::Start
                                   ? isStartPattern(runs_, i, kScanTolerance, leadX, &trailX)
                                   : isStopPattern(runs_, i, kScanTolerance, leadX, &trailX);
            if (match && static_cast<int>(hits_.size()) < kMaxHits) {
                hits_.push_back({kind, leadX, y, trailX, y});
            }
            if (match && compactAllowed_ && kind == PatternKind::Start) {
                collectCompactEnd(i + 8, leadX, trailX, y);
            }
        }
    }
}

int PatternLocator::hitCount(PatternKind kind) const {
    int count = 0;
    for (const PatternHit& h : hitsOf(kind)) {
        count += h.kind == kind ? 1 : 0;
    }
    return count;
}

// Votes for the edge lines through p and q: every other hit of the kind close to both lines
// counts, and widens the extremes when it lies beyond them.
int PatternLocator::votePair(const PatternHit& p, const PatternHit& q, PatternKind kind, EdgeFit& fit) const {
    const Line2D lead = lineThroughPoints(makePointD(p.leadX, p.leadY), makePointD(q.leadX, q.leadY));
    const Line2D trail = lineThroughPoints(makePointD(p.trailX, p.trailY), makePointD(q.trailX, q.trailY));
    fit.e1 = {p.leadX, p.leadY};
    fit.r1 = {p.trailX, p.trailY};
    fit.e2 = {q.leadX, q.leadY};
    fit.r2 = {q.trailX, q.trailY};
    double span = distanceBetween(fit.e1, fit.e2);
    int votes = 2;
    for (const PatternHit& s : hitsOf(kind)) {
        if (s.kind != kind || &s == &p || &s == &q) {
            continue;
        }
        if (!(pointLineDistance(lead, s.leadX, s.leadY) < kEdgeVoteDistance &&
              pointLineDistance(trail, s.trailX, s.trailY) < kEdgeVoteDistance)) {
            continue;
        }
        ++votes;
        const PointI sLead{s.leadX, s.leadY};
        const double d1 = distanceBetween(sLead, fit.e1);
        const double d2 = distanceBetween(sLead, fit.e2);
        if (d2 > span && d1 < d2) {
            fit.e1 = sLead;
            fit.r1 = {s.trailX, s.trailY};
            span = d2;
        } else if (d1 > span && d2 < d1) {
            fit.e2 = sLead;
            fit.r2 = {s.trailX, s.trailY};
            span = d1;
        }
    }
    return votes;
}

// The first pair, in list order, that more than half the hits of the kind vote for.
bool PatternLocator::fitEdges(PatternKind kind, EdgeFit& fit, int* votes) const {
    const int needed = hitCount(kind) / 2;
    const std::vector<PatternHit>& hits = hitsOf(kind);
    for (std::size_t a = 0; a < hits.size(); ++a) {
        if (hits[a].kind != kind) {
            continue;
        }
        for (std::size_t b = a + 1; b < hits.size(); ++b) {
            if (hits[b].kind != kind) {
                continue;
            }
            const int got = votePair(hits[a], hits[b], kind, fit);
            if (got > needed) {
                if (votes != nullptr) {
                    *votes = got;
                }
                return true;
            }
        }
    }
    return false;
}

void PatternLocator::followEdges(const EdgeFit& fit, PatternKind kind, int scanStep, EndCorner& endA,
                                 EndCorner& endB) {
    const Line2D lead = lineThroughPoints(toPointD(fit.e1), toPointD(fit.e2));
    const Line2D trail = lineThroughPoints(toPointD(fit.r1), toPointD(fit.r2));
    const double major1 = majorOf(lead, toPointD(fit.e1));
    const double major2 = majorOf(lead, toPointD(fit.e2));
    // End A lies beyond E2 as seen from E1, end B beyond E1 as seen from E2.
    followEnd(lead, trail, fit.e2, fit.r2, major1 >= major2 ? -1 : 1, kind, scanStep, endA);
    followEnd(lead, trail, fit.e1, fit.r1, major2 >= major1 ? -1 : 1, kind, scanStep, endB);
}

bool PatternLocator::insidePicture(PointD p) const {
    return p.x >= 1 && p.x <= padded_.width - 2 && p.y >= 1 && p.y <= padded_.height - 2;
}

// Steps one pixel at a time along the leading edge, scanning across the pattern on each step, and
// keeps the last place where the pattern was still seen.
void PatternLocator::followEnd(Line2D lead, Line2D trail, PointI from, PointI fromTrail, int direction,
                               PatternKind kind, int scanStep, EndCorner& corner) {
    corner = {from.x, from.y, fromTrail.x, fromTrail.y};
    const double origin = majorOf(lead, makePointD(from.x, from.y));
    int misses = 0;
    // The hits fill their list from one end of a tall symbol: with the extended reach the edge is
    // followed to its end however far it lies (the misses still stop it), not 20 scan steps only.
    const int reach = compactAllowed_ ? padded_.width + padded_.height : 20 * scanStep - 1;
    for (int k = 1; k <= reach; ++k) {
        const double c = origin + direction * k;
        const PointD p = pointAtMajor(lead, c);
        const Line2D across = perpendicularAt(lead, c);
        PointD q;
        // A perpendicular parallel to the trailing line has no trailing point: a miss.
        const bool hasQ = intersectLines(across, trail, q.x, q.y) == Intersection::Found && isFinitePoint(q);
        if (!insidePicture(p) || (hasQ && !insidePicture(q))) {
            return;
        }
        bool present = false;
        if (hasQ) {
            scanAlongLine(padded_, runs_, p.x, p.y, q.x, q.y, across);
            present = kind == PatternKind::CompactEnd || kind == PatternKind::CompactWalkedEnd
                          ? containsDarkRun(runs_)
                          : containsPattern(runs_, kind, kFollowTolerance);
        }
        if (present) {
            corner = {roundNearest(p.x), roundNearest(p.y), roundNearest(q.x), roundNearest(q.y)};
            misses = 0;
        } else if (++misses >= kMaxConsecutiveMisses) {
            return;
        }
    }
}

void PatternLocator::collectCompactEnd(int i, int leadX, int trailX, int y) {
    const double module = (trailX - leadX + 1) / 17.0;
    int barX = 0;
    const int bar = findCompactEnd(runs_, i, trailX + 1, module, barX);
    int walkedX = 0;
    const int walked = bar >= 0 ? -1 : findCompactEndAfterCodewords(runs_, i, trailX + 1, module, walkedX);
    if (walked >= 0 && static_cast<int>(walkedEnds_.size()) < kMaxHits) {
        walkedEnds_.push_back(
            {PatternKind::CompactWalkedEnd, walkedX, y, walkedX + runs_.runWidth[walked] - 1, y});
    }
    if (bar >= 0 && static_cast<int>(endBars_.size()) < kMaxHits) {
        endBars_.push_back({PatternKind::CompactEnd, barX, y, barX + runs_.runWidth[bar] - 1, y});
    }
    const int end = bar >= 0 ? -1 : findCompactOpenEnd(runs_, i, trailX + 1, module);
    if (end >= 0 && static_cast<int>(openEnds_.size()) < kMaxHits) {
        openEnds_.push_back({PatternKind::CompactOpenEnd, end, y, end, y});
    }
}

// No stop pattern: the end bars found after the start hits take its place, or else the ends of
// whole codewords at the picture's edge, or else the end bars found by walking whole codewords.
Pdf417Status PatternLocator::locateCompactEnd(const EdgeFit& startFit, int scanStep, PatternEdges& edges,
                                              SymbolEnd& end) {
    const auto fits = [&](PatternKind kind, EdgeFit& fit, int& votes) {
        return hitCount(kind) >= 2 && fitEdges(kind, fit, &votes);
    };
    EdgeFit endFit;
    int barVotes = 0;
    bool bars = fits(PatternKind::CompactEnd, endFit, barVotes);
    EdgeFit walkedFit;
    int walkedVotes = 0;
    const bool walked = fits(PatternKind::CompactWalkedEnd, walkedFit, walkedVotes);
    PatternKind barKind = PatternKind::CompactEnd;
    if (walked && walkedVotes > barVotes && bars) {
        // More rows end in whole codewords and a bar on the walked line than before a wide space
        // on the other: the wide spaces were clutter's.
        bars = false;
    }
    int openVotes = 0;
    const bool open = !bars && fits(PatternKind::CompactOpenEnd, endFit, openVotes);
    if (!bars && !open && walked) {
        barKind = PatternKind::CompactWalkedEnd;
        endFit = walkedFit;
        bars = true;
    }
    if (!bars && !open) {
        return Pdf417Status::NoStopEdges;
    }
    end = bars ? SymbolEnd::EndBar : SymbolEnd::Cut;
    followEdges(startFit, PatternKind::Start, scanStep, edges[0], edges[1]);
    if (bars) {
        followEdges(endFit, barKind, scanStep, edges[2], edges[3]);
    } else if (!projectOpenEnds(endFit, edges)) {
        return Pdf417Status::NoStopEdges;
    }
    for (int i = 0; i < 4; ++i) {
        const EndCorner& c = edges[i];
        if (c.leadX == -1 || c.leadY == -1 || c.trailX == -1 || c.trailY == -1) {
            return i < 2 ? Pdf417Status::NoStartEdges : Pdf417Status::NoStopEdges;
        }
    }
    return Pdf417Status::Ok;
}

// Without a bar there is nothing to follow: the end line's ends are where the perpendiculars to the
// start pattern's trailing edge at ends A and B meet it.
bool PatternLocator::projectOpenEnds(const EdgeFit& endFit, PatternEdges& edges) const {
    if (edges[0].trailX == -1 || edges[1].trailX == -1 ||
        (edges[0].trailX == edges[1].trailX && edges[0].trailY == edges[1].trailY)) {
        return false;
    }
    const Line2D trail = lineThroughPoints(makePointD(edges[0].trailX, edges[0].trailY),
                                           makePointD(edges[1].trailX, edges[1].trailY));
    const Line2D end = lineThroughPoints(toPointD(endFit.e1), toPointD(endFit.e2));
    for (int k = 0; k < 2; ++k) {
        const Line2D across =
            perpendicularAt(trail, majorOf(trail, makePointD(edges[k].trailX, edges[k].trailY)));
        PointD p;
        if (intersectLines(across, end, p.x, p.y) != Intersection::Found || !isFinitePoint(p) ||
            !insidePicture(p)) {
            return false;
        }
        edges[2 + k] = {roundNearest(p.x), roundNearest(p.y), roundNearest(p.x), roundNearest(p.y)};
    }
    return true;
}

}  // namespace plexore::pdf417
