#pragma once
// Every place in a binary picture where an Aztec bullseye may sit: nine runs of one width across a
// dark centre along a row, confirmed by the column through it.

#include <vector>

#include "imaging/candidate.h"
#include "imaging/row_runs.h"

namespace plexore::aztec {

// The bullseyes of the picture (row 0 the top row), best first: centre, module size and how far a
// symbol around it may reach (the largest symbol, 151 modules). The turn is left to the decoder.
// `finest`: the picture at its own size, where modules of a pixel or two are looked for too (a
// halved copy's are larger ones, found at the finer level already).
std::vector<Candidate> findBullseyeCandidates(PictureView picture, bool finest = true);
// The same, the rows' runs taken from `rows` (runs of `picture`).
std::vector<Candidate> findBullseyeCandidates(PictureView picture, RowRuns& rows, bool finest = true);

}  // namespace plexore::aztec
