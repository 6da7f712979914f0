#include "pdf417/decode_pdf417.h"

namespace plexore {

// Not yet able to read this symbology: finds nothing.
int decodePdf417(ScanImage picture, int, int, int, int, PointI*, char*) noexcept {
    releaseScanImage(picture);
    return 1;
}

}  // namespace plexore
