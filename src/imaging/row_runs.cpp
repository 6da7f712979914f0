/*
 * Serves a picture's runs row by row, recomputed on each request or, when keeping, computed once
 * and then read from two shared lists.
 */
#include "imaging/row_runs.h"

#include <algorithm>

namespace plexore {

RowRuns::RowRuns(PictureView picture, bool keep) : picture_(picture), keep_(keep) {
    if (keep_) {
        rows_.resize(static_cast<std::size_t>(std::max(0, picture.height)));
    }
}

RunsView RowRuns::of(int y) {
    if (!keep_) {
        rowRuns(picture_, y, work_);
        return work_;
    }
    Kept& row = rows_[static_cast<std::size_t>(y)];
    if (!row.made) {
        rowRuns(picture_, y, work_);
        // Must precede the appends: with 12 entries already kept, a row of 5 runs gets first 12,
        // count 5.
        row = Kept{starts_.size(), work_.starts.size(), work_.firstDark, true};
        starts_.insert(starts_.end(), work_.starts.begin(), work_.starts.end());
        lengths_.insert(lengths_.end(), work_.lengths.begin(), work_.lengths.end());
        return work_;
    }
    // Built from offsets on each call, since a later append may move the lists.
    return RunsView(std::span<const int>(lengths_).subspan(row.first, row.count),
                    std::span<const int>(starts_).subspan(row.first, row.count), row.firstDark);
}

}  // namespace plexore
