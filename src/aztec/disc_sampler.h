#pragma once
// Counting dark pixels and edge marks in a small disc of the binarised picture.

#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore::aztec {

struct DiscSample {
    int total = 0;    // pixels visited
    int dark = 0;     // of them with value 0
    int marks = 0;    // of them with value 128 (edge marks)
    PointD markMean;  // mean position of the edge marks; meaningless when marks is 0
};

// Samples the disc of radius r around (cx, cy): rows from round(cy - r) to round(cy + r), each walked
// from the rounded centre column outward to the left and then to the right, stopping in each
// direction at the first pixel farther than r from the centre. The disc is clipped to the picture.
// Returns 1 (leaving `out` empty) when the picture is not one byte per pixel, 0 otherwise.
int sampleDisc(const ScanImage& image, double cx, double cy, double r, DiscSample& out) noexcept;

}  // namespace plexore::aztec
