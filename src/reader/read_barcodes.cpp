// Every symbol of a picture: each symbology read as readBarcode reads it; a symbol read is painted
// over with the ground around it and the picture read again, so the next symbol of the same kind
// (which the decoders would not reach past the first) comes forward.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <span>
#include <utility>

#include "reader/candidate_attempts.h"
#include "reader/extended_attempts.h"
#include "reader/ink_areas.h"
#include "reader/opencv_adapter.h"
#include "reader/picture_work.h"
#include "reader/reader.h"
#include "reader/result_access.h"

namespace plexore {

namespace {

// Symbologies in reading order: the Data Matrix finder takes the largest region of the picture, so
// the symbols of the other two are painted over before it looks.
constexpr std::array<Symbology, 3> kReadingOrder{Symbology::Aztec, Symbology::Pdf417, Symbology::DataMatrix};

// Rounds over the symbologies: a symbol of one kind painted over can uncover one of another kind.
constexpr int kMaxRounds = 3;

// Readings of one symbology's candidates, each on the picture with the symbols read before painted
// over (the detectors give a few candidates per reading).
constexpr int kMaxCandidateRounds = 8;

struct PointF {
    double x = 0;
    double y = 0;
};

using Quad = std::array<PointF, 4>;

Quad quadOf(const Result& result) {
    Quad quad;
    for (std::size_t i = 0; i < 4; ++i) {
        quad[i] =
            PointF{static_cast<double>(result.position()[i].x), static_cast<double>(result.position()[i].y)};
    }
    return quad;
}

// The box the detector gave a candidate, in picture pixels.
Quad extentOf(const Candidate& candidate) {
    const double x0 = candidate.centre.x - candidate.halfWidth;
    const double x1 = candidate.centre.x + candidate.halfWidth;
    const double y0 = candidate.centre.y - candidate.halfHeight;
    const double y1 = candidate.centre.y + candidate.halfHeight;
    return Quad{PointF{x0, y0}, PointF{x1, y0}, PointF{x1, y1}, PointF{x0, y1}};
}

PointF centreOf(const Quad& quad) {
    PointF c;
    for (const PointF& p : quad) {
        c.x += p.x / 4;
        c.y += p.y / 4;
    }
    return c;
}

// The quad pushed outwards by `margin` pixels at every corner.
Quad grown(const Quad& quad, double margin) {
    const PointF c = centreOf(quad);
    Quad out = quad;
    for (PointF& p : out) {
        const double dx = p.x - c.x;
        const double dy = p.y - c.y;
        const double length = std::hypot(dx, dy);
        if (length > 0) {
            p.x += dx / length * margin * std::sqrt(2.0);
            p.y += dy / length * margin * std::sqrt(2.0);
        }
    }
    return out;
}

double cross(const PointF& o, const PointF& a, const PointF& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Either winding: mirrored symbols give their corners the other way round.
bool inside(const Quad& quad, const PointF& p) {
    bool negative = false;
    bool positive = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const double side = cross(quad[i], quad[(i + 1) % 4], p);
        negative = negative || side < 0;
        positive = positive || side > 0;
    }
    return !(negative && positive);
}

// The width of a module, from the symbol's size: the margin painted over with it covers the finder
// patterns even where the reported corners fall a module short.
double moduleOf(const Result& result, const Quad& quad) {
    const double top = std::hypot(quad[1].x - quad[0].x, quad[1].y - quad[0].y);
    int modules = result.columns();
    if (result.symbology() == Symbology::Pdf417) {
        // Start, left indicator, data, right indicator, stop (compact: start, indicator, data, stop).
        modules = 17 * (result.columns() + (result.compact() ? 2 : 4)) + 1;
    }
    return modules > 0 ? top / modules : 1.0;
}

std::uint8_t groundAround(const cv::Mat& grey, const Quad& quad) {
    std::vector<std::uint8_t> values;
    for (std::size_t i = 0; i < 4; ++i) {
        const PointF& a = quad[i];
        const PointF& b = quad[(i + 1) % 4];
        const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y)));
        for (int k = 0; k < steps; ++k) {
            const int x = static_cast<int>(std::lround(a.x + (b.x - a.x) * k / steps));
            const int y = static_cast<int>(std::lround(a.y + (b.y - a.y) * k / steps));
            if (x >= 0 && y >= 0 && x < grey.cols && y < grey.rows) {
                values.push_back(grey.at<std::uint8_t>(y, x));
            }
        }
    }
    if (values.empty()) {
        return 255;
    }
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

