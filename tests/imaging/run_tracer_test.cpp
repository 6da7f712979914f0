#include "imaging/run_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "ascii_picture.h"

namespace plexore {
namespace {

using testing::AsciiPicture;

constexpr Line2D kRowOne = {0, 1, 0.0, 1.0};     // y = 1
constexpr Line2D kColumnOne = {0, 2, 0.0, 1.0};  // x = 1

// 30 x 3 picture of vertical bars 3 pixels wide: light at x = 0..2, dark at 3..5, light at 6..8, ...
// Light bars may be drawn with the edge-mark value.
AsciiPicture verticalBars(std::uint8_t light = 255) {
    AsciiPicture picture(30, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 30; ++x) {
            picture.set(x, y, (x / 3) % 2 == 1 ? 0 : light);
        }
    }
    return picture;
}

struct Runs {
    std::vector<int> lengths;
    std::vector<int> colours;
};

Runs runsOf(const RunTable& table) {
    Runs runs;
    for (int i = 1; i <= table.count; ++i) {
        runs.lengths.push_back(table.lengths[i]);
        runs.colours.push_back(table.colours[i]);
    }
    return runs;
}

struct WalkCase {
    const char* name;
    double from;
    double to;
    std::vector<int> lengths;
    std::vector<int> colours;
};

TEST(RunTracerTest, RunsAlongBars) {
    const WalkCase cases[] = {
        // The walk starts one step before the start point: x = 0..20.
        {"from a light bar", 1, 20, {3, 3, 3, 3, 3, 3, 3}, {0, 1, 0, 1, 0, 1, 0}},
        {"from inside a dark bar", 5, 20, {2, 3, 3, 3, 3, 3}, {1, 0, 1, 0, 1, 0}},
        {"backwards", 20, 1, {1, 3, 3, 3, 3, 3, 3, 2}, {1, 0, 1, 0, 1, 0, 1, 0}},
        // Positions are rounded half up: 1.4 walks x = 0..7, 1.5 walks x = 1..8.
        {"fraction below a half", 1.4, 7.4, {3, 3, 2}, {0, 1, 0}},
        {"fraction of a half", 1.5, 7.5, {2, 3, 3}, {0, 1, 0}},
        // Begun outside the picture, light pixels wait for the first dark one.
        {"first position outside", 0, 8, {3, 3}, {1, 0}},
        {"far outside", -50, 8, {3, 3}, {1, 0}},
        {"very far outside", -5e8, 8, {3, 3}, {1, 0}},
        {"leaving the picture", 24, 40, {1, 3, 3}, {1, 0, 1}},
        {"wholly outside", 40, 60, {}, {}},
    };
    for (std::uint8_t light : {std::uint8_t{255}, std::uint8_t{128}}) {
        AsciiPicture picture = verticalBars(light);
        for (const WalkCase& c : cases) {
            RunTable table;
            traceRuns(table, picture.image(), c.from, 1, c.to, 1, kRowOne);
            const Runs runs = runsOf(table);
            EXPECT_EQ(runs.lengths, c.lengths) << c.name << ", light " << int(light);
            EXPECT_EQ(runs.colours, c.colours) << c.name << ", light " << int(light);
        }
    }
}

TEST(RunTracerTest, RowsAreTruncatedWhenSteppingInY) {
    // 3 x 30 picture of horizontal bars: light rows 0..2, dark 3..5, light 6..8, ...
    AsciiPicture picture(3, 30);
    for (int y = 0; y < 30; ++y) {
        picture.fillBox(0, y, 2, y, (y / 3) % 2 == 1 ? 0 : 255);
    }
    const WalkCase cases[] = {
        {"start 2.7 walks rows 1..8", 2.7, 8.2, {2, 3, 3}, {0, 1, 0}},
        {"start 3.0 walks rows 2..8", 3.0, 8.0, {1, 3, 3}, {0, 1, 0}},
        // Truncation toward zero maps both -0.5 and 0.5 onto row 0, so row 0 is read twice.
        {"start 0.5 reads row 0 twice", 0.5, 4.0, {4, 2}, {0, 1}},
        {"backwards walks rows 9..3", 8.0, 3.0, {1, 3, 3}, {1, 0, 1}},
    };
    for (const WalkCase& c : cases) {
        RunTable table;
        traceRuns(table, picture.image(), 1, c.from, 1, c.to, kColumnOne);
        const Runs runs = runsOf(table);
        EXPECT_EQ(runs.lengths, c.lengths) << c.name;
        EXPECT_EQ(runs.colours, c.colours) << c.name;
    }
}

TEST(RunTracerTest, SlopedLineRoundsTheOtherCoordinateHalfUp) {
    // y = 0.5 x + 1 over x = 0..6 meets rows 1, 2, 2, 3, 3, 4, 4 (2.5 and 3.5 round up). All those
    // pixels are dark except (3, 3).
    AsciiPicture picture(8, 6);
    for (const PointI p :
         {PointI{0, 1}, PointI{1, 2}, PointI{2, 2}, PointI{4, 3}, PointI{5, 4}, PointI{6, 4}}) {
        picture.set(p.x, p.y, 0);
    }
    RunTable table;
    traceRuns(table, picture.image(), 1, 0, 6, 0, Line2D{0, 1, 0.5, 1.0});
    const Runs runs = runsOf(table);
    EXPECT_EQ(runs.lengths, (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(runs.colours, (std::vector<int>{1, 0, 1}));
}

TEST(RunTracerTest, StopsWhenTheLastRunOpens) {
    // Single-pixel runs: run k is pixel x = k - 1, so run 1280 opens at x = 1279. From there on the
    // picture stays light; a walk that did not stop would lengthen run 1280.
    AsciiPicture picture(1400, 1);
    for (int x = 0; x < 1279; x += 2) {
        picture.set(x, 0, 0);
    }
    auto table = std::make_unique<RunTable>();
    traceRuns(*table, picture.image(), 1, 0, 1390, 0, Line2D{0, 1, 0.0, 0.0});
    ASSERT_EQ(table->count, RunTable::kMaxRuns);
    EXPECT_EQ(table->lengths[RunTable::kMaxRuns], 1);
    EXPECT_EQ(table->colours[RunTable::kMaxRuns], 0);
    EXPECT_EQ(table->lengths[RunTable::kMaxRuns - 1], 1);
    EXPECT_EQ(table->colours[RunTable::kMaxRuns - 1], 1);
    EXPECT_EQ(countRunsAlong(*table, picture.image(), 1, 0, 1390, 0, Line2D{0, 1, 0.0, 0.0}, 0),
              RunTable::kMaxRuns);
}

TEST(RunTracerTest, CountingSkipsLightEnds) {
    struct Case {
        const char* name;
        double from;
        double to;
        int option;
        int count;
        int firstDark;
    };
    const Case cases[] = {
        {"light, dark, light, dark, light", 1, 14, 1, 3, 2},
        {"the same without the option", 1, 14, 0, 5, 1},
        {"light first, dark last", 1, 11, 1, 3, 2},
        {"dark first, light last", 5, 14, 1, 3, 1},
        {"dark first and last", 5, 11, 1, 3, 1},
        // One light run is first and last at once; it is taken off once.
        {"a single light run", 1, 2, 1, 0, 2},
        {"no run", 40, 60, 1, 0, 1},
    };
    AsciiPicture picture = verticalBars();
    for (const Case& c : cases) {
        RunTable table;
        EXPECT_EQ(countRunsAlong(table, picture.image(), c.from, 1, c.to, 1, kRowOne, c.option), c.count)
            << c.name;
        EXPECT_EQ(firstDarkRun(table, c.option), c.firstDark) << c.name;
    }
}

TEST(RunTracerTest, UnusableLinesRecordNothing) {
    AsciiPicture picture = verticalBars();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double from;
        double to;
        Line2D line;
    };
    const Case cases[] = {
        {"orientation 0", 1, 20, Line2D{0, 0, 0.0, 1.0}},
        {"orientation 3", 1, 20, Line2D{0, 3, 0.0, 1.0}},
        {"slope not a number", 1, 20, Line2D{0, 1, nan, 1.0}},
        {"infinite intercept", 1, 20, Line2D{0, 1, 0.0, inf}},
        {"start not a number", nan, 20, kRowOne},
        {"end infinite", 1, inf, kRowOne},
        {"start beyond any picture", -1e12, 20, kRowOne},
        {"row off the picture", 1, 20, Line2D{0, 1, 0.0, -5.0}},
    };
    for (const Case& c : cases) {
        RunTable table;
        table.count = 99;  // a stale count must not survive
        traceRuns(table, picture.image(), c.from, 1, c.to, 1, c.line);
        EXPECT_EQ(table.count, 0) << c.name;
    }
}

TEST(RunTracerTest, RandomWalksStayWithinTheTableAndThePicture) {
    // Seeded walks with wild end points and lines; each position records at most one pixel.
    AsciiPicture picture(37, 23);
    std::mt19937 random(7);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            picture.set(x, y, (random() % 3 == 0) ? 0 : 255);
        }
    }
    std::uniform_real_distribution<double> coordinate(-80.0, 120.0);
    std::uniform_real_distribution<double> slope(-3.0, 3.0);
    RunTable table;
    int walksWithRuns = 0;
    for (int k = 0; k < 2000; ++k) {
        const Line2D line{0, 1 + static_cast<int>(random() % 2), slope(random), coordinate(random)};
        const double x0 = coordinate(random), y0 = coordinate(random);
        const double x1 = coordinate(random), y1 = coordinate(random);
        traceRuns(table, picture.image(), x0, y0, x1, y1, line);
        ASSERT_GE(table.count, 0);
        ASSERT_LE(table.count, RunTable::kMaxRuns);
        const double span = line.orientation == 1 ? std::fabs(x1 - x0) : std::fabs(y1 - y0);
        int pixels = 0;
        for (int i = 1; i <= table.count; ++i) {
            ASSERT_GE(table.lengths[i], 1);
            ASSERT_TRUE(table.colours[i] == 0 || table.colours[i] == 1);
            pixels += table.lengths[i];
        }
        ASSERT_LE(pixels, span + 3.0) << "walk " << k;
        walksWithRuns += table.count > 0;
    }
    EXPECT_GT(walksWithRuns, 100);
}

