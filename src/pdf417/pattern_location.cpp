// Finding the start and stop patterns: horizontal scans for hits, a line pair voted through the
// hits of each pattern, and the patterns followed along those lines to both ends of the symbol.
#include <cmath>

#include "pdf417/line_tools.h"
#include "pdf417/pdf417_decoder.h"

namespace plexore::pdf417 {

namespace {

constexpr double kEdgeVoteDistance = 3.5;
constexpr int kMaxConsecutiveMisses = 10;  // gaps of up to 9 lines are bridged

PointD toPointD(PointI p) {
    return makePointD(p.x, p.y);
}

double distanceBetween(PointI a, PointI b) {
    return pointDistance(a.x, a.y, b.x, b.y);
}

}  // namespace

Pdf417Status Pdf417Decoder::locatePatternEdges(int scanStep, int linesPerColumn) {
    if (scanStep < 1 || scanStep > padded_.height / 2 || scanStep > padded_.width / 2 || linesPerColumn < 1 ||
        linesPerColumn > 50) {
        return Pdf417Status::BadScanParameters;
    }
    hits_.clear();
    collectHits(scanStep);
    endCorners_.fill(EndCorner{});
    if (hitCount(PatternKind::Start) < 2 || hitCount(PatternKind::Stop) < 2) {
        return Pdf417Status::TooFewPatternHits;
    }
    EdgeFit startFit;
    if (!fitEdges(PatternKind::Start, startFit)) {
        return Pdf417Status::NoStartEdges;
    }
    EdgeFit stopFit;
    if (!fitEdges(PatternKind::Stop, stopFit)) {
        return Pdf417Status::NoStopEdges;
    }
    followEdges(startFit, PatternKind::Start, scanStep, endCorners_[0], endCorners_[1]);
    followEdges(stopFit, PatternKind::Stop, scanStep, endCorners_[2], endCorners_[3]);
    for (int i = 0; i < 4; ++i) {
        const EndCorner& c = endCorners_[i];
        if (c.leadX == -1 || c.leadY == -1 || c.trailX == -1 || c.trailY == -1) {
            return i < 2 ? Pdf417Status::NoStartEdges : Pdf417Status::NoStopEdges;
        }
    }
    return Pdf417Status::Ok;
}

void Pdf417Decoder::collectHits(int scanStep) {
    for (int y = scanStep / 2; y < padded_.height; y += scanStep) {
        collectRowHits(y);
    }
}

void Pdf417Decoder::collectRowHits(int y) {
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
        }
    }
}

int Pdf417Decoder::hitCount(PatternKind kind) const {
    int count = 0;
    for (const PatternHit& h : hits_) {
        count += h.kind == kind ? 1 : 0;
    }
    return count;
}

// Votes for the edge lines through p and q: every other hit of the kind close to both lines
// counts, and widens the extremes when it lies beyond them.
int Pdf417Decoder::votePair(const PatternHit& p, const PatternHit& q, PatternKind kind, EdgeFit& fit) const {
    const Line2D lead = lineThroughPoints(makePointD(p.leadX, p.leadY), makePointD(q.leadX, q.leadY));
    const Line2D trail = lineThroughPoints(makePointD(p.trailX, p.trailY), makePointD(q.trailX, q.trailY));
    fit.e1 = {p.leadX, p.leadY};
    fit.r1 = {p.trailX, p.trailY};
    fit.e2 = {q.leadX, q.leadY};
    fit.r2 = {q.trailX, q.trailY};
    double span = distanceBetween(fit.e1, fit.e2);
    int votes = 2;
    for (const PatternHit& s : hits_) {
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
bool Pdf417Decoder::fitEdges(PatternKind kind, EdgeFit& fit) const {
    const int needed = hitCount(kind) / 2;
    for (std::size_t a = 0; a < hits_.size(); ++a) {
        if (hits_[a].kind != kind) {
            continue;
        }
        for (std::size_t b = a + 1; b < hits_.size(); ++b) {
            if (hits_[b].kind != kind) {
                continue;
            }
            if (votePair(hits_[a], hits_[b], kind, fit) > needed) {
                return true;
            }
        }
    }
    return false;
}

void Pdf417Decoder::followEdges(const EdgeFit& fit, PatternKind kind, int scanStep, EndCorner& endA,
                                EndCorner& endB) {
    const Line2D lead = lineThroughPoints(toPointD(fit.e1), toPointD(fit.e2));
    const Line2D trail = lineThroughPoints(toPointD(fit.r1), toPointD(fit.r2));
    const double major1 = majorOf(lead, toPointD(fit.e1));
    const double major2 = majorOf(lead, toPointD(fit.e2));
    // End A lies beyond E2 as seen from E1, end B beyond E1 as seen from E2.
    followEnd(lead, trail, fit.e2, fit.r2, major1 >= major2 ? -1 : 1, kind, scanStep, endA);
    followEnd(lead, trail, fit.e1, fit.r1, major2 >= major1 ? -1 : 1, kind, scanStep, endB);
}

bool Pdf417Decoder::insidePicture(PointD p) const {
    return p.x >= 1 && p.x <= padded_.width - 2 && p.y >= 1 && p.y <= padded_.height - 2;
}

// Steps one pixel at a time along the leading edge, scanning across the pattern on each step, and
// keeps the last place where the pattern was still seen.
void Pdf417Decoder::followEnd(Line2D lead, Line2D trail, PointI from, PointI fromTrail, int direction,
                              PatternKind kind, int scanStep, EndCorner& corner) {
    corner = {from.x, from.y, fromTrail.x, fromTrail.y};
    const double origin = majorOf(lead, makePointD(from.x, from.y));
    int misses = 0;
    for (int k = 1; k <= 20 * scanStep - 1; ++k) {
        const double c = origin + direction * k;
        const PointD p = pointAtMajor(lead, c);
        const Line2D across = perpendicularAt(lead, c);
        PointD q;
        // A perpendicular parallel to the trailing line has no trailing point: a miss.
        const bool hasQ = intersectLines(across, trail, q.x, q.y) == 0 && isFinitePoint(q);
        if (!insidePicture(p) || (hasQ && !insidePicture(q))) {
            return;
        }
        bool present = false;
        if (hasQ) {
            scanAlongLine(padded_, runs_, p.x, p.y, q.x, q.y, across);
            present = containsPattern(runs_, kind, kFollowTolerance);
        }
        if (present) {
            corner = {roundNearest(p.x), roundNearest(p.y), roundNearest(q.x), roundNearest(q.y)};
            misses = 0;
        } else if (++misses >= kMaxConsecutiveMisses) {
            return;
        }
    }
}

}  // namespace plexore::pdf417
