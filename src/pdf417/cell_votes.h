#pragma once
// The reading most scan lines of a row agree on, for each cell.

#include "pdf417/codeword_matrix.h"
#include "pdf417/second_chance.h"

namespace plexore::pdf417 {

// Replaces each read cell of the first `rowCount` rows by the codeword that more scan lines filed
// under its row read there than read the cell's own value; ties keep the cell. The walk keeps a
// cell's first reading, which comes from the line nearest the row's edge: with tall rows in pixels
// (large modules, blur across the rows) that line often straddles two rows. Returns how many cells
// changed.
int takeMostReadCodewords(CodewordMatrix& matrix, int rowCount, const PatternStore& store);

}  // namespace plexore::pdf417
