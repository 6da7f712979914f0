#pragma once
// The two dashed timing edges of a Data Matrix symbol: an angular search scored by the regularity of
// the runs along each candidate, the turn test that fixes which solid edge is which, and the module
// counts with their run-length models.

#include <cstdint>

#include "datamatrix/dm_finder.h"
#include "datamatrix/dm_status.h"
#include "imaging/geometry.h"
#include "imaging/run_tracer.h"
#include "imaging/scan_image.h"
#include "symbol/decoded_symbol.h"

namespace plexore::datamatrix {

// Whether a point found by the geometry lies within four picture perimeters of the picture. Real
// symbols stay well inside; points beyond come from nearly parallel lines, and walks or grids built
// on them would only waste time.
bool isWithinReach(PointD p, const ScanImage& picture) noexcept;

// Steps from `start` (excluded) toward `target` by one pixel in the line's stepping coordinate (x for
// orientation 1, y for 2) and returns the unrounded position of the first pixel equal to `a` or `b`;
// (-1, -1) when none is met before the target is passed, or when the picture is not one byte per pixel.
PointD findFirstMarkAlong(ScanImage picture, Line2D line, PointD start, PointD target, std::uint8_t a,
                          std::uint8_t b) noexcept;

// Searches the lines through `pivot` turned from `base` by angles from `halfRange` down to -halfRange
// in 2 * steps steps, walking each for |pivot target| toward the target's side. A candidate is
// acceptable when it crosses more than six regular runs that cover 0.6 of the walk; the most regular
// one (variance over run count) wins. The search ends steps / 3 candidates after the first acceptable
// one. Without any acceptable candidate the base line itself is returned.
Line2D searchTimingEdge(RunTable& runs, ScanImage picture, Line2D base, PointD pivot, PointD target,
                        double halfRange, int steps) noexcept;

// The symbol's frame once the timing edges are known. Column counts run along timingB from
// pulledB to farCorner, row counts along timingA from pulledA to farCorner.
struct TimingEdges {
    Line2D edgeA;      // solid edge through farEndA (the one the turn test put first)
    Line2D edgeB;      // solid edge through farEndB
    PointD corner;     // C, the corner of the L
    PointD pulledA;    // X', the far end of edge A pulled in toward C
    PointD pulledB;    // Y', the same for edge B
    Line2D timingA;    // T1, the timing edge through X' (the row timing column)
    Line2D timingB;    // T2, the timing edge through Y' (the column timing row)
    PointD farCorner;  // D, where the two timing edges meet
};

// Pulls in the far ends (by at most two pixels), searches both timing edges from the turn that leads
// away from the corner of the L, refines each by fine turns, and applies the turn test, swapping the
// roles of the two solid edges when the first assignment turns the wrong way. WrongTurn when neither
// does, or when the lines meet nowhere near the picture.
DmStatus locateTimingEdges(RunTable& runs, ScanImage picture, const FinderL& finder,
                           TimingEdges& out) noexcept;

// The frame with each timing edge drawn through its pulled-in far end parallel to the solid edge
// opposite it, instead of searched. Along a long timing edge the searched line may turn
// by up to a module within the timing row; the solid edges, fitted to their whole length, do not.
// WrongTurn when the lines meet nowhere near the picture.
DmStatus parallelTimingEdges(const TimingEdges& searched, const ScanImage& picture,
                             TimingEdges& out) noexcept;

// Module counts of the symbol and the run-length models of its two timing edges: run i of an edge is
// predicted slope * i + intercept pixels long.
struct ModuleCounts {
    int columns = 0;
    int rows = 0;
    Line2D columnModel;
    Line2D rowModel;
};

// Counts the columns along timingB and the rows along timingA (a light run at either end is not a
// module) and fits their models. NotASymbolSize above 144 or for a pair that is no symbol size; the
// rectangular extension's sizes, and pairs that are a size only with rows and columns swapped (a
// mirrored rectangle), count only with options.extendedReach.
DmStatus countModules(RunTable& runs, ScanImage picture, const TimingEdges& edges,
                      const DecoderOptions& options, ModuleCounts& out) noexcept;

}  // namespace plexore::datamatrix
