#pragma once
// The runs of the rows of one binary picture as the candidate detectors ask for them: made when
// first asked for and, when several detectors scan the same picture, kept for the others.

#include <cstdint>
#include <vector>

#include "imaging/candidate.h"
#include "imaging/scan_image.h"

namespace plexore {

class RowRuns {
  public:
    // `keep`: every row's runs stay for later readers (they are the same for every one of them);
    // otherwise only the row asked for last is held, as a detector reading alone holds it.
    RowRuns(PictureView picture, bool keep);

    // The runs of row `y` (0 <= y < height), as rowRuns gives them; valid until the next call
    // unless the runs are kept.
    const LineRuns& of(int y);

  private:
    PictureView picture_;
    bool keep_;
    LineRuns work_;
    std::vector<LineRuns> kept_;
    std::vector<std::uint8_t> made_;
};

}  // namespace plexore
