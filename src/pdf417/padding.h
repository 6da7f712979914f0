#pragma once
// The margin the PDF417 locator adds around the picture it is given.

#include "imaging/scan_image.h"

namespace plexore::pdf417 {

inline constexpr int kPadColumns = 10;  // light columns added on each side
inline constexpr int kPadRows = 20;     // light rows added after the last row

// Copies a one-byte-per-pixel picture into a new one 20 pixels wider and 20 rows higher: source
// row y lands on row y from column 10 on; everything else is light (255), so a symbol touching the
// border still gets a quiet zone. Releases the source buffer. Returns an empty picture (data null)
// when the source is unusable or memory runs out.
ScanImage padScanImage(ScanImage& source);

// Turns a picture half a turn in place: pixel (x, y) goes to (width - 1 - x, height - 1 - y).
void turnHalf(ScanImage& picture);

}  // namespace plexore::pdf417
