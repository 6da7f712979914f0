#pragma once
// What one decoding produces; held by the recognition driver for one call and reused by its attempts.

#include <array>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore {

struct DecodeResult {
    std::array<PointI, 4> corners{};         // filled by a decoder; the driver does not read them
    std::array<char, kTextCapacity> text{};  // zero-terminated, at most kTextCapacity - 1 data bytes
};

}  // namespace plexore
