// The rows' runs kept for several detectors are those each detector would make itself, whichever
// rows are asked for in whatever order, and asked for again.

#include "imaging/row_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace plexore {
namespace {

TEST(RowRuns, KeptRowsAreTheRunsOfEachRowAskedInAnyOrder) {
    struct Case {
        int width;
        int height;
        int darkPercent;
    };
    const Case cases[] = {{1, 1, 50}, {1, 30, 50}, {200, 1, 30}, {97, 61, 3}, {160, 120, 50}, {333, 40, 97}};
    for (const Case& c : cases) {
        std::mt19937 random(static_cast<unsigned>(c.width * 131 + c.height));
        const int stride = c.width + 3;  // padding bytes after each row, which no run may take in
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * c.height, 0);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Dark runs of a few pixels, so that some rows hold long runs and some short ones.
                const bool dark = static_cast<int>(random() % 100) < c.darkPercent;
                pixels[static_cast<std::size_t>(y) * stride + x] = dark ? 0 : 255;
            }
        }
        const PictureView picture(pixels.data(), c.width, stride, c.height, 1);
        std::vector<int> order;
        for (int y = 0; y < c.height; ++y) {
            order.push_back(y);
            order.push_back(y);  // every row asked twice
        }
        std::shuffle(order.begin(), order.end(), random);
        for (const bool keep : {true, false}) {
            RowRuns rows(picture, keep);
            for (const int y : order) {
                LineRuns fresh;
                rowRuns(picture, y, fresh);
                const RunsView given = rows.of(y);
                EXPECT_EQ(std::vector<int>(given.starts.begin(), given.starts.end()), fresh.starts)
                    << c.width << "x" << c.height << " row " << y;
                EXPECT_EQ(std::vector<int>(given.lengths.begin(), given.lengths.end()), fresh.lengths)
                    << c.width << "x" << c.height << " row " << y;
                EXPECT_EQ(given.firstDark, fresh.firstDark) << c.width << "x" << c.height << " row " << y;
            }
        }
    }
}

}  // namespace
}  // namespace plexore