// Walks starting at, or a hair from, a rounding boundary of the stepping coordinate (0.5 for columns,
// rounded half up; whole numbers for rows, truncated) record the pixels that rounding each position on
// its own gives. On a picture alternating every pixel, a walk shifted by one pixel records other
// colours, and one that stops a pixel early or late other lengths.
TEST(RunTracerTest, WalksFromNearRoundingBoundariesRoundEveryPosition) {
    AsciiPicture picture(40, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            picture.set(x, y, (x + y) % 2 == 0 ? 0 : 255);
        }
    }
    const double bases[] = {7.0, 7.5, 12.25};
    RunTable table;
    int checked = 0;
    for (int orientation = 1; orientation <= 2; ++orientation) {
        const bool stepsInX = orientation == 1;
        for (double base : bases) {
            const double below = std::nextafter(base, 0.0);
            const double above = std::nextafter(base, 100.0);
            for (double start : {base, below, above, base - 1e-10, base + 1e-10, base - 2e-9, base + 2e-9}) {
                for (double end : {30.5, std::nextafter(30.5, 0.0), 2.5, std::nextafter(3.0, 0.0), 31.0}) {
                    const int step = end < start ? -1 : 1;
                    auto along = [&](double v) { return stepsInX ? roundHalfUp(v) : static_cast<int>(v); };
                    // Position by position, from one step before the start to the rounded stop.
                    const int stop = roundHalfUp(end + step);
                    std::vector<int> colours;
                    for (int m = -1; along(start + step * m) != stop; ++m) {
                        const int a = along(start + step * m);
                        colours.push_back(picture.at(stepsInX ? a : 5, stepsInX ? 5 : a) == 0 ? 1 : 0);
                    }
                    Runs expected;
                    for (int c : colours) {
                        if (!expected.colours.empty() && expected.colours.back() == c) {
                            ++expected.lengths.back();
                        } else {
                            expected.colours.push_back(c);
                            expected.lengths.push_back(1);
                        }
                    }
                    const Line2D line{0, orientation, 0.0, 5.0};
                    traceRuns(table, picture.image(), start, start, end, end, line);
                    const Runs runs = runsOf(table);
                    EXPECT_EQ(runs.colours, expected.colours) << orientation << " " << start << " to " << end;
                    EXPECT_EQ(runs.lengths, expected.lengths) << orientation << " " << start << " to " << end;
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 2 * 3 * 7 * 5);
}

// Seeded sloped walks wholly inside the picture, along its edges, and running in or out of it record
// what visiting each position on its own gives: from one step before the start to the rounded stop or
// the far edge, the other coordinate rounded half up, positions off the picture recording nothing and,
// when the walk begins off the picture, the first run opening at the first dark pixel.
TEST(RunTracerTest, SlopedWalksInsideAndAcrossTheEdgesRecordEveryPositionOnItsOwn) {
    constexpr int kWidth = 41;
    constexpr int kHeight = 29;
    AsciiPicture picture(kWidth, kHeight);
    std::mt19937 random(11);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            picture.set(x, y, random() % 2 == 0 ? 0 : 255);
        }
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    RunTable table;
    int inside = 0;
    int across = 0;
    for (int k = 0; k < 4000; ++k) {
        const int orientation = 1 + static_cast<int>(random() % 2);
        const bool stepsInX = orientation == 1;
        const int extent = stepsInX ? kWidth : kHeight;
        const int crossExtent = stepsInX ? kHeight : kWidth;
        // Lines near an edge of the other coordinate or across the picture, gently sloped.
        const double slope = (unit(random) - 0.5) * (k % 3 == 0 ? 0.02 : 0.8);
        const double edge = k % 4 == 0 ? 0.0 : k % 4 == 1 ? crossExtent - 1.0 : crossExtent * unit(random);
        const double intercept = edge + (unit(random) - 0.5) * 2.0;
        const double start = -4.0 + (extent + 8.0) * unit(random);
        const double end = -4.0 + (extent + 8.0) * unit(random);
        const Line2D line{0, orientation, slope, intercept};

        const int step = end < start ? -1 : 1;
        auto along = [&](double v) { return stepsInX ? roundHalfUp(v) : static_cast<int>(v); };
        auto crossAt = [&](int a) {
            const double v = slope * a + intercept;
            const int c = roundHalfUp(v);
            return v > -2.0 && c >= 0 && c < crossExtent ? c : -1;
        };
        const int stop = roundHalfUp(end + step);
        const int firstAlong = along(start - step);
        bool open = firstAlong >= 0 && firstAlong < extent && crossAt(firstAlong) >= 0;
        bool wholly = open;
        Runs expected;
        for (int m = -1;; ++m) {
            const int a = along(start + step * m);
            if (a == stop || (step > 0 ? a >= extent : a < 0)) {
                break;
            }
            const int c = a < 0 || a >= extent ? -1 : crossAt(a);
            if (c < 0) {
                wholly = false;
                continue;
            }
            const int colour = picture.at(stepsInX ? a : c, stepsInX ? c : a) == 0 ? 1 : 0;
            if (!open && colour == 0) {
                continue;
            }
            open = true;
            if (!expected.colours.empty() && expected.colours.back() == colour) {
                ++expected.lengths.back();
            } else {
                expected.colours.push_back(colour);
                expected.lengths.push_back(1);
            }
        }
        traceRuns(table, picture.image(), start, start, end, end, line);
        const Runs runs = runsOf(table);
        ASSERT_EQ(runs.colours, expected.colours) << "walk " << k;
        ASSERT_EQ(runs.lengths, expected.lengths) << "walk " << k;
        (wholly ? inside : across) += 1;
    }
    // Both kinds of walk were met often.
    EXPECT_GT(inside, 500);
    EXPECT_GT(across, 500);
}

}  // namespace
}  // namespace plexore
