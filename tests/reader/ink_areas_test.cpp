// The groups of dark cells that the several-symbol reading parts a picture into, against a plain
// flood fill of their definition: each dark cell spread over the 2x2 block it starts, spread cells
// touching (corners included) joined, groups in the order of their first dark cell, each with the
// box and the count of its dark cells. Cell grids drawn from seeds at test time.

#include "reader/ink_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace plexore {
namespace {

// Checks the making of dark cells, their pooling and their grouping, each against a slow direct
// calculation of the same result. Seeded grids go through both the function under test and the
// reference, and the results are compared element by element, so the order of groups counts too.
// The reference for grouping scans row by row, starts a group at each dark cell not yet labelled,
// and spreads over neighbours with an explicit stack. The other two references are plain loops
// inside their tests.
std::vector<CellGroup> floodFilled(const DarkCells& cells) {
    const int w = cells.columns;
    const int h = cells.rows;
    // Cells outside the grid count as light, which lets spread look one step left and up from
    // column 0 or row 0.
    const auto dark = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && cells.dark[static_cast<std::size_t>(y) * w + x] != 0;
    };
    // Asks backwards whether a dark cell's 2x2 block covers this one. Dark cells at columns 0 and
    // 2 of a row cover 0-1 and 2-3, which touch, so they join; at 0 and 3 they cover 0-1 and 3-4,
    // and column 2 keeps them apart.
    const auto spread = [&](int x, int y) {
        return dark(x, y) || dark(x - 1, y) || dark(x, y - 1) || dark(x - 1, y - 1);
    };
    std::vector<int> label(static_cast<std::size_t>(w) * h, -1);
    std::vector<CellGroup> groups;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Light cells that are merely spread start no group: each touches the dark cell that
            // covers it and is reached from there. Row order of the scan therefore gives the
            // groups the order of their first dark cells.
            if (!dark(x, y) || label[static_cast<std::size_t>(y) * w + x] >= 0) {
                continue;
            }
            // A new group: every spread cell it reaches.
            const int id = static_cast<int>(groups.size());
            // The count starts at 0 because the first cell is counted when it comes off the stack,
            // like the others.
            CellGroup group{cv::Rect(x, y, 1, 1), 0};
            std::vector<cv::Point> stack{{x, y}};
            label[static_cast<std::size_t>(y) * w + x] = id;
            while (!stack.empty()) {
                const cv::Point p = stack.back();
                stack.pop_back();
                // Light spread cells carry the fill onward but stay out of box and count: a lone
                // dark cell gives a 1x1 box with count 1, though its block covers up to four
                // cells.
                if (dark(p.x, p.y)) {
                    group.box |= cv::Rect(p.x, p.y, 1, 1);
                    ++group.darkCells;
                }
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x + dx;
                        const int ny = p.y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !spread(nx, ny) ||
                            label[static_cast<std::size_t>(ny) * w + nx] >= 0) {
                            continue;
                        }
                        // Labelled when pushed, not when popped, so a cell enters the stack once
                        // and no dark cell is counted twice.
                        label[static_cast<std::size_t>(ny) * w + nx] = id;
                        stack.emplace_back(nx, ny);
                    }
                }
            }
            groups.push_back(group);
        }
    }
    return groups;
}

enum class Pattern { Random, Stripes, Diagonals, Blocks };

// The seed fixes both the period and the cells drawn, so a failing case can be repeated with the
// same standard library. Diagonals make no use of density, which is why their cases pass 0.
DarkCells drawn(int columns, int rows, Pattern pattern, double density, unsigned seed) {
    std::mt19937 random(seed);
    std::bernoulli_distribution on(density);
    DarkCells cells{2, columns, rows, std::vector<std::uint8_t>(static_cast<std::size_t>(columns) * rows, 0)};
    // Gives 2 to 6. Full stripes at period 2 leave one light column between them and join; from
    // period 3 on the gap is two or more and they stay apart.
    const int period = 2 + static_cast<int>(random() % 5);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            bool ink = false;
            switch (pattern) {
                case Pattern::Random:
                    ink = on(random);
                    break;
                case Pattern::Stripes:  // gaps of one to several cells, some of them joined
                    ink = x % period == 0 && on(random);
                    break;
                case Pattern::Diagonals:
                    // Two families of diagonals cross here, one every period cells and the other
                    // every period + 3. The added multiple keeps the dividend positive: with 150
                    // rows x - y falls to -149 at the lowest, while the offset is at least 2000.
                    ink = (x + y) % period == 0 || (x - y + 1000 * period) % (period + 3) == 0;
                    break;
                case Pattern::Blocks:  // solid squares with holes, apart and close
                    // Blocks of 7 by 5 cells in a chequerboard, so inked blocks meet at their
                    // corners, and random misses make the holes.
                    ink = (x / 7 + y / 5) % 2 == 0 && on(random);
                    break;
            }
            cells.dark[static_cast<std::size_t>(y) * columns + x] = ink ? 1 : 0;
        }
    }
    return cells;
}