// Fills the convex `quad` with `value`, row by row between the edges' crossings.
void fillQuad(cv::Mat& grey, const Quad& quad, std::uint8_t value) {
    double top = quad[0].y;
    double bottom = quad[0].y;
    for (const PointF& p : quad) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int y1 = std::min(grey.rows - 1, static_cast<int>(std::ceil(bottom)));
    for (int y = y0; y <= y1; ++y) {
        double left = grey.cols;
        double right = -1;
        for (std::size_t i = 0; i < 4; ++i) {
            const PointF& a = quad[i];
            const PointF& b = quad[(i + 1) % 4];
            if ((y < std::min(a.y, b.y)) || (y > std::max(a.y, b.y))) {
                continue;
            }
            const double x = a.y == b.y ? std::min(a.x, b.x) : a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            const double xOther = a.y == b.y ? std::max(a.x, b.x) : x;
            left = std::min(left, x);
            right = std::max(right, xOther);
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(left)));
        const int x1 = std::min(grey.cols - 1, static_cast<int>(std::ceil(right)));
        if (x0 <= x1) {
            std::fill(grey.ptr<std::uint8_t>(y) + x0, grey.ptr<std::uint8_t>(y) + x1 + 1, value);
        }
    }
}

// A located symbol that did not decode: the kind of the furthest failure of the attempts.
ErrorKind failureKind(Symbology symbology, int status) {
    switch (symbology) {
        case Symbology::Aztec:  // mode message or data uncorrectable; text or character set failed
            return status == 8 || status == 9     ? ErrorKind::Checksum
                   : status == 10 || status == 11 ? ErrorKind::Format
                                                  : ErrorKind::None;
        case Symbology::DataMatrix:  // a block uncorrectable; the codeword stage or character set failed
            return status == 5                   ? ErrorKind::Checksum
                   : status == 6 || status == 12 ? ErrorKind::Format
                                                 : ErrorKind::None;
        case Symbology::Pdf417:  // uncorrectable; the codewords or character set failed
            return status == -1                   ? ErrorKind::Checksum
                   : status == -2 || status == -3 ? ErrorKind::Format
                                                  : ErrorKind::None;
    }
    return ErrorKind::None;
}

std::optional<Result> failureOf(const Result& unread) {
    ErrorKind worst = ErrorKind::None;
    std::string stage;
    for (const AttemptReport& attempt : unread.attempts()) {
        const ErrorKind kind = failureKind(unread.symbology(), attempt.status);
        if (kind == ErrorKind::Format || (kind == ErrorKind::Checksum && worst == ErrorKind::None)) {
            worst = kind;
            stage = attempt.stage;
        }
    }
    if (worst == ErrorKind::None) {
        return std::nullopt;
    }
    return detail::ResultAccess::failure(unread.symbology(), worst, stage, unread.attempts());
}

// Whether the corners can be those of the symbol the decoder says it read: going round one way, opposite
// sides of like length, every side at least about a pixel per module. A decoder that reads a symbol from a
// few lines of clutter (a small Data Matrix has only five check codewords) gives corners that fail it.
bool plausibleCorners(const Result& result) {
    if (!result.hasPosition()) {
        return true;  // nothing to check; the decoders that give no corners read whole pictures only
    }
    const Quad q = quadOf(result);
    int positive = 0;
    int negative = 0;
    std::array<double, 4> side{};
    for (std::size_t i = 0; i < 4; ++i) {
        const double turn = cross(q[i], q[(i + 1) % 4], q[(i + 2) % 4]);
        positive += turn > 0 ? 1 : 0;
        negative += turn < 0 ? 1 : 0;
        side[i] = std::hypot(q[(i + 1) % 4].x - q[i].x, q[(i + 1) % 4].y - q[i].y);
    }
    if (positive != 4 && negative != 4) {
        return false;
    }
    constexpr double kMostSideRatio = 1.6;
    // The ends of a PDF417 symbol are where its start and stop patterns were followed: under
    // perspective or cut rows they differ much; its top and bottom edges still match.
    const std::size_t pairs = result.symbology() == Symbology::Pdf417 ? 1 : 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        if (std::max(side[i], side[i + 2]) > kMostSideRatio * std::min(side[i], side[i + 2])) {
            return false;
        }
    }
    int across = result.columns();
    int down = result.rows();
    if (result.symbology() == Symbology::Pdf417) {
        across = 17 * (result.columns() + (result.compact() ? 2 : 4)) + 1;
    }
    // Corners on the outer modules' pixels: a symbol drawn a pixel per module spans one pixel less.
    constexpr double kLeastModulePixels = 0.8;
    return std::min(side[0], side[2]) >= kLeastModulePixels * across &&
           std::min(side[1], side[3]) >= kLeastModulePixels * down;
}

