#include "imaging/module_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "ascii_picture.h"

namespace plexore {
namespace {

using testing::AsciiPicture;

Line2D horizontal(double y) {
    return Line2D{0, 1, 0.0, y};
}
Line2D vertical(double x) {
    return Line2D{0, 2, 0.0, x};
}

// An axis-aligned grid whose column boundaries lie at xs[0..cols] and row boundaries at ys[0..rows].
ModuleGrid axisGrid(const std::vector<double>& xs, const std::vector<double>& ys) {
    const int cols = static_cast<int>(xs.size()) - 1;
    const int rows = static_cast<int>(ys.size()) - 1;
    ModuleGrid grid(cols, rows);
    grid.sides[0] = horizontal(ys.front());
    grid.sides[1] = vertical(xs.back());
    grid.sides[2] = horizontal(ys.back());
    grid.sides[3] = vertical(xs.front());
    for (int c = 0; c + 1 < cols; ++c) {
        grid.lines[grid.columnLineIndex(c)] = vertical(xs[c + 1]);
    }
    for (int r = 0; r + 1 < rows; ++r) {
        grid.lines[grid.rowLineIndex(r)] = horizontal(ys[r + 1]);
    }
    return grid;
}

// The value of the one cell from (5, 5) to (15, 15): radius 7.07 around (10, 10).
double squareCellValue(const std::function<std::uint8_t(int, int)>& pixel) {
    AsciiPicture picture(21, 21);
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            picture.set(x, y, pixel(x, y));
        }
    }
    ModuleGrid grid = axisGrid({5, 15}, {5, 15});
    EXPECT_EQ(grid.sampleGrid(picture.image()), SampleStatus::Sampled);
    return grid.values[0];
}

TEST(ModuleGridTest, DiscValuesOfDarkLightAndMarkedCells) {
    EXPECT_EQ(squareCellValue([](int, int) { return 0; }), 1.0);
    EXPECT_EQ(squareCellValue([](int, int) { return 255; }), 0.0);
    EXPECT_EQ(squareCellValue([](int, int) { return 128; }), 0.0);  // edge marks are light
    EXPECT_EQ(squareCellValue([](int x, int) { return x % 2 == 0 ? 128 : 255; }), 0.0);
}

TEST(ModuleGridTest, EvenlySplitDiscIsCloseToHalf) {
    // Split at the centre column or row, the disc's value lies near 0.5, and the centre line decides
    // the side. Rows run symmetrically about the centre, so the two row splits add up to exactly 1;
    // columns do not (each row's extent is truncated, which gives the left side one more column).
    const double leftDark = squareCellValue([](int x, int) { return x < 10 ? 0 : 255; });
    const double leftAndCentreDark = squareCellValue([](int x, int) { return x <= 10 ? 0 : 255; });
    EXPECT_GT(leftDark, 0.35);
    EXPECT_LT(leftDark, 0.5);
    EXPECT_GT(leftAndCentreDark, 0.5);
    EXPECT_LT(leftAndCentreDark, 0.65);
    const double bottomDark = squareCellValue([](int, int y) { return y < 10 ? 0 : 255; });
    const double bottomAndCentreDark = squareCellValue([](int, int y) { return y <= 10 ? 0 : 255; });
    EXPECT_LT(bottomDark, 0.5);
    EXPECT_NEAR(bottomDark + bottomAndCentreDark, 1.0, 1e-12);
}

TEST(ModuleGridTest, SamplesOnlyTheCellsAskedFor) {
    // A dark picture under a 3 x 2 grid: the cells asked for turn dark, the others keep their values.
    AsciiPicture picture(31, 21, 0);
    ModuleGrid grid = axisGrid({0, 10, 20, 30}, {0, 10, 20});
    const std::uint8_t only[] = {1, 0, 1, 0, 0, 1};
    for (double& value : grid.values) {
        value = -1.0;
    }
    ASSERT_EQ(grid.sampleGrid(picture.image(), only), SampleStatus::Sampled);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(grid.values[k], only[k] != 0 ? 1.0 : -1.0) << k;
    }
}

