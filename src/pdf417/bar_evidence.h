#pragma once
// A cheap look for PDF417 bars in a grey picture, before any decoding: in which orientations its scan
// lines show start or stop patterns. It lets the turned PDF417 attempts run only where bars stand the
// other way; a false hit only costs time.

#include <cstdint>

#include "imaging/scan_image.h"

namespace plexore::pdf417 {

// Orientations (bits as in Attempt::orientation) in which the grey picture's (one byte per pixel,
// rows top down) scan lines show start or stop patterns at the classic threshold: sampled rows read
// left to right (the classic orientation and the vertically flipped symbol), right to left (turned
// half round or mirrored) and sampled columns either way (a quarter turn, mirrored or not). 0 for an
// empty picture or one of three bytes per pixel.
std::uint32_t barPatternEvidence(PictureView grey);

}  // namespace plexore::pdf417
