#pragma once
// Turning a line about a pivot to the direction along which it crosses the most even runs.

#include "imaging/geometry.h"
#include "imaging/run_tracer.h"
#include "imaging/scan_image.h"

namespace plexore::aztec {

inline constexpr int kMaxRefineSteps = 100;

// Tries 2n + 1 directions from +u down to -u about L's own (n clamped to 3..kMaxRefineSteps), traces
// a segment of half length h through p along each, and returns the line through p at the centre angle
// of the five-direction window whose inner run lengths vary least. `runs` is working storage.
Line2D refineLineByRuns(RunTable& runs, const ScanImage& image, Line2D line, PointD p, double u, int n,
                        double h) noexcept;

}  // namespace plexore::aztec
