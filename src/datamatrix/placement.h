#pragma once
// Reading codewords from a mapping matrix in the ECC 200 placement order.

#include <cstdint>
#include <vector>

#include "datamatrix/module_matrix.h"

namespace plexore::datamatrix {

// Walks the mapping matrix in placement order (diagonal sweeps, wrapped shapes, four corner shapes)
// and appends each codeword, first module the most significant bit, to `codewords`.
void readCodewordPlacement(const MappingMatrix& mapping, std::vector<std::uint8_t>& codewords);

}  // namespace plexore::datamatrix
