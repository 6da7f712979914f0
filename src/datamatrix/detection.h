#pragma once
// The seam between locating and decoding: what the locating and sampling stages hand to the codeword,
// error correction and message stages. Nothing after it looks at a picture.

#include <array>

#include "datamatrix/module_matrix.h"
#include "imaging/geometry.h"

namespace plexore::datamatrix {

struct DmDetection {
    int rows = 0;     // modules, timing row included
    int columns = 0;  // modules, timing column included
    // rows x columns modules: row 0 the alternating timing row, column 0 the solid finder edge. The
    // timing row and column are not sampled but drawn as they must be (the codeword stage never reads
    // them).
    ModuleMatrix modules;
    // In picture coordinates: K0 (on the finder edge below the timing row), K1 (the inner corner next
    // to the far corner), K2 (on the finder edge beside the timing column), C (the corner of the L).
    std::array<PointI, 4> corners{};
};

}  // namespace plexore::datamatrix
