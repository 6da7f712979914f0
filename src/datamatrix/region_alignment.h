#pragma once
// A symbol of several data regions seen at an angle or on a curved label: one grid over the whole
// symbol drifts by part of a module inside it. Each region is then sampled with the grid moved by up
// to half a module either way and keeps the sampling whose borders (solid left and bottom edges,
// alternating top and right ones) it matches best.

#include "datamatrix/detection.h"
#include "datamatrix/dm_status.h"
#include "datamatrix/sampling.h"
#include "datamatrix/timing.h"
#include "imaging/scan_image.h"

namespace plexore::datamatrix {

// Samples the data area region by region as above into `out` (as sampleSymbol does): the moved grids
// sample the border modules alone, and each region is then sampled whole with its move.
// SamplingFailed as sampleDataArea, or when the counts are no symbol size either way round.
DmStatus sampleRegionsAligned(ScanImage picture, const DataArea& area, const ModuleCounts& counts,
                              DmDetection& out);

}  // namespace plexore::datamatrix
