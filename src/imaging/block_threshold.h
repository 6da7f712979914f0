#pragma once
// A local threshold for photos: each pixel against the mean of the square block around it, so that
// uneven light and low contrast keep their modules apart where one global threshold cannot; and the
// halving that makes the coarser levels it is applied to.

#include "imaging/scan_image.h"

namespace plexore {

// Writes 0 (dark) where a pixel of `grey` is darker than its block's mean by more than `offset`,
// else 255, into `binary` (same size). `block` is the block's side in pixels (made odd, 3 to 4095);
// blocks are cut at the picture's edges. Nothing is written when the sizes differ or a view is
// empty. Running sums: the cost does not depend on the block.
void blockThreshold(PictureView grey, MutablePictureView binary, int block, int offset);

// The picture at half size, each pixel the mean of a 2 x 2 block (the last row or column of an odd
// size stands alone): the next level of a picture pyramid. `half` must be (width + 1) / 2 by
// (height + 1) / 2; nothing is written otherwise.
void halvePicture(PictureView grey, MutablePictureView half);

}  // namespace plexore
