#pragma once
// Where PDF417 start and stop patterns stand in a binary picture: along rows and columns, read
// either way, so that every turn and mirror of a symbol is found. A symbol at an angle is still
// crossed by rows (or columns) that read its patterns, stretched evenly; a short pattern near half a
// quarter turn, which few rows or columns cross whole, is sought along the diagonals around where
// one of them read it.

#include <vector>

#include "imaging/candidate.h"
#include "imaging/row_runs.h"

namespace plexore::pdf417 {

// One candidate per way patterns read in the picture (row 0 the top row), best first: the turn
// (and, second, the mirrored turn) that makes them read left to right, their module size and where
// they were seen: a band across the lines the patterns were read on, the whole picture along them
// (the decoder follows the rows from the patterns).
// With `lightOnDark` also patterns drawn light on a dark ground (an inverted symbol, read inverted).
std::vector<Candidate> findPatternCandidates(PictureView picture, bool lightOnDark = true);
// The same, the rows' runs taken from `rows` (runs of `picture`).
std::vector<Candidate> findPatternCandidates(PictureView picture, bool lightOnDark, RowRuns& rows);

}  // namespace plexore::pdf417
