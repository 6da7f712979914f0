#pragma once
// Preparation of binarised pictures (0 dark, 255 light) before symbol location.

#include "imaging/scan_image.h"

namespace plexore {

// Outcomes of cloneScanImage, in the order the checks run.
enum class CloneStatus : int {
    Copied = 0,
    NotOwned = 1,  // the source has no buffer of its own (ownsData 0)
    BadSize = 2,   // width, stride or height below 1
    NoBuffer = 3,  // data is null, or no memory for the copy
};

const char* toString(CloneStatus status) noexcept;

// Copies an owned picture into `result` (a new buffer of stride * height bytes, row padding
// included, ownsData 1). On refusal `result` is left untouched and nothing is allocated.
CloneStatus cloneScanImage(ScanImage source, ScanImage& result) noexcept;

// Reverses the order of the picture's rows in place (all stride bytes of each row); cannot fail.
void flipRows(MutablePictureView picture) noexcept;

// Visits columns x0 <= x < x1 and rows y0 <= y < y1 (upper bounds exclusive, clipped to the picture)
// and marks the boundary of each dark pixel with 128. Option bit 0 set: the pixel's light 4-neighbours
// (inside the picture, possibly outside the rectangle) become 128. Bit 0 clear: a dark pixel with a
// light 4-neighbour becomes 128 itself. Format 0 tests and sets only the first byte of each
// three-byte pixel; other formats are left alone.
void markEdgePixels(MutablePictureView picture, int x0, int y0, int x1, int y1, int options) noexcept;

}  // namespace plexore
