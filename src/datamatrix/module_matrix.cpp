/*
 * Allocates an all-light module rectangle; if either size is not positive, both become 0, keeping
 * the storage empty.
 */
#include "datamatrix/module_matrix.h"

namespace plexore::datamatrix {

ModuleMatrix::ModuleMatrix(int rows, int columns)
    : rows_(rows > 0 && columns > 0 ? rows : 0),
      columns_(rows > 0 && columns > 0 ? columns : 0),
      modules_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), 0) {}

}  // namespace plexore::datamatrix