// Value of `cell` in a grid over a light 20 x 20 picture with one dark pixel at (x, y).
double valueWithDarkPixel(const std::vector<double>& xs, int cell, int x, int y) {
    AsciiPicture picture(20, 20);
    picture.set(x, y, 0);
    ModuleGrid grid = axisGrid(xs, {8, 12});
    EXPECT_EQ(grid.sampleGrid(picture.image()), SampleStatus::Sampled);
    return grid.values[cell];
}

TEST(ModuleGridTest, WeightsFallWithManhattanDistanceFromTheRoundedCentre) {
    // A 3 x 4 cell has diagonals of 5: radius 2.5 around (10, 10). One dark pixel's value divided by
    // the centre pixel's value is that pixel's weight: 1 - d / 2.5 up to d = 3 (the row y = 13 is
    // visited because rounding widens the disc), and 0 beyond, as nothing wrote those entries yet.
    struct Case {
        int x;
        int y;
        double weight;
    };
    const std::vector<double> xs = {8.5, 11.5};
    const double centre = valueWithDarkPixel(xs, 0, 10, 10);
    ASSERT_GT(centre, 0.0);
    for (const Case& c : {Case{11, 10, 0.6}, Case{10, 12, 0.2}, Case{10, 13, -0.2}, Case{9, 13, 0.0},
                          Case{12, 12, 0.0}, Case{10, 14, 0.0}}) {
        EXPECT_NEAR(valueWithDarkPixel(xs, 0, c.x, c.y) / centre, c.weight, 1e-12) << c.x << "," << c.y;
    }
}

TEST(ModuleGridTest, DiscExtentAndCentreRounding) {
    // The radius-2.5 disc about (10, 10), worked out by hand: rows 8..13 (rounded), each row from
    // trunc(10 - h) to trunc(10 + h) with h = sqrt(|6.25 - dy^2|). Row sums of the weights: dy = 0:
    // 2.4; dy = +-1: 0.6 each; dy = +-2: -0.2 each; dy = 3: -0.2. Total 3, so a lone dark centre pixel
    // gives 1/3.
    EXPECT_NEAR(valueWithDarkPixel({8.5, 11.5}, 0, 10, 10), 1.0 / 3.0, 1e-12);
    // With the cell shifted right to centre 10.6, the rounded centre is column 11: the pixel there
    // weighs 1 and its left neighbour 0.6.
    const double atEleven = valueWithDarkPixel({9.1, 12.1}, 0, 11, 10);
    EXPECT_NEAR(valueWithDarkPixel({9.1, 12.1}, 0, 10, 10) / atEleven, 0.6, 1e-12);
}

TEST(ModuleGridTest, FarPixelsWeighWhatAnEarlierLargerCellLeft) {
    // Cell 0 (7.5 x 4, radius 4.25) writes weight entries 0..5; cell 1 (3 x 4, radius 2.5) rewrites
    // only 0..3, so its pixels at distance 4 and 5 weigh cell 0's entries.
    const std::vector<double> xs = {1.0, 8.5, 11.5};
    const double centre = valueWithDarkPixel(xs, 1, 10, 10);
    ASSERT_GT(centre, 0.0);
    EXPECT_NEAR(valueWithDarkPixel(xs, 1, 9, 13) / centre, 1.0 - 4 / 4.25, 1e-12);
    EXPECT_NEAR(valueWithDarkPixel(xs, 1, 10, 13) / centre, -0.2, 1e-12);
}

