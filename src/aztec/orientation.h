#pragma once
// From the finder ring to the mode ring: the square around it, the orientation blocks at its corners
// and the module strips of its four sides.

#include <cstdint>

#include "aztec/aztec_status.h"
#include "aztec/finder.h"
#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore::aztec {

// The square two modules outside the finder ring, whose outermost ring carries the mode message.
struct ModeRingSquare {
    double ringStep = 0.0;  // how far the ring's diagonal is extended at each end
    PointD outer[4];        // outer[i] lies beyond the finder ring's corner i
    Line2D outerSides[4];   // o0-o2, o0-o3, o1-o2, o1-o3
    PointD meeting[4][2];   // per inner corner, where its two sides meet the outer sides (rounded)
};

// One side of the mode ring, numbered in reading order.
struct RingSide {
    int startCorner = 0;  // inner corner at which the side starts
    int endCorner = 0;
    PointD strip[4];  // the side's module strip as (P0, P1, P2, P3) of a grid
    double moduleSize = 0.0;
    PointD refStart;  // 5/11 and 6/11 of the way along the inner side: the central column's edges
    PointD refEnd;
    PointD outerCorner;  // the mode-ring square's corner beyond startCorner
};

// The mode ring as read: its sides and their bits, 11 per side (full-range) or 7 (compact).
struct ModeRing {
    RingSide sides[4];
    std::uint8_t bits[44] = {};
    int bitCount = 0;
};

// Builds the mode-ring square around the fitted finder ring. False when its lines do not meet.
bool buildModeRingSquare(const FinderRing& ring, bool compact, ModeRingSquare& square) noexcept;

// Samples the 2 x 2 block at each corner and counts its dark cells (darkCount, 1..4 in a valid
// symbol). OrientationUnreadable, OrientationAmbiguous (two equal counts, or the counts are not
// 1..4), OrientationWinding (the corners in order of count do not turn the accepted way), or Ok.
AztecStatus readOrientation(const ScanImage& image, const FinderRing& ring, const ModeRingSquare& square,
                            int darkCount[4]) noexcept;

// Lays out the four ring sides (side j from the corner counting 4 - j to the next) and reads their
// bits. ModeRingUnreadable when a side cannot be sampled, else Ok.
AztecStatus readModeRing(const ScanImage& image, const FinderRing& ring, const ModeRingSquare& square,
                         const int darkCount[4], bool compact, ModeRing& modeRing) noexcept;

}  // namespace plexore::aztec
