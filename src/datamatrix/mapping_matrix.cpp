#include "datamatrix/mapping_matrix.h"

namespace plexore::datamatrix {

MappingMatrix extractMappingMatrix(const DmSymbolSize& size, const ModuleMatrix& symbol) {
    const int w = size.regionDataColumns;
    const int h = size.regionDataRows;
    MappingMatrix mapping(size.mappingRows(), size.mappingColumns());
    // Each region occupies (h + 2) x (w + 2) modules of the symbol; its border row and column on
    // every side are finder, timing or alignment modules.
    for (int u = 0; u < size.regionsDown; ++u) {
        for (int v = 0; v < size.regionsAcross; ++v) {
            for (int i = 0; i < h; ++i) {
                for (int j = 0; j < w; ++j) {
                    mapping.set(u * h + i, v * w + j, symbol.at(u * (h + 2) + i + 1, v * (w + 2) + j + 1));
                }
            }
        }
    }
    return mapping;
}

}  // namespace plexore::datamatrix
