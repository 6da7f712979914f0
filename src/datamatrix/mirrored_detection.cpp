/*
 * Copies each module to its reflected place in a new matrix with swapped side lengths, then
 * exchanges two corners, leaving the input untouched.
 */
#include "datamatrix/mirrored_detection.h"

#include <utility>

namespace plexore::datamatrix {

DmDetection mirroredDetection(const DmDetection& detection) {
    DmDetection mirrored;
    mirrored.rows = detection.columns;
    mirrored.columns = detection.rows;
    mirrored.modules = ModuleMatrix(detection.modules.columns(), detection.modules.rows());
    const int lastRow = detection.modules.rows() - 1;
    const int lastColumn = detection.modules.columns() - 1;
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c <= lastColumn; ++c) {
            // In 8 rows by 18 columns, the L's corner (7, 0) goes to (17, 0), again bottom left.
            mirrored.modules.set(lastColumn - c, lastRow - r, detection.modules.at(r, c));
        }
    }
    mirrored.corners = detection.corners;
    std::swap(mirrored.corners[0], mirrored.corners[2]);
    return mirrored;
}

}  // namespace plexore::datamatrix
