#pragma once
// The runs of the rows of one binary picture as the candidate detectors ask for them: made when
// first asked for and, when several detectors scan the same picture, kept for the others.

#include <cstddef>
#include <vector>

#include "imaging/candidate.h"
#include "imaging/scan_image.h"

namespace plexore {

class RowRuns {
  public:
    // `keep`: every row's runs stay for later readers (they are the same for every one of them);
    // otherwise only the row asked for last is held, as a detector reading alone holds it.
    RowRuns(PictureView picture, bool keep);

    // The runs of row `y` (0 <= y < height), as rowRuns gives them; valid until the next call.
    RunsView of(int y);

  private:
    struct Kept {
        std::size_t first = 0;  // where the row's runs start in the kept lists
        std::size_t count = 0;
        bool firstDark = false;
        bool made = false;
    };

    PictureView picture_;
    bool keep_;
    LineRuns work_;
    // Every kept row's runs one after the other: one list for all rows, not two per row.
    std::vector<int> starts_;
    std::vector<int> lengths_;
    std::vector<Kept> rows_;
};

}  // namespace plexore