// The symbologies in `set` whose decoders read the edge scans of a picture, in reading order.
std::vector<const SymbologyRow*> edgeReadersOf(const SymbologySet& set) {
    std::vector<const SymbologyRow*> readers;
    for (const Symbology symbology : kReadingOrder) {
        if ((symbology == Symbology::Aztec || symbology == Symbology::DataMatrix) &&
            set.contains(symbology)) {
            readers.push_back(symbologyForMode(standardSymbologies(), modeOf(symbology)));
        }
    }
    return readers;
}

class MultiReader {
  public:
    MultiReader(const cv::Mat& grey, const ReadOptions& options)
        : working_(grey),
          options_(options),
          edgeReaders_(edgeReadersOf(options.symbologies)),
          detectors_(static_cast<int>(
              std::count_if(kReadingOrder.begin(), kReadingOrder.end(),
                            [&options](Symbology s) { return options.symbologies.contains(s); }))) {}

    // The whole picture until nothing more is found, the limit is reached or (pure) the first symbol;
    // then, unless pure, each area of ink that may hold a symbol not yet read, at a fine and a coarse
    // cell size (close symbols part at the fine one, large modules hold together at the coarse one).
    void readAll() {
        if (full()) {
            return;  // the symbols known already are all that were asked for
        }
        readArea(cv::Rect(0, 0, working_.cols, working_.rows));
        // One symbol asked for: the reading of readBarcode, at its cost.
        if (options_.pure || options_.maxSymbols == 1) {
            return;
        }
        if (whole_) {
            whole_->keepCandidatesOnly();  // all the later passes may ask of the whole picture
        }
        // An area is first read at the first classic threshold alone; the other classic attempts and
        // the extended ones run only where that got some way into a symbol (for PDF417 also where bars
        // stand turned): pictures without a symbol have many areas of clutter, and each attempt on
        // them costs time and is one more chance of a false reading.
        areaGate_ = true;
        const int longSide = std::max(working_.cols, working_.rows);
        const int fine = std::max(2, longSide / 256);
        const int factor = std::max(2, std::max(4, longSide / 64) / fine);
        DarkCells cells = darkCellsOf(working_, fine);
        std::vector<cv::Rect> areas = inkAreas(cells, working_.size());
        // At most one area and nothing read: one symbol at most, which the whole picture's reading
        // has had its chance at; a part of the picture read again could only add a false reading.
        if (results_.empty() && areas.size() <= 1) {
            if (options_.returnErrors) {
                readCandidates();  // where the symbol that did not read lies
            }
            return;
        }
        readInkAreas(std::move(cells), std::move(areas), fine, factor);
        readCandidates();
    }

