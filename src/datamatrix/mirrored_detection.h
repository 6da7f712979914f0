#pragma once
// A symbol seen mirrored (from behind glass or film, or printed reversed) locates like an upright one:
// the finder and timing edges are symmetric about the diagonal through the corner of the L. What the
// locating stages hand on is then the symbol reflected about that diagonal, which this undoes.

#include "datamatrix/detection.h"

namespace plexore::datamatrix {

// The detection reflected about the diagonal from the corner of the L (bottom left) to the far
// corner (top right): a rows x columns matrix becomes columns x rows, module (r, c) moving to
// (columns - 1 - c, rows - 1 - r), and the corners K0 and K2 trade places. Applying it twice gives
// the detection back.
DmDetection mirroredDetection(const DmDetection& detection);

}  // namespace plexore::datamatrix
