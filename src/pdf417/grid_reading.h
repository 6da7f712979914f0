#pragma once
// Reading the codewords of one scan line through a module grid fitted to all of the line's edges,
// for modules of about a pixel: there one pixel more or less in an element is most of a module,
// and the widths of one codeword alone no longer tell its pattern.

#include <array>
#include <cstdint>

#include "pdf417/codeword_matrix.h"
#include "pdf417/run_list.h"

namespace plexore::pdf417 {

// The module widths of each column of a line; valid[k] false where column k fits no codeword shape
// (eight elements of 1..6 modules summing to 17 between two bar edges of the grid).
struct GridLine {
    int columns = 0;
    std::array<std::array<std::int32_t, 8>, kMatrixColumns> widths{};
    std::array<bool, kMatrixColumns> valid{};
    double pitch = 0.0;  // of the grid it was read through, pixels per module
};

// Fits one pitch and one offset for bar edges and one for space edges (ink spread moves the two
// apart) to every edge of `runs`, numbers each edge with its module, and cuts the modules into
// columns of 17. The runs cross the start pattern, `columns` columns and the stop pattern (or end
// bar); `bounds` holds columns + 2 places, in pixels from the first run's start, each a pixel or so
// before a bar that begins a 17-module stretch: the start pattern's, then each column's, then the
// stop pattern's. `span` counts the modules from the start pattern's first bar to the far edge of
// the runs' last bar (0 when not known: the bounds then give the first grid). False when the line
// has too few edges for a fit. `pitchHint` (the pitch of the line before, 0 for none) is tried
// first; the wider search follows where its grid does not read every column.
bool readGridLine(const RunList& runs, const double* bounds, int columns, int span, GridLine& line,
                  double pitchHint = 0.0);

}  // namespace plexore::pdf417
