#pragma once
// The binary picture a decoder fuzz target hands to a decoder entry, read from the fuzz input:
//
//   byte 0      flags: bit 0 set = pixels packed 8 per byte (bit set = dark), else one byte per pixel
//               (below 128 = dark); bit 1 set = a search rectangle follows, else the whole picture;
//               bit 2 set = the decoder runs with its extended reach (the value entry), else the
//               classic entry
//   bytes 1-2   width - 1, little-endian, taken modulo kMaxPictureSide
//   bytes 3-4   height - 1, the same
//   [8 bytes]   the search rectangle x0, y0, x1, y1 (16 bits each), folded into the picture
//   rest        the pixels, row 0 first (the bottom row as the decoder sees it); missing pixels are light
//
// The picture holds only 0 and 255, as the recognition driver's binarised pictures do.

#include <cstddef>
#include <cstdint>

#include "imaging/scan_image.h"

namespace plexore::fuzz {

inline constexpr int kMaxPictureSide = 384;

struct FuzzPicture {
    ScanImage picture;  // owns its buffer (ownsData 1); data null when memory ran out
    SearchRect rect;    // inclusive, inside the picture
    bool extendedReach = false;
};

FuzzPicture pictureFromBytes(const std::uint8_t* data, std::size_t size);

}  // namespace plexore::fuzz