TEST(ModuleGridTest, CheckerboardSamplesRowByRowFromTheBottom) {
    AsciiPicture picture({
        "#####.....#####",  //
        "#####.....#####",  //
        "#####.....#####",  //
        "#####.....#####",  //
        "#####.....#####",  //
        ".....#####.....",  //
        ".....#####.....",  //
        ".....#####.....",  //
        ".....#####.....",  //
        ".....#####.....",
    });
    ModuleGrid grid = axisGrid({-0.5, 4.5, 9.5, 14.5}, {-0.5, 4.5, 9.5});
    ASSERT_EQ(grid.sampleGrid(picture.image()), SampleStatus::Sampled);
    std::uint8_t bits[6] = {9, 9, 9, 9, 9, 9};
    grid.gridToBits(0.5, bits);
    const std::vector<std::uint8_t> expected = {0, 1, 0, 1, 0, 1};
    EXPECT_EQ(std::vector<std::uint8_t>(bits, bits + 6), expected);
}

TEST(ModuleGridTest, CellBoundariesFollowTheLineLayout) {
    struct Case {
        int cols;
        int rows;
        int r;
        int c;
        int rowNear;  // index into lines, or -1 - side number for a side
        int rowFar;
        int columnNear;
        int columnFar;
    };
    const Case cases[] = {
        {2, 2, 0, 0, -1, 1, -4, 0},  // 2 x 2: column line 0, row line 1
        {2, 2, 1, 1, 1, -3, 0, -2},
        {4, 1, 0, 0, -1, -3, -4, 0},  // N x 1: the single row between sides 0 and 2
        {4, 1, 0, 2, -1, -3, 1, 2},
        {4, 1, 0, 3, -1, -3, 2, -2},
        {3, 4, 2, 1, 3, 4, 0, 1},  // row lines start at index cols - 1
    };
    for (const Case& k : cases) {
        ModuleGrid grid(k.cols, k.rows);
        auto where = [&grid](const Line2D& line) -> int {
            for (int s = 0; s < 4; ++s) {
                if (&line == &grid.sides[s]) {
                    return -1 - s;
                }
            }
            return static_cast<int>(&line - grid.lines.data());
        };
        EXPECT_EQ(where(grid.rowNearSide(k.r)), k.rowNear) << k.cols << "x" << k.rows;
        EXPECT_EQ(where(grid.rowFarSide(k.r)), k.rowFar) << k.cols << "x" << k.rows;
        EXPECT_EQ(where(grid.columnNearSide(k.c)), k.columnNear) << k.cols << "x" << k.rows;
        EXPECT_EQ(where(grid.columnFarSide(k.c)), k.columnFar) << k.cols << "x" << k.rows;
    }
}

TEST(ModuleGridTest, FailureCodesKeepTheCellsBeforeTheFailingOne) {
    struct Case {
        const char* name;
        // Applied to a 2 x 1 grid over cells (2..6, 2..6) and (6..10, 2..6) of a dark 30 x 12 picture.
        std::function<void(ModuleGrid&)> spoil;
        SampleStatus status;
        bool firstCellFilled;
    };
    constexpr SampleStatus kUnsampled = SampleStatus::CellUnsampled;
    const Case cases[] = {
        {"sound grid", [](ModuleGrid&) {}, SampleStatus::Sampled, true},
        {"far column parallel to the rows", [](ModuleGrid& g) { g.sides[1] = horizontal(20); }, kUnsampled,
         true},
        {"corner beyond x = 10000", [](ModuleGrid& g) { g.sides[1] = vertical(10000.5); }, kUnsampled, true},
        {"corner below x = -300", [](ModuleGrid& g) { g.sides[3] = vertical(-300.5); }, kUnsampled, false},
        {"radius not below the width", [](ModuleGrid& g) { g.sides[1] = vertical(70); },
         SampleStatus::RadiusTooLarge, true},
        {"no row on the picture",
         [](ModuleGrid& g) {
             g.sides[0] = horizontal(100);
             g.sides[2] = horizontal(104);
         },
         kUnsampled, false},
        {"no column on the picture",
         [](ModuleGrid& g) {
             g.sides[3] = vertical(40);
             g.lines[0] = vertical(44);
             g.sides[1] = vertical(48);
         },
         kUnsampled, false},
        {"degenerate lines (not a number)",
         [](ModuleGrid& g) {
             g.lines[0] = lineThroughPoints(PointD{3, 3}, PointD{3, 3});
         },
         kUnsampled, false},
    };
    AsciiPicture picture(30, 12, 0);
    for (const Case& k : cases) {
        ModuleGrid grid = axisGrid({2, 6, 10}, {2, 6});
        grid.values[0] = grid.values[1] = -7.0;
        k.spoil(grid);
        EXPECT_EQ(grid.sampleGrid(picture.image()), k.status) << k.name;
        EXPECT_EQ(grid.values[0], k.firstCellFilled ? 1.0 : -7.0) << k.name;
    }
}