    // Each area of ink not yet read, at the fine cells (`fineAreas` are theirs) and then at the
    // coarse ones.
    void readInkAreas(DarkCells cells, std::vector<cv::Rect> fineAreas, int fine, int factor) {
        const int paintedBefore = painted_;
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                // The symbols read at the fine cells are painted over by now.
                cells = pooled(painted_ != paintedBefore ? darkCellsOf(working_, fine) : cells, factor);
            }
            std::vector<cv::Rect> areas;
            if (pass == 0) {
                areas.swap(fineAreas);
            } else {
                areas = inkAreas(cells, working_.size());
            }
            for (const cv::Rect& area : areas) {
                if (full()) {
                    return;
                }
                if (!coveredByKnown(area) && !readBefore(area)) {
                    areasRead_.push_back(area);
                    changed_ = {true, true, true};
                    readArea(area);
                }
            }
            if (pass == 0) {
                readBarRuns(areas, fine);
            }
        }
    }

    std::vector<Result>& results() { return results_; }

    // Symbols read already (through a smaller copy), in this picture's pixels: kept, and painted over
    // before the reading.
    void know(std::vector<Result> known) {
        for (Result& result : known) {
            results_.push_back(std::move(result));
            if (results_.back().hasPosition()) {
                paintOver(results_.back());
            }
        }
    }
    std::vector<Result>& failures() {
        if (options_.returnErrors && failures_.empty()) {
            findFailures();
        }
        return failures_;
    }

    // What the passes above left: each candidate of the detectors whose middle lies in no symbol read
    // is read in its own window, as readBarcode reads candidates (symbols closer together than the
    // light gaps inside them, which the areas of ink cannot part).
    void readCandidates() {
        if (!options_.extended) {
            return;
        }
        areaGate_ = false;
        for (const Symbology symbology : kReadingOrder) {
            const SymbologyRow* row = symbologyForMode(standardSymbologies(), modeOf(symbology));
            if (!options_.symbologies.contains(symbology) || row == nullptr) {
                continue;
            }
            // Nothing painted over and no failure wanted: the whole picture's reading has tried
            // these candidates on this very picture (PDF417 ones only as a whole, not in parts).
            if (painted_ == 0 && !options_.returnErrors && symbology != Symbology::Pdf417) {
                continue;
            }
            bool found = true;
            for (int round = 0; found && round < kMaxCandidateRounds; ++round) {
                found = false;
                const std::vector<Candidate> candidates =
                    workFor(wholePicture()).candidates(modeOf(symbology));
                for (const Candidate& candidate : candidates) {
                    if (full()) {
                        return;
                    }
                    if (readCandidate(symbology, *row, candidate)) {
                        found = true;
                        break;  // the others again on the picture with this symbol painted over
                    }
                }
            }
        }
        // A candidate left unread inside a symbol read later was a part of it.
        std::erase_if(unread_, [this](const Result& failure) { return coveredByKnown(quadOf(failure)); });
    }

  private:
    bool full() const {
        return (options_.maxSymbols > 0 && static_cast<int>(results_.size()) >= options_.maxSymbols) ||
               (options_.pure && !results_.empty());
    }

    // Rounds over the symbologies: a symbol of one kind painted over can uncover one of another kind.
    void readArea(const cv::Rect& area) {
        for (int round = 0; round < kMaxRounds; ++round) {
            bool read = false;
            for (const Symbology symbology : kReadingOrder) {
                const auto index = static_cast<std::size_t>(symbology);
                if (!options_.symbologies.contains(symbology) || !changed_[index]) {
                    continue;
                }
                read = true;
                readSymbology(symbology, area);
                changed_[index] = false;
                if (full()) {
                    return;
                }
            }
            if (!read) {
                return;
            }
        }
    }

    // A PDF417 symbol of large modules comes apart at the fine cells into areas of its bars, side by
    // side with like top and bottom (one above the other when it is turned): runs of two to eight such
    // areas are read together for PDF417.
    void readBarRuns(std::vector<cv::Rect> areas, int cell) {
        if (!options_.symbologies.contains(Symbology::Pdf417)) {
            return;
        }
        std::erase_if(areas, [this](const cv::Rect& area) { return coveredByKnown(area); });
        for (const bool across : {true, false}) {
            // Across: like top and bottom, ordered left to right; else like left and right, top to bottom.
            const auto along = [across](const cv::Rect& r) { return across ? r.x : r.y; };
            const auto extent = [across](const cv::Rect& r) { return across ? r.width : r.height; };
            const auto sideA = [across](const cv::Rect& r) { return across ? r.y : r.x; };
            const auto sideB = [across](const cv::Rect& r) {
                return across ? r.y + r.height : r.x + r.width;
            };
            std::sort(areas.begin(), areas.end(),
                      [&](const cv::Rect& a, const cv::Rect& b) { return along(a) < along(b); });
            for (std::size_t first = 0; first < areas.size(); ++first) {
                std::vector<cv::Rect> run{areas[first]};
                for (std::size_t next = first + 1; next < areas.size() && run.size() < 8; ++next) {
                    const cv::Rect& last = run.back();
                    const cv::Rect& candidate = areas[next];
                    const bool aligned = std::abs(sideA(candidate) - sideA(last)) <= 2 * cell &&
                                         std::abs(sideB(candidate) - sideB(last)) <= 2 * cell;
                    if (aligned && along(candidate) - (along(last) + extent(last)) <= 8 * cell) {
                        run.push_back(candidate);
                        cv::Rect joined = run.front();
                        for (const cv::Rect& part : run) {
                            joined |= part;
                        }
                        if (!coveredByKnown(joined) && !readBefore(joined)) {
                            areasRead_.push_back(joined);
                            readSymbology(Symbology::Pdf417, joined);
                        }
                        if (full()) {
                            return;
                        }
                    }
                }
            }
        }
    }

    // Reads `symbology` in `area` until it finds nothing new.
    void readSymbology(Symbology symbology, const cv::Rect& area) {
        const SymbologyRow* row = symbologyForMode(standardSymbologies(), modeOf(symbology));
        std::vector<Attempt> storage;
        AttemptPlan plan = attemptPlanFor(options_, row, storage);
        plan.regionFinder = &regions_;
        // The first look at an area: the first classic threshold alone.
        AttemptPlan firstLook = plan;
        firstLook.classic = classicAttempts().first(1);
        firstLook.extendedOn = false;
        while (!full()) {
            const cv::Mat part = working_(area);
            // The other symbologies' readings of this picture share their work with this one.
            PictureWork& work = workFor(area);
            plan.work = &work;
            firstLook.work = &work;
            const AttemptPlan* used = areaGate_ ? &firstLook : &plan;
            Recognition recognition = recognize(part, row, *used);
            if (areaGate_ && !recognition.found() && row != nullptr &&
                showsAnySymbol(*row, recognition, part)) {
                used = &plan;
                recognition = recognize(part, row, plan);
            }
            if (areaGate_ && recognition.found() && !confirmed(recognition, area, row, *used)) {
                break;
            }
            Result result =
                detail::ResultAccess::from(recognition, symbology, area.height, options_.textMode);
            detail::ResultAccess::movePosition(result, 1.0, area.x, area.y);
            if (!result.valid()) {
                break;
            }
            if (!plausibleCorners(result)) {
                break;  // not a symbol: nothing is painted over, so reading again would give it again
            }
            if (isKnown(result)) {
                break;  // painting over did not take it away: nothing new behind it
            }
            results_.push_back(std::move(result));
            // The other symbologies look again at the picture without it.
            for (std::size_t other = 0; other < changed_.size(); ++other) {
                changed_[other] = changed_[other] || other != static_cast<std::size_t>(symbology);
            }
            if (!results_.back().hasPosition()) {
                break;  // nowhere to paint over
            }
            paintOver(results_.back());
        }
    }

    // The candidate read in its own window of `picture`, as readBarcode reads candidates.
    Result readInWindow(const cv::Mat& picture, Symbology symbology, const SymbologyRow& row,
                        const Candidate& candidate) const {
        std::vector<Attempt> attempts = candidateAttempts(candidate, picture.size());
        if (!options_.tryRotate) {
            std::erase_if(attempts,
                          [&candidate](Attempt& attempt) { return !unturnedAttempt(candidate, attempt); });
        }
        AttemptPlan plan;
        plan.classic = {};
        plan.extendedOn = true;
        plan.extended = std::span<const Attempt>(attempts);
        plan.candidatesOn = false;
        plan.regionFinder = &regions_;
        const Recognition recognition = recognize(picture, &row, plan);
        return detail::ResultAccess::from(recognition, symbology, picture.rows, options_.textMode);
    }

    // A PDF417 candidate spans the start and stop patterns of every symbol standing side by side
    // along its lines, and a window holding two of them reads neither. Across its lines, symbols
    // next to each other part at lines without ink (every line across a symbol crosses its start
    // pattern's wide bar): each part is cut out with a quiet zone, the others painted over, and read
    // alone (the cut also keeps a turned window's corners where the symbol lies). None: no part.
    std::optional<Result> readSideBySide(const SymbologyRow& row, const Candidate& candidate) const {
        const bool acrossX = candidate.quarterTurns % 2 != 0;
        const std::vector<std::pair<int, int>> parts = inkedParts(candidate, acrossX);
        if (parts.empty()) {
            return std::nullopt;
        }
        const std::uint8_t ground = groundAround(working_, extentOf(candidate));
        Result last;
        for (std::size_t keep = 0; keep < parts.size(); ++keep) {
            cv::Mat alone = working_.clone();
            for (std::size_t other = 0; other < parts.size(); ++other) {
                if (other != keep) {
                    const auto [from, to] = parts[other];
                    alone(acrossX ? cv::Rect(from, 0, to - from, alone.rows)
                                  : cv::Rect(0, from, alone.cols, to - from))
                        .setTo(ground);
                }
            }
            // The part and a quiet zone cut out, so that the window around it holds no other ink.
            const int quiet = static_cast<int>(std::lround(10.0 * candidate.moduleSize));
            const int limit = acrossX ? alone.cols : alone.rows;
            const int from = std::max(0, parts[keep].first - quiet);
            const int to = std::min(limit, parts[keep].second + quiet);
            const cv::Rect cut =
                acrossX ? cv::Rect(from, 0, to - from, alone.rows) : cv::Rect(0, from, alone.cols, to - from);
            Candidate part = candidate;
            const double middle = 0.5 * (parts[keep].first + parts[keep].second) - from;
            const double half = 0.5 * (parts[keep].second - parts[keep].first) + 2.0 * candidate.moduleSize;
            (acrossX ? part.centre.x : part.centre.y) = middle;
            (acrossX ? part.halfWidth : part.halfHeight) = half;
            (acrossX ? part.centre.y : part.centre.x) = 0.5 * (acrossX ? alone.rows : alone.cols);
            last = readInWindow(alone(cut), Symbology::Pdf417, row, part);
            detail::ResultAccess::movePosition(last, 1.0, cut.x, cut.y);
            if (last.valid()) {
                break;
            }
        }
        return last;
    }

    // The runs of lines across the candidate (columns when `acrossX`) that hold ink over the whole
    // picture's length, light gaps narrower than a module joined, runs too thin for a symbol left out.
    std::vector<std::pair<int, int>> inkedParts(const Candidate& candidate, bool acrossX) const {
        const int limit = acrossX ? working_.cols : working_.rows;
        const double centre = acrossX ? candidate.centre.x : candidate.centre.y;
        const double half = acrossX ? candidate.halfWidth : candidate.halfHeight;
        const int from = std::max(0, static_cast<int>(std::floor(centre - half)));
        const int to = std::min(limit, static_cast<int>(std::ceil(centre + half)));
        std::vector<std::uint8_t> inked(static_cast<std::size_t>(std::max(0, to - from)), 0);
        for (int y = 0; y < working_.rows; ++y) {
            const std::uint8_t* line = working_.ptr<std::uint8_t>(y);
            if (acrossX) {
                for (int x = from; x < to; ++x) {
                    inked[static_cast<std::size_t>(x - from)] |= line[x] <= 128 ? 1 : 0;
                }
            } else if (y >= from && y < to) {
                inked[static_cast<std::size_t>(y - from)] =
                    std::any_of(line, line + working_.cols, [](std::uint8_t v) { return v <= 128; }) ? 1 : 0;
            }
        }
        const int joinGap = std::max(1, static_cast<int>(std::lround(candidate.moduleSize)));
        const int thinnest = static_cast<int>(std::lround(8.0 * candidate.moduleSize));
        std::vector<std::pair<int, int>> parts;
        int start = -1;
        int lastInked = -1;
        for (int k = 0; k <= static_cast<int>(inked.size()); ++k) {
            const bool ink = k < static_cast<int>(inked.size()) && inked[static_cast<std::size_t>(k)] != 0;
            if (ink) {
                if (start >= 0 && k - lastInked > joinGap) {
                    parts.emplace_back(from + start, from + lastInked + 1);
                    start = -1;
                }
                start = start < 0 ? k : start;
                lastInked = k;
            }
        }
        if (start >= 0) {
            parts.emplace_back(from + start, from + lastInked + 1);
        }
        std::erase_if(parts,
                      [thinnest](const std::pair<int, int>& p) { return p.second - p.first < thinnest; });
        return parts;
    }

    // Whether the candidate gave a new symbol; one that does not read is kept as a failure there.
    bool readCandidate(Symbology symbology, const SymbologyRow& row, const Candidate& candidate) {
        if (candidate.halfWidth <= 0.0 || candidate.halfHeight <= 0.0) {
            return false;  // no extent: the whole picture, read already
        }
        const Quad extent = extentOf(candidate);
        if (coveredByKnown(extent)) {
            return false;
        }
        std::optional<Result> cut;
        if (symbology == Symbology::Pdf417) {
            cut = readSideBySide(row, candidate);
        }
        Result result = cut ? std::move(*cut) : readInWindow(working_, symbology, row, candidate);
        if (!result.valid()) {
            if (std::optional<Result> failure = failureOf(result)) {
                std::array<Point, 4> corners{};
                for (std::size_t i = 0; i < 4; ++i) {
                    corners[i] = Point{static_cast<int>(std::lround(extent[i].x)),
                                       static_cast<int>(std::lround(extent[i].y))};
                }
                detail::ResultAccess::place(*failure, corners);
                // One failure per place: the mirrored twin of a candidate, or the same one again
                // after a symbol elsewhere was painted over.
                if (std::none_of(unread_.begin(), unread_.end(), [&](const Result& earlier) {
                        return inside(quadOf(earlier), centreOf(extent));
                    })) {
                    unread_.push_back(std::move(*failure));
                }
            }
            return false;
        }
        if (!plausibleCorners(result) || isKnown(result)) {
            return false;
        }
        // A failure there was this symbol, or several symbols side by side: their candidates
        // look again on the picture with this one painted over.
        if (result.hasPosition()) {
            const PointF middle = centreOf(quadOf(result));
            std::erase_if(unread_, [&](const Result& failure) { return inside(quadOf(failure), middle); });
        }
        results_.push_back(std::move(result));
        if (results_.back().hasPosition()) {
            paintOver(results_.back());
        }
        return true;
    }

    // A reading of an area is one more chance of a false acceptance: it stands only when the area
    // taken a little larger reads the same.
    bool confirmed(const Recognition& recognition, const cv::Rect& area, const SymbologyRow* row,
                   const AttemptPlan& plan) const {
        constexpr int kWider = 8;
        const cv::Rect wider =
            cv::Rect(area.x - kWider, area.y - kWider, area.width + 2 * kWider, area.height + 2 * kWider) &
            cv::Rect(0, 0, working_.cols, working_.rows);
        const Recognition again = recognize(working_(wider), row, plan);
        return again.found() && again.result()->data == recognition.result()->data;
    }

    bool isKnown(const Result& result) const {
        for (const Result& earlier : results_) {
            if (!result.hasPosition() || !earlier.hasPosition()) {
                if (earlier.symbology() == result.symbology() && earlier.bytes() == result.bytes()) {
                    return true;
                }
                continue;
            }
            if (inside(grown(quadOf(earlier), 2), centreOf(quadOf(result)))) {
                return true;
            }
        }
        return false;
    }

    // An area the coarse cells give again, much as the fine ones gave it.
    bool readBefore(const cv::Rect& area) const {
        return std::any_of(areasRead_.begin(), areasRead_.end(), [&](const cv::Rect& earlier) {
            const long long common = (earlier & area).area();
            return 10 * common >= 9LL * std::max(earlier.area(), area.area());
        });
    }

    // An area whose middle lies in the painted-over box of a symbol read.
    bool coveredByKnown(const cv::Rect& area) const {
        return coveredByKnown(PointF{area.x + area.width / 2.0, area.y + area.height / 2.0});
    }

    bool coveredByKnown(const Quad& quad) const { return coveredByKnown(centreOf(quad)); }

    bool coveredByKnown(const PointF& middle) const {
        for (const Result& earlier : results_) {
            if (earlier.hasPosition() && inside(grown(quadOf(earlier), 2), middle)) {
                return true;
            }
        }
        return false;
    }

    // Symbols located but not read, looked for once everything read is painted over, so that what
    // is left of a symbol read cannot be taken for one.
    void findFailures() {
        const cv::Rect whole(0, 0, working_.cols, working_.rows);
        for (const Symbology symbology : kReadingOrder) {
            if (!options_.symbologies.contains(symbology)) {
                continue;
            }
            // Candidates that did not read are these failures, each with where it lies.
            const auto before = failures_.size();
            for (const Result& failure : unread_) {
                if (failure.symbology() == symbology) {
                    failures_.push_back(failure);
                }
            }
            if (failures_.size() != before) {
                continue;
            }
            const SymbologyRow* row = symbologyForMode(standardSymbologies(), modeOf(symbology));
            std::vector<Attempt> storage;
            AttemptPlan plan = attemptPlanFor(options_, row, storage);
            plan.work = &workFor(wholePicture());
            plan.regionFinder = &regions_;
            const Recognition recognition = recognize(working_, row, plan);
            const Result unread =
                detail::ResultAccess::from(recognition, symbology, whole.height, options_.textMode);
            if (!unread.valid()) {
                if (std::optional<Result> failure = failureOf(unread)) {
                    failures_.push_back(std::move(*failure));
                }
            }
        }
    }

    cv::Rect wholePicture() const { return cv::Rect(0, 0, working_.cols, working_.rows); }

    // The work shared by the symbologies' readings of `area` of the picture as it stands: made anew
    // once a symbol was painted over. The whole picture keeps its own (the candidates read last).
    PictureWork& workFor(const cv::Rect& area) {
        const bool whole = area == wholePicture();
        std::optional<PictureWork>& work = whole ? whole_ : area_;
        if (!work || (whole ? wholePainted_ : areaPainted_) != painted_ || (!whole && workArea_ != area)) {
            work.emplace(working_(area), edgeReaders_, &regions_, detectors_);
            (whole ? wholePainted_ : areaPainted_) = painted_;
            workArea_ = whole ? workArea_ : area;
        }
        return *work;
    }

    void paintOver(const Result& result) {
        if (!owned_) {
            working_ = working_.clone();  // the caller's pixels stay untouched
            owned_ = true;
        }
        ++painted_;
        const Quad quad = quadOf(result);
        const double margin = std::max(3.0, 2 * moduleOf(result, quad));
        fillQuad(working_, grown(quad, margin), groundAround(working_, grown(quad, margin + 2)));
    }

    cv::Mat working_;
    bool owned_ = false;
    int painted_ = 0;  // symbols painted over so far
    const ReadOptions& options_;
    std::vector<const SymbologyRow*> edgeReaders_;
    int detectors_;  // symbologies read, each with its candidate detector
    // The region scans' working storage, for the shared edge scans and the decoders' own scans
    // alike: the readings of this picture run one after the other (a shared scan is read before the
    // next decoder scans), so no fresh pages for each.
    mutable RegionFinder regions_;
    // The shared work of the whole picture and of the area read last, each with the count of
    // symbols painted over when it was made.
    std::optional<PictureWork> whole_;
    int wholePainted_ = -1;
    std::optional<PictureWork> area_;
    cv::Rect workArea_;
    int areaPainted_ = -1;
    std::vector<Result> results_;
    std::vector<Result> failures_;
    std::vector<Result> unread_;  // candidates located and not read, placed at their extent
    // A classic attempt got some way into a symbol, or (PDF417) the bars stand turned.
    static bool showsAnySymbol(const SymbologyRow& row, const Recognition& recognition, const cv::Mat& part) {
        const bool shown = std::any_of(
            recognition.attempts.begin(), recognition.attempts.end(), [&](const AttemptRecord& r) {
                return r.end == AttemptEnd::Decoded && showsSymbol(row, r.symbol.status);
            });
        return shown || (row.patternEvidence != nullptr && row.patternEvidence(greyPixels(part)) != 0);
    }

    bool areaGate_ = false;
    std::vector<cv::Rect> areasRead_;
    // Per symbology: the picture changed since it was last read to the end.
    std::array<bool, 3> changed_{true, true, true};
};

