#pragma once
// Every place in a binary picture where an Aztec bullseye may sit: nine runs of one width across a
// dark centre along a row, confirmed by the column through it.

#include <vector>

#include "imaging/candidate.h"
#include "imaging/row_runs.h"

namespace plexore::aztec {

// The bullseyes of the picture (row 0 the top row), best first: centre, module size and how far a
// symbol around it may reach (the largest symbol, 151 modules). The turn is left to the decoder.
std::vector<Candidate> findBullseyeCandidates(PictureView picture);
// The same, the rows' runs taken from `rows` (runs of `picture`).
std::vector<Candidate> findBullseyeCandidates(PictureView picture, RowRuns& rows);

}  // namespace plexore::aztec
