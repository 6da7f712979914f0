#pragma once
// Every dark region of a binary picture that can hold a Data Matrix L finder, not only the largest:
// a symbol beside a larger one of another kind, or several symbols, each give one.

#include <vector>

#include "imaging/candidate.h"
#include "imaging/row_runs.h"

namespace plexore::datamatrix {

// The regions (row 0 the top row), best first: the centre and half size of the region's box, the
// module size measured inside it, and a score that favours a solid L along two adjacent sides.
// At most `limit` of them.
std::vector<Candidate> findFinderCandidates(PictureView picture, std::size_t limit);
// The same, the rows' runs taken from `rows` (runs of `picture`).
std::vector<Candidate> findFinderCandidates(PictureView picture, std::size_t limit, RowRuns& rows);

}  // namespace plexore::datamatrix