cv::Mat greyOf(const ImageView& image) {
    const int type = image.format() == PixelFormat::Grey ? CV_8UC1 : CV_8UC3;
    // Read only: the reader copies before it paints over anything.
    cv::Mat wrapped(image.height(), image.width(), type, const_cast<std::uint8_t*>(image.data()),
                    static_cast<std::size_t>(image.rowStride()));
    if (image.format() == PixelFormat::Grey) {
        return wrapped;
    }
    cv::Mat grey;
    try {
        if (image.format() == PixelFormat::RGB) {
            // The same grey values as readBarcode's, which reads red-green-blue through blue-green-red.
            cv::Mat bgr;
            cv::cvtColor(wrapped, bgr, cv::COLOR_RGB2BGR);
            convertToGrey(bgr, grey);
        } else {
            convertToGrey(wrapped, grey);
        }
    } catch (const cv::Exception&) {
        throw std::bad_alloc();  // the only way a conversion of a valid view fails
    }
    return grey;
}

std::vector<Result> readPicture(const cv::Mat& grey, const ReadOptions& options,
                                std::vector<Result> known = {}) {
    MultiReader reader(grey, options);
    reader.know(std::move(known));
    reader.readAll();
    std::vector<Result> results = std::move(reader.results());
    for (Result& failure : reader.failures()) {
        results.push_back(std::move(failure));
    }
    return results;
}

