#pragma once
// A local threshold for photos: each pixel against the mean of the square block around it, so that
// uneven light and low contrast keep their modules apart where one global threshold cannot.

#include "imaging/scan_image.h"

namespace plexore {

// Writes 0 (dark) where a pixel of `grey` is darker than its block's mean by more than `offset`,
// else 255, into `binary` (same size). `block` is the block's side in pixels (made odd, at least 3);
// blocks are cut at the picture's edges. Nothing is written when the sizes differ or a view is
// empty. One pass over a table of running sums: the cost does not depend on the block.
void blockThreshold(PictureView grey, MutablePictureView binary, int block, int offset);

}  // namespace plexore
