#include "imaging/row_runs.h"

#include <algorithm>
#include <cstddef>

namespace plexore {

RowRuns::RowRuns(PictureView picture, bool keep) : picture_(picture), keep_(keep) {
    if (keep_) {
        const auto rows = static_cast<std::size_t>(std::max(0, picture.height));
        kept_.resize(rows);
        made_.assign(rows, 0);
    }
}

const LineRuns& RowRuns::of(int y) {
    if (!keep_) {
        rowRuns(picture_, y, work_);
        return work_;
    }
    const auto row = static_cast<std::size_t>(y);
    LineRuns& runs = kept_[row];
    if (made_[row] == 0) {
        // Made in the shared work space: a kept row holds its runs only, not a line-long scratch list.
        rowRuns(picture_, y, work_);
        runs.starts = work_.starts;
        runs.lengths = work_.lengths;
        runs.firstDark = work_.firstDark;
        made_[row] = 1;
    }
    return runs;
}

}  // namespace plexore
