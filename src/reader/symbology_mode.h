#pragma once

#include <cstdint>

namespace plexore {

// The symbology to read; any value other than 0, 1 and 2 selects no decoder (-1: unknown switch).
enum class SymbologyMode : std::int32_t {
    None = -1,
    Aztec = 0,
    DataMatrix = 1,
    Pdf417 = 2,
};

}  // namespace plexore