// The symbols a copy of half the size gives, in the picture's own pixels (the copy released after).
std::vector<Result> readHalfSize(const cv::Mat& grey, const ReadOptions& options) {
    cv::Mat half;
    try {
        cv::resize(grey, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    } catch (const cv::Exception&) {
        throw std::bad_alloc();
    }
    std::vector<Result> small = readPicture(half, options);
    std::erase_if(small, [](const Result& result) { return !result.valid(); });  // failures: the picture's
    for (Result& result : small) {
        detail::ResultAccess::movePosition(result, 2.0, 0, 0);
    }
    return small;
}

}  // namespace

std::vector<Result> readBarcodes(const ImageView& image, const ReadOptions& options) {
    const ImageError error = checkView(image, options.maxPixels);
    if (error != ImageError::None) {
        return {detail::ResultAccess::invalid(Symbology::Aztec, error)};
    }
    const cv::Mat grey = greyOf(image);
    if (options.extended && options.tryDownscale && std::max(grey.cols, grey.rows) >= kDownscaleSide) {
        // A quarter of the pixels first; then the picture itself with what the copy read painted
        // over, for the symbols too small for the copy.
        std::vector<Result> small = readHalfSize(grey, options);
        if (!small.empty()) {
            return readPicture(grey, options, std::move(small));
        }
    }
    return readPicture(grey, options);
}

}  // namespace plexore