TEST(InkAreas, GroupsAreThoseOfAFloodFill) {
    struct Case {
        int columns;
        int rows;
        Pattern pattern;
        double density;
    };
    // Widths on both sides of whole 64-cell words; sparse to nearly solid.
    const std::vector<Case> cases{
        {1, 1, Pattern::Random, 0.9},     {1, 40, Pattern::Random, 0.3},
        {200, 1, Pattern::Random, 0.4},   {63, 20, Pattern::Random, 0.1},
        {64, 20, Pattern::Random, 0.3},   {65, 20, Pattern::Random, 0.6},
        {127, 33, Pattern::Stripes, 0.7}, {128, 33, Pattern::Stripes, 0.9},
        {129, 33, Pattern::Diagonals, 0}, {320, 240, Pattern::Random, 0.02},
        {320, 240, Pattern::Random, 0.2}, {320, 240, Pattern::Random, 0.95},
        {320, 240, Pattern::Blocks, 0.8}, {193, 150, Pattern::Diagonals, 0},
        {256, 90, Pattern::Stripes, 0.5},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const Case& k = cases[c];
            // There are fewer than 101 cases, so no two combinations share a seed: case 14 with
            // seed 1 gives 115, and seed 2 begins at 202.
            const DarkCells cells = drawn(k.columns, k.rows, k.pattern, k.density, seed * 101 + c);
            const std::vector<CellGroup> expected = floodFilled(cells);
            const std::vector<CellGroup> got = joinedGroups(cells);
            const std::string name = "case " + std::to_string(c) + " seed " + std::to_string(seed);
            // Fatal on purpose, since the loop below indexes both lists by the same g.
            ASSERT_EQ(got.size(), expected.size()) << name;
            for (std::size_t g = 0; g < got.size(); ++g) {
                EXPECT_EQ(got[g].box, expected[g].box) << name << " group " << g;
                EXPECT_EQ(got[g].darkCells, expected[g].darkCells) << name << " group " << g;
            }
        }
    }
}

TEST(InkAreas, DarkCellsHoldAPixelAtMostTheFirstThreshold) {
    // Odd and even widths and heights; cells of two pixels (the common case) and others.
    const int sizes[][2] = {{1, 1}, {2, 1}, {3, 5}, {64, 48}, {65, 47}, {641, 13}};
    for (const auto& size : sizes) {
        std::mt19937 random(static_cast<unsigned>(size[0] * 31 + size[1]));
        cv::Mat grey(size[1], size[0], CV_8UC1);
        for (int y = 0; y < grey.rows; ++y) {
            for (int x = 0; x < grey.cols; ++x) {
                // Mostly light, with dark pixels and pixels at the threshold and just above it.
                const unsigned pick = random() % 40;
                grey.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>(pick == 0   ? 128
                                                                        : pick == 1 ? 129
                                                                        : pick == 2 ? 20
                                                                                    : 200);
            }
        }
        for (const int cell : {1, 2, 3, 5}) {
            const DarkCells cells = darkCellsOf(grey, cell);
            // Rounded up, so a part cell at the border counts: 641 pixels in cells of 5 give 645 /
            // 5 = 129 columns, the last holding one pixel column.
            ASSERT_EQ(cells.columns, (grey.cols + cell - 1) / cell);
            ASSERT_EQ(cells.rows, (grey.rows + cell - 1) / cell);
            for (int cy = 0; cy < cells.rows; ++cy) {
                for (int cx = 0; cx < cells.columns; ++cx) {
                    std::uint8_t dark = 0;
                    for (int y = cy * cell; y < std::min(grey.rows, (cy + 1) * cell); ++y) {
                        for (int x = cx * cell; x < std::min(grey.cols, (cx + 1) * cell); ++x) {
                            // A pixel of 128 is dark and one of 129 is light, so a cell whose
                            // darkest pixel is either value shows an off-by-one in the threshold.
                            dark |= grey.at<std::uint8_t>(y, x) <= 128 ? 1 : 0;
                        }
                    }
                    // The flag must be exactly 0 or 1; another nonzero value for dark would fail
                    // here.
                    EXPECT_EQ(cells.dark[static_cast<std::size_t>(cy) * cells.columns + cx], dark)
                        << size[0] << "x" << size[1] << " cell " << cell << " at " << cx << "," << cy;
                }
            }
        }
    }
}

TEST(InkAreas, PooledCellsAreDarkWhereAnySmallOneIs) {
    // Sizes that the factor divides and sizes that leave a part cell at the right and bottom.
    const int sizes[][2] = {{1, 1}, {7, 3}, {40, 30}, {41, 29}, {320, 240}};
    for (const auto& size : sizes) {
        for (const int factor : {2, 3, 5}) {
            const DarkCells small = drawn(size[0], size[1], Pattern::Random, 0.05, factor * 7 + size[0]);
            const DarkCells large = pooled(small, factor);
            // For 41 columns by 3 this is 43 / 3 = 14, and the last large cell covers just columns
            // 39 and 40.
            ASSERT_EQ(large.columns, (small.columns + factor - 1) / factor);
            ASSERT_EQ(large.rows, (small.rows + factor - 1) / factor);
            // The side of a cell scales with the pooling: drawn sets 2, so a factor of 3 must give
            // 6.
            EXPECT_EQ(large.cell, small.cell * factor);
            for (int y = 0; y < large.rows; ++y) {
                for (int x = 0; x < large.columns; ++x) {
                    std::uint8_t any = 0;
                    for (int sy = y * factor; sy < std::min(small.rows, (y + 1) * factor); ++sy) {
                        for (int sx = x * factor; sx < std::min(small.columns, (x + 1) * factor); ++sx) {
                            any |= small.dark[static_cast<std::size_t>(sy) * small.columns + sx];
                        }
                    }
                    EXPECT_EQ(large.dark[static_cast<std::size_t>(y) * large.columns + x], any)
                        << size[0] << "x" << size[1] << " by " << factor << " at " << x << "," << y;
                }
            }
        }
    }
}

// Covers both a default-built grid and a real one of 100 by 50 cells where density 0 leaves every
// cell light.
TEST(InkAreas, NoCellsNoGroups) {
    EXPECT_TRUE(joinedGroups(DarkCells{}).empty());
    EXPECT_TRUE(joinedGroups(drawn(100, 50, Pattern::Random, 0.0, 1)).empty());
}

}  // namespace
}  // namespace plexore
