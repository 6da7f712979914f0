#pragma once
// Following an Aztec symbol outward layer by layer: each layer is bounded on the outside by a square
// found by stepping two modules along the symbol's axes, with sides turned a little more the farther
// they lie from the centre. Full-range symbols snap each step onto the reference grid marks on the
// axes and, from layer 4 on, onto the grid line 16 modules out.

#include "aztec/orientation.h"
#include "imaging/geometry.h"
#include "imaging/run_tracer.h"
#include "imaging/scan_image.h"

namespace plexore::aztec {

// Layers tracked at most: a full-range symbol needs grid lines 32 modules out from its 12th layer on.
inline constexpr int kMaxTrackedLayers = 11;
inline constexpr int kMaxCompactLayers = 4;

// Tracking state of one attempt. Side k of every square runs the way ring side k is read, from
// corner k to corner k + 1.
struct LayerFrame {
    enum Central { V1 = 0, V2 = 1, H1 = 2, H2 = 3 };

    Line2D axis[2];  // through the middles of ring sides 0 and 2, and of ring sides 1 and 3
    PointD centre;
    Line2D coreSide[4];         // the mode-ring square's sides, unchanged
    Line2D centralLine[4];      // boundaries of the central column (V1, V2) and row (H1, H2)
    double moduleSize[4] = {};  // of ring side k
    Line2D innerSide[4];
    PointD innerCorner[4];
    Line2D outerSide[4];
    PointD outerCorner[4];
    double step[4] = {};      // distance between two squares along the axis on side k
    double turnRate[4] = {};  // turn of side k per pixel of distance from the centre
    Line2D gridInner[4];      // edges of the grid line 16 modules out (full-range, layer 4 on)
    Line2D gridOuter[4];
};

// Sets up the frame from the mode ring: axes, central boundaries, centre and the first inner square.
// False when the ring's geometry is degenerate (lines that do not meet).
bool setUpLayerFrame(const ModeRing& modeRing, const ModeRingSquare& square, bool compact,
                     LayerFrame& frame) noexcept;

// Finds the outer square of layer `layer` (counted from 0) of a symbol of `layers` layers, locking
// onto the grid line first at layer 4 of a full-range symbol. False when the geometry degenerates.
bool advanceLayer(const ScanImage& image, RunTable& runs, LayerFrame& frame, int layer, int layers,
                  bool compact) noexcept;

// The outer square becomes the inner square of the next layer.
void finishLayer(LayerFrame& frame) noexcept;

// Full-range, layer 4: replaces the inner square by the outer edge of the grid line 16 modules out
// and records both edges of that line. False when the geometry degenerates.
bool lockOntoGridLines(const ScanImage& image, RunTable& runs, LayerFrame& frame) noexcept;

// Where axis k meets the inner square's side k, for k = 0..3. False when an axis is parallel to it.
bool axisPoints(const LayerFrame& frame, PointD x[4]) noexcept;

// Moves the step point `p` of side k along the axis onto a dark/light edge of the reference grid,
// sampling at most 21 discs one pixel apart; corrects frame.step[k] by the distance searched.
void searchAxisMark(const ScanImage& image, LayerFrame& frame, int layer, int k, const PointD x[4],
                    PointD& p) noexcept;

}  // namespace plexore::aztec
