#include "datamatrix/decode_datamatrix.h"

namespace plexore {

// Not yet able to read this symbology: finds nothing.
int decodeDataMatrix(ScanImage picture, int, int, int, int, PointI*, char*) noexcept {
    releaseScanImage(picture);
    return 1;
}

}  // namespace plexore