TEST(ModuleGridTest, RefusesPicturesItCannotRead) {
    AsciiPicture picture(30, 12, 0);
    ModuleGrid grid = axisGrid({2, 6, 10}, {2, 6});
    grid.values[0] = -7.0;
    ScanImage colour = picture.image();
    colour.format = 0;
    EXPECT_EQ(grid.sampleGrid(colour), SampleStatus::NotOneBytePerPixel);
    EXPECT_EQ(grid.values[0], -7.0);
    ModuleGrid uncreated;
    EXPECT_EQ(uncreated.sampleGrid(picture.image()), SampleStatus::NotOneBytePerPixel);
}

TEST(ModuleGridTest, GridToBitsIsStrictlyAboveTheThreshold) {
    ModuleGrid grid(4, 1);
    const double values[4] = {0.5, 0.5000001, 0.49, 1.0};
    std::copy(values, values + 4, grid.values.begin());
    std::uint8_t bits[4] = {7, 7, 7, 7};
    grid.gridToBits(0.5, bits);
    EXPECT_EQ(std::vector<std::uint8_t>(bits, bits + 4), (std::vector<std::uint8_t>{0, 1, 0, 1}));
}

TEST(ModuleGridTest, CreateAndDestroyAreSafeToRepeat) {
    ModuleGrid grid;
    ASSERT_EQ(grid.createGrid(3, 2), GridStatus::Created);
    EXPECT_EQ(grid.cols, 3);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.lines.size(), 3 + 2 + ModuleGrid::kSpareLines);  // the spare slots exist
    EXPECT_EQ(grid.values.size(), 3 * 2 + ModuleGrid::kSpareValues);
    ASSERT_EQ(grid.createGrid(5, 5), GridStatus::Created);  // a second create replaces the first grid
    EXPECT_EQ(grid.cols, 5);
    grid.destroyGrid();
    grid.destroyGrid();
    EXPECT_TRUE(grid.lines.empty());
    EXPECT_TRUE(grid.values.empty());
    EXPECT_EQ(grid.cols, 0);
    EXPECT_EQ(grid.createGrid(0, 4), GridStatus::Refused);
    EXPECT_TRUE(grid.values.empty());

    ModuleGrid moved = axisGrid({0, 1}, {0, 1});
    ModuleGrid target = std::move(moved);
    EXPECT_TRUE(moved.values.empty());
    EXPECT_EQ(moved.cols, 0);
    EXPECT_EQ(target.cols, 1);
    EXPECT_FALSE(target.values.empty());
}

