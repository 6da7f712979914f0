#pragma once
// The working object of one PDF417 decoding: every table it fills lives here, so two decodings on
// two threads never meet.

#include <array>
#include <cstdint>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"
#include "pdf417/codeword_matrix.h"
#include "pdf417/high_level.h"
#include "pdf417/patterns.h"
#include "pdf417/pdf417_status.h"
#include "pdf417/rows.h"
#include "pdf417/run_list.h"
#include "pdf417/second_chance.h"

namespace plexore {

// A start or stop pattern crossed by a horizontal scan line.
struct PatternHit {
    PatternKind kind = PatternKind::Start;
    std::int32_t leadX = 0;   // first pixel of the first bar
    std::int32_t leadY = 0;   // the scan row
    std::int32_t trailX = 0;  // last pixel of the last element
    std::int32_t trailY = 0;  // the scan row
};

// Where a pattern ends at one end of the symbol: a point of its leading and one of its trailing
// edge line. -1 before the edges are followed.
struct EndCorner {
    std::int32_t leadX = -1;
    std::int32_t leadY = -1;
    std::int32_t trailX = -1;
    std::int32_t trailY = -1;
};

// The accepted pair of hits of one pattern kind and its extremes along the edges.
struct EdgeFit {
    PointI e1, r1;  // lead and trail point at the earlier-found extreme (end B side)
    PointI e2, r2;  // lead and trail point at the later-found extreme (end A side)
};

class Pdf417Decoder {
  public:
    static constexpr int kScanStep = 20;
    static constexpr int kLinesPerColumn = 15;
    static constexpr int kMaxHits = 100;

    // Decodes the picture (which it takes over and releases) into `text` (kTextCapacity bytes).
    // May throw std::bad_alloc; the entry function turns that into Uncorrectable.
    Pdf417Status decode(ScanImage& picture, char* text);

    // Locates the patterns and reads the codeword matrix of an already padded picture.
    Pdf417Status readSymbol(int scanStep, int linesPerColumn);

    // Stage results, for inspection after readSymbol.
    const CodewordMatrix& matrix() const { return matrix_; }
    int rowCount() const { return rowCount_; }
    int dataColumns() const { return dataColumns_; }
    int eccLevel() const { return eccLevel_; }
    const std::array<EndCorner, 4>& endCorners() const { return endCorners_; }
    // The text of a successful decode with its length (zero bytes included) and content features.
    const pdf417::HighLevelDecoder& highLevel() const { return highLevel_; }
    // Takes over a padded picture (tests and the entry use it).
    void setPaddedImage(ScanImage padded);
    ~Pdf417Decoder();

  private:
    // Pattern location.
    Pdf417Status locatePatternEdges(int scanStep, int linesPerColumn);
    void collectHits(int scanStep);
    void collectRowHits(int y);
    int hitCount(PatternKind kind) const;
    bool fitEdges(PatternKind kind, EdgeFit& fit) const;
    int votePair(const PatternHit& p, const PatternHit& q, PatternKind kind, EdgeFit& fit) const;
    void followEdges(const EdgeFit& fit, PatternKind kind, int scanStep, EndCorner& endA, EndCorner& endB);
    void followEnd(Line2D lead, Line2D trail, PointI from, PointI fromTrail, int direction, PatternKind kind,
                   int scanStep, EndCorner& corner);
    bool insidePicture(PointD p) const;

    // Column boundaries, row walk and the limits.
    Pdf417Status readCodewordMatrix(int linesPerColumn);
    Pdf417Status findColumnBoundaries(int linesPerColumn);
    bool boundaryPoint(int j, int k, PointD& point) const;
    Pdf417Status walkRows();
    void readLine(PointD p, PointD q, int line, LineReading& reading);
    bool stepAlongBorders(PointD& p, PointD& q) const;
    Pdf417Status checkLimits();

    ScanImage padded_;
    RunList runs_;
    std::array<EndCorner, 4> endCorners_{};  // start A, start B, stop A, stop B
    std::vector<PatternHit> hits_;

    // Border lines of the data region, from the end corners.
    Line2D startLine_, stopLine_, endALine_, endBLine_;
    // Column search: the kept runs and scan lines of each column-search line and the boundaries.
    std::vector<RunList> columnRuns_;
    std::vector<Line2D> columnScanLines_;
    std::vector<PointD> columnStarts_, columnEnds_;
    std::vector<Line2D> boundaryLines_;
    std::array<PointD, kMaxBoundaries> boundaryTop_{};
    std::array<PointD, kMaxBoundaries> boundaryBottom_{};
    std::vector<Line2D> columnEdges_;  // right edge of each column of the walk
    int boundaryCount_ = 0;            // K

    // Walk state.
    int walkStep_ = 1;
    double walkRatio_ = 1.0;
    int lastRow_ = 0;  // the row count of the walk, less one

    CodewordMatrix matrix_{};
    PatternStore store_;
    int rowCount_ = 0;
    int dataColumns_ = 0;
    int eccLevel_ = -1;

    pdf417::HighLevelDecoder highLevel_;
    std::vector<std::int32_t> sequence_;
};

}  // namespace plexore
