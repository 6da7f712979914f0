#include "aztec/decode_aztec.h"

namespace plexore {

// Not yet able to read this symbology: finds nothing.
int decodeAztec(ScanImage picture, int, int, int, int, PointI*, char*) noexcept {
    releaseScanImage(picture);
    return 1;
}

}  // namespace plexore