TEST(ModuleGridTest, RandomGridsFailCleanly) {
    // Seeded grids over a random picture: regular grids shaken by random slopes and shifts, a few of
    // their lines made wild (far away, not a number, infinite). Every outcome is one of the
    // documented codes, and every value written is a number.
    AsciiPicture picture(41, 29);
    std::mt19937 random(11);
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 41; ++x) {
            picture.set(x, y, random() % 2 == 0 ? 0 : 255);
        }
    }
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    auto shake = [&](Line2D& line, double size) {
        line.slope += 0.3 * unit(random);
        line.intercept += size * unit(random);
        switch (random() % 40) {
            case 0:
                line.intercept = 1e7 * unit(random);
                break;
            case 1:
                line.slope = std::nan("");
                break;
            case 2:
                line.intercept = std::numeric_limits<double>::infinity();
                break;
            default:
                break;
        }
    };
    int outcomes[4] = {0, 0, 0, 0};
    for (int k = 0; k < 3000; ++k) {
        const int cols = 1 + static_cast<int>(random() % 4);
        const int rows = 1 + static_cast<int>(random() % 3);
        const double size = 2.0 + 12.0 * (unit(random) + 1.0);
        const double x0 = 40.0 * unit(random);
        const double y0 = 30.0 * unit(random);
        std::vector<double> xs;
        std::vector<double> ys;
        for (int c = 0; c <= cols; ++c) {
            xs.push_back(x0 + c * size);
        }
        for (int r = 0; r <= rows; ++r) {
            ys.push_back(y0 + r * size);
        }
        ModuleGrid grid = axisGrid(xs, ys);
        for (Line2D& side : grid.sides) {
            shake(side, size * 0.3);
        }
        for (int i = 0; i < cols + rows - 2; ++i) {
            shake(grid.lines[i], size * 0.3);
        }
        std::fill(grid.values.begin(), grid.values.begin() + cols * rows, 0.25);
        const int status = static_cast<int>(grid.sampleGrid(picture.image()));
        ASSERT_TRUE(status == 0 || status == 2 || status == 3) << status;
        ++outcomes[status];
        for (int i = 0; i < cols * rows; ++i) {
            ASSERT_TRUE(std::isfinite(grid.values[i]));
        }
    }
    EXPECT_GT(outcomes[0], 0);
    EXPECT_GT(outcomes[2], 0);
    EXPECT_GT(outcomes[3], 0);
}

// A grid keeps its working tables between samplings; what an earlier sampling left in them (large
// cells on a wide picture, whose far weights a later cell would read if they carried over) changes no
// value: every sampling gives, to the bit, what a fresh grid gives.
TEST(ModuleGridTest, SamplingAgainGivesWhatAFreshGridGives) {
    std::mt19937 random(5);
    auto randomPicture = [&](int width, int height) {
        AsciiPicture picture(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                picture.set(x, y, random() % 2 == 0 ? 0 : 255);
            }
        }
        return picture;
    };
    const AsciiPicture wide = randomPicture(90, 40);
    const AsciiPicture narrow = randomPicture(23, 40);
    struct Case {
        const char* name;
        std::vector<double> earlierXs;  // the grid sampled first, on the wide picture
        std::vector<double> laterXs;    // then these cells, on the narrow picture
    };
    const Case cases[] = {
        {"large cells first", {1.0, 30.5, 60.0, 88.5}, {2.0, 5.5, 9.0, 12.5, 16.0, 19.5}},
        {"small cells first", {1.0, 3.5, 6.0}, {1.5, 11.0, 21.5}},
        {"same cells", {2.0, 5.5, 9.0, 12.5, 16.0, 19.5}, {2.0, 5.5, 9.0, 12.5, 16.0, 19.5}},
    };
    const std::vector<double> ys = {1.5, 12.0, 22.5, 38.0};
    for (const Case& c : cases) {
        ModuleGrid fresh = axisGrid(c.laterXs, ys);
        ASSERT_EQ(fresh.sampleGrid(narrow.image()), SampleStatus::Sampled) << c.name;

        ModuleGrid reused = axisGrid(c.earlierXs, ys);
        ASSERT_EQ(reused.sampleGrid(wide.image()), SampleStatus::Sampled) << c.name;
        ModuleGrid later = axisGrid(c.laterXs, ys);
        // The same grid made over for the later cells keeps its tables, as the decoders' grids do.
        reused.createGrid(later.cols, later.rows);
        std::copy(later.sides, later.sides + 4, reused.sides);
        reused.lines = later.lines;
        ASSERT_EQ(reused.sampleGrid(narrow.image()), SampleStatus::Sampled) << c.name;
        const int cells = fresh.cols * fresh.rows;
        for (int i = 0; i < cells; ++i) {
            EXPECT_EQ(reused.values[i], fresh.values[i]) << c.name << " cell " << i;
        }
    }
}

}  // namespace
}  // namespace plexore
