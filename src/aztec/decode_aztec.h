#pragma once

#include "imaging/geometry.h"
#include "imaging/scan_image.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

// Decodes one Aztec Code, full-range and compact symbol inside the search rectangle (x0, y0)-(x1, y1),
// inclusive. Takes over the picture and releases its buffer on every path. Returns 0 with the four corners
// and the zero-terminated text (at most kTextCapacity bytes, terminator included) filled, or a
// non-zero status; after a failure corners and text have no meaning.
int decodeAztec(ScanImage picture, int x0, int y0, int x1, int y1, PointI corners[4], char* text) noexcept;

// The same decoding as a value: status, corners and the text bytes with their length (NUL bytes
// included), plus content and symbol information where the decoder reads it.
DecodedSymbol decodeAztecSymbol(ScanImage picture, SearchRect rect,
                                const DecoderOptions& options = {}) noexcept;

}  // namespace plexore
