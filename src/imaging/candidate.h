#pragma once
// Where a symbol may be, as a detector sees it in a binary picture: a value the recognition turns
// into an attempt on the picture around it. Detectors hand back every candidate they find, best
// first; a false candidate costs one attempt, a missed one a symbol.

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore {

struct Candidate {
    PointD centre;            // picture coordinates, x right, y down from the top row
    double moduleSize = 0.0;  // pixels per module, as the detector measured it
    double halfWidth = 0.0;   // how far the symbol may reach from the centre, pixels; 0: the whole picture
    double halfHeight = 0.0;
    int quarterTurns = 0;   // clockwise quarter turns (0..3) that stand the symbol upright
    bool mirrored = false;  // mirrored left to right before the turn
    // Whether the detector saw which way the symbol reads (PDF417 patterns do); otherwise the
    // decoder finds the turn and a mirrored reading is tried too.
    bool orientationKnown = false;
    // The widest bar or space the symbol draws, in modules (0: a few): an adaptive threshold's
    // block must be well wider than it, or the middle of a wide bar turns light.
    double widestElement = 0.0;
    // Degrees clockwise that turn the symbol's edges onto the picture's axes (before the quarter
    // turns); 0 where the detector did not measure it. The module size is then measured across the
    // edges at that angle, as a line of the picture crosses them.
    double angle = 0.0;
    bool inverted = false;  // drawn light on a dark ground
    // Modules larger than this many pixels are read downscaled (0: the recognition's default).
    double largestModule = 0.0;
    // The box bounds the symbol (the detector parted it from neighbours): its window adds only a
    // quiet zone, no margin for what the detector may not have seen.
    bool bounded = false;
    // Whether the box is the outline of the symbol's own dark area, as the detector traced it: the
    // picture around the symbol then needs a margin of a few modules only (a wider one takes in the
    // clutter beside it).
    bool outlined = false;
    // Whether its attempts include a sharpened picture (see Binarisation::SharpenedOtsu): the
    // detector's symbology reads blurred modules from it.
    bool sharpenedToo = false;
    double score = 0.0;  // higher is likelier a symbol
};

// Dark is a byte below 128 in the detectors' pictures (one byte per pixel, row 0 the top row).
inline bool isDarkPixel(PictureView picture, int x, int y) {
    return picture.data[static_cast<std::ptrdiff_t>(y) * picture.stride + x] < 128;
}

// The runs of one line of `length` pixels, dark first or light first as `firstDark` says.
struct LineRuns {
    std::vector<int> lengths;
    std::vector<int> starts;  // pixel index where each run begins
    bool firstDark = false;
    std::vector<int> ends;  // work space, as long as the longest line so far
};

// A line's runs as a detector reads them, wherever they are held (a LineRuns, or the runs kept for
// several detectors).
struct RunsView {
    RunsView() = default;
    RunsView(std::span<const int> runLengths, std::span<const int> runStarts, bool dark)
        : lengths(runLengths), starts(runStarts), firstDark(dark) {}
    // Any held runs read alike: a LineRuns is a view of itself where a detector reads one.
    // NOLINTNEXTLINE(google-explicit-constructor)
    RunsView(const LineRuns& runs) : lengths(runs.lengths), starts(runs.starts), firstDark(runs.firstDark) {}
    std::span<const int> lengths;
    std::span<const int> starts;
    bool firstDark = false;
};

// The runs of row `y` (step (1, 0)) or column `x` (step (0, 1)) of the picture.
void rowRuns(PictureView picture, int y, LineRuns& runs);
void columnRuns(PictureView picture, int x, LineRuns& runs);
// The runs of the diagonal line from (x, y) in steps of (1, down), `down` +1 or -1, `length` pixels
// long (the caller keeps it inside the picture).
void diagonalRuns(PictureView picture, int x, int y, int down, int length, LineRuns& runs);

// Candidates sorted best first, each closer than `minimumDistance` (in its own modules) to a
// better one dropped.
std::vector<Candidate> bestDistinct(std::vector<Candidate> candidates, double minimumDistance);

}  // namespace plexore
