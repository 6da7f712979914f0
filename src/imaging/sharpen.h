#pragma once
// An unsharp mask with a square block: blur thins a module between two of the other colour to a few
// grey levels, which no threshold separates; moving each pixel away from its block's mean restores
// the difference, while a wide area of one colour (equal to its mean) keeps its level.

#include "imaging/scan_image.h"

namespace plexore {

// Writes into `out` (same size) each pixel of `grey` plus `strength` times its difference from the
// mean of the block around it (`block` pixels on a side, made odd, 3 to 4095, cut at the picture's
// edges), clamped to 0..255. Nothing is written when the sizes differ or a view is empty.
void sharpenPicture(PictureView grey, MutablePictureView out, int block, int strength);

}  // namespace plexore
