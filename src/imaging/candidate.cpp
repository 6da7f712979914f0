/*
 * Splits lines of a picture into alternating dark and light runs, and thins a list of candidates
 * to the best ones. The three line functions differ in how they step through memory and share
 * collectRuns for the counting. They do no bounds checks, so the caller must keep the line inside
 * the picture.
 */
#include "imaging/candidate.h"

#include <algorithm>
#include <cmath>

namespace plexore {

namespace {

// Run ends are written without branches: textured pictures change colour at nearly every pixel,
// where a branch per change would be mispredicted.
template <typename Pixel>
void collectRuns(int length, Pixel pixel, LineRuns& runs) {
    runs.lengths.clear();
    runs.starts.clear();
    if (length <= 0) {
        return;
    }
    // A line may have as many runs as pixels, plus the closing end.
    if (runs.ends.size() < static_cast<std::size_t>(length) + 1) {
        runs.ends.resize(static_cast<std::size_t>(length) + 1);
    }
    int* starts = runs.ends.data();
    bool dark = pixel(0);
    runs.firstDark = dark;
    std::size_t count = 1;
    starts[0] = 0;
    for (int i = 1; i < length; ++i) {
        const bool now = pixel(i);
        // The slot is kept only if the colour changed, else overwritten. Dark, dark, light, light,
        // dark leaves 0, 2, 4 and the end 5: lengths 2, 2, 1.
        starts[count] = i;
        count += now != dark ? 1 : 0;
        dark = now;
    }
    starts[count] = length;
    runs.starts.assign(starts, starts + count);
    runs.lengths.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        runs.lengths[k] = starts[k + 1] - starts[k];
    }
}

}  // namespace

void rowRuns(PictureView picture, int y, LineRuns& runs) {
    const std::uint8_t* row = picture.data + static_cast<std::ptrdiff_t>(y) * picture.stride;
    collectRuns(
        picture.width, [row](int i) { return row[i] < 128; }, runs);
}

void columnRuns(PictureView picture, int x, LineRuns& runs) {
    const std::uint8_t* column = picture.data + x;
    const std::ptrdiff_t stride = picture.stride;
    collectRuns(
        picture.height, [column, stride](int i) { return column[i * stride] < 128; }, runs);
}

void diagonalRuns(PictureView picture, int x, int y, int down, int length, LineRuns& runs) {
    const std::uint8_t* start = picture.data + static_cast<std::ptrdiff_t>(y) * picture.stride + x;
    // With a stride of 100, down = -1 steps by -99: up and to the right.
    const std::ptrdiff_t advance = 1 + static_cast<std::ptrdiff_t>(down) * picture.stride;
    collectRuns(
        length, [start, advance](int i) { return start[i * advance] < 128; }, runs);
}

std::vector<Candidate> bestDistinct(std::vector<Candidate> candidates, double minimumDistance) {
    // Best first, so a candidate can only be dropped for a kept one scoring at least as well;
    // equal scores keep their given order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<Candidate> kept;
    for (const Candidate& next : candidates) {
        const bool near = std::any_of(kept.begin(), kept.end(), [&](const Candidate& better) {
            // A minimumDistance of 3 with module sizes 4 and 5 reaches 15; centres exactly 15
            // apart are both kept.
            const double reach = minimumDistance * std::max(better.moduleSize, next.moduleSize);
            return better.quarterTurns == next.quarterTurns && better.mirrored == next.mirrored &&
                   std::hypot(better.centre.x - next.centre.x, better.centre.y - next.centre.y) < reach;
        });
        if (!near) {
            kept.push_back(next);
        }
    }
    return kept;
}

}  // namespace plexore
