#pragma once
// Removing the finder, timing and alignment borders of every data region.

#include "datamatrix/module_matrix.h"
#include "datamatrix/symbol_sizes.h"

namespace plexore::datamatrix {

// The data regions of `symbol` (size.rows x size.columns modules) joined without their one-module
// borders: size.mappingRows() x size.mappingColumns() modules. The caller ensures the sizes agree.
MappingMatrix extractMappingMatrix(const DmSymbolSize& size, const ModuleMatrix& symbol);

}  // namespace plexore::datamatrix
