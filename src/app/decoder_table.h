#pragma once
// The decoders the recognition driver can call, one per symbology, behind the shared entry contract:
// the picture by value (the decoder takes over and releases its buffer), the inclusive search
// rectangle x0, y0, x1, y1, four corners and a kTextCapacity-byte text to fill; 0 means success.

#include <functional>

#include "app/symbology_mode.h"
#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore {

using DecoderEntry =
    std::function<int(ScanImage picture, int x0, int y0, int x1, int y1, PointI* corners, char* text)>;

struct DecoderTable {
    DecoderEntry aztec;
    DecoderEntry dataMatrix;
    DecoderEntry pdf417;

    // The entry that `mode` selects; null for any value other than Aztec, DataMatrix and Pdf417.
    const DecoderEntry* select(SymbologyMode mode) const;
};

// The product's three decoders.
const DecoderTable& standardDecoders();

}  // namespace plexore
