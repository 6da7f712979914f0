#pragma once
// A second way to the mode message, for prints whose dark modules spread into their neighbours or
// thinned away from them: the finder ring's fitted edge then lies off the module grid by the spread,
// and the corner blocks sampled from it miscount. Here the module grid comes from the middles of the
// bullseye's outermost light ring, which spread moves on neither side (both dark rings around it
// grow or shrink alike); the mode ring is then read module by module at the centres, and the quarter
// turn is the one whose orientation marks match best.

#include <cstdint>

#include "aztec/aztec_status.h"
#include "aztec/finder.h"
#include "aztec/reference_grid.h"
#include "imaging/scan_image.h"

namespace plexore::aztec {

// A first map from module coordinates around the centre to the picture, through the corners of the
// fitted finder ring (the inner edge of the outermost dark ring, 5.5 modules out, compact 3.5). The
// quarter turn and the handedness are those of the ring's corner numbering. False when degenerate.
bool mapFromFinderRing(const FinderRing& ring, bool compact, PerspectiveMap& map) noexcept;

// The module grid as fitted to the bullseye, and how far its dark modules spread past their cells
// on each side, in modules (negative when they thinned), from the width of its outermost light ring.
struct BullseyeFit {
    PerspectiveMap map;
    double spread = 0.0;
};

// Improves `map` (good to within a module) twice over: scans across each side of the bullseye at
// half-module steps for the middle of the outermost light ring (5 modules out, compact 3), fits a
// line per side through the middles found (the farthest off dropped while more than a third of a
// module off) and maps the square of the four lines. False when a side keeps fewer than five points
// or the lines do not meet.
bool fitBullseyeMap(const ScanImage& image, const PerspectiveMap& map, bool compact,
                    BullseyeFit& fit) noexcept;

// How far from a module's centre its four outer sample points lie (in modules along each axis) for
// a print of the given spread: a quarter module, closer in where spread narrows the light modules
// (0.1 at the least).
double sampleOffset(double spread) noexcept;

// The mode ring read through a fit: the quarter turn whose twelve orientation modules match the
// marks best (mirror images are not considered), the map turned upright (module x to the right, y
// downward) and the 44 (compact 28) ring bits in reading order, as the mode message takes them.
struct MappedModeRing {
    PerspectiveMap upright;
    std::uint8_t bits[44] = {};
    int wrongMarks = 0;  // orientation modules of the chosen turn that do not match, 0..2
};

// Each module is read at its centre and four diagonal points sampleOffset(fit.spread) away, by
// majority. OrientationAmbiguous when no turn has at most two wrong marks, or two turns match equally
// well; OrientationWinding when the best is a turn of the mirror image.
AztecStatus readModeRingThroughMap(const ScanImage& image, const BullseyeFit& fit, bool compact,
                                   MappedModeRing& ring) noexcept;

}  // namespace plexore::aztec
