/*
 * Checks how pixels become lists of alternating dark and light runs, how such lists are matched
 * against the start and stop patterns, and how a picture gets its light margins. Small pictures
 * come from strings, larger ones from a seeded generator, and run lists are compared as text so
 * that a failure shows both. The line walk is held against a slow walk written out here, which
 * shares addRunPixel with the direct tests of that function. The pattern cases fill their run
 * lists by hand and so do not depend on any walk.
 */
#include "pdf417/run_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pdf417/line_tools.h"
#include "pdf417/padding.h"
#include "pdf417/patterns.h"

namespace plexore::pdf417 {
namespace {

// A one-row picture from a string: '#' dark, '.' light.
struct Row {
    // Rounds the stride up to a multiple of 4, so 11 pixels take 12 bytes, the spare one light.
    // The picture points into this object's own vector, so it must not outlive the Row.
    explicit Row(const std::string& pixels) : bytes((pixels.size() + 3) / 4 * 4, 255) {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            bytes[i] = pixels[i] == '#' ? 0 : 255;
        }
        picture.data = bytes.data();
        picture.width = static_cast<int>(pixels.size());
        picture.stride = static_cast<int>(bytes.size());
        picture.height = 1;
    }
    std::vector<std::uint8_t> bytes;
    ScanImage picture;
};

// Writes only the first runCount entries, so whatever lies in the arrays behind them cannot affect
// a comparison.
std::string runsOf(const RunList& runs) {
    std::string s;
    for (int i = 0; i < runs.runCount; ++i) {
        s.push_back(runs.runDark[i] ? '#' : '.');
        s.append(std::to_string(runs.runWidth[i]));
        s.push_back(' ');
    }
    return s;
}

TEST(ScanAlongLine, StartsOnePixelBeforeTheStartPoint) {
    Row row("..###..#.##");
    RunList runs;
    const Line2D horizontal{3, 1, 0.0, 0.0};
    scanAlongLine(row.picture, runs, 3, 0, 9, 0, horizontal);  // pixels 2 .. 9
    EXPECT_EQ(runsOf(runs), "#3 .2 #1 .1 #1 ");
    // The same list is passed again without clearing it: each walk has to start the list over, or
    // the runs of the walk before would show up here.
    scanAlongLine(row.picture, runs, 9, 0, 3, 0, horizontal);  // backwards: pixels 10 .. 3
    EXPECT_EQ(runsOf(runs), "#2 .1 #1 .2 #2 ");
    scanAlongLine(row.picture, runs, 0, 0, 4, 0, horizontal);  // pixel -1 lies outside: nothing
    EXPECT_EQ(runs.runCount, 0);
}

// The walk by its definition: every pixel fed to addRunPixel, its position computed afresh.
RunList referenceWalk(const ScanImage& picture, double x1, double y1, double x2, double y2, Line2D line) {
    RunList runs;
    const int maxSteps = picture.width + picture.height + 4;
    const bool alongX = line.orientation == 1;
    const double start = alongX ? x1 : y1;
    const double end = alongX ? x2 : y2;
    const int d = end < start ? -1 : 1;
    // The stop must be converted by the same function as the positions below. Otherwise a
    // fractional end could shift it by a pixel against them.
    const std::int32_t stop = alongX ? roundNearest(end + d) : truncateToward0(end + d);
    for (int k = 0; k < maxSteps; ++k) {
        const double major = start + (k - 1) * d;
        const std::int32_t m = alongX ? roundNearest(major) : truncateToward0(major);
        if (m == stop) {
            break;
        }
        // The line gives the minor coordinate from the major one: y from x for orientation 1, x
        // from y otherwise. It is computed from the whole pixel m, not from the fractional
        // position.
        const std::int32_t n = roundNearest(line.slope * m + line.intercept);
        // This relies on the numeric order of RunPixelResult: values from 2 up end the walk, lower
        // ones let it go on.
        if (static_cast<int>(addRunPixel(picture, runs, k, alongX ? m : n, alongX ? n : m)) >= 2) {
            break;
        }
    }
    return runs;
}

TEST(ScanAlongLine, VisitsExactlyThePixelsOfTheLine) {
    // Random blocks of dark and light, random lines of both orientations with all kinds of starts:
    // integers, exact halves, and fractions just beside them.
    const int width = 157;
    const int height = 93;
    // The stride of 160 leaves three bytes after each row of 157 pixels. They stay 0, which is
    // dark, so a walk that ran past the width could pick up false dark pixels.
    std::vector<std::uint8_t> bytes(160 * height);
    std::mt19937 rng(17);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bytes[y * 160 + x] = ((x / 3 + y / 2 + static_cast<int>(rng() % 4)) % 3 == 0) ? 0 : 255;
        }
    }
    const ScanImage picture{bytes.data(), width, 160, height, 0, 1};
    std::uniform_real_distribution<double> coordinate(-20.0, 180.0);
    std::uniform_real_distribution<double> slope(-1.0, 1.0);
    const double fractions[] = {0.0, 0.5, 0.25, 0.5 + 1e-9, 1e-9, 0.999, 0.73};
    for (int trial = 0; trial < 3000; ++trial) {
        Line2D line{3, 1 + trial % 2, trial % 5 == 0 ? 0.0 : slope(rng), coordinate(rng) / 2};
        // The two indices run through all 49 pairs of fractions, and as 49 is odd, both
        // orientations meet each pair within 98 trials. Trial 10 takes 0.5 + 1e-9 for x and 0.5
        // for y.
        const double x1 = std::floor(coordinate(rng)) + fractions[trial % 7];
        const double y1 = std::floor(coordinate(rng) / 2) + fractions[(trial / 7) % 7];
        const double x2 = coordinate(rng);
        const double y2 = coordinate(rng) / 2;
        RunList fast;
        scanAlongLine(picture, fast, x1, y1, x2, y2, line);
        const RunList expected = referenceWalk(picture, x1, y1, x2, y2, line);
        ASSERT_EQ(runsOf(fast), runsOf(expected)) << "trial " << trial;
    }
}

TEST(AddRunPixel, StopsAtTheRunCapacity) {
    std::string pixels;
    // Every pixel is a run of its own, so pixel x opens run x + 1. The ten extra pixels make the
    // list fill up before the picture ends.
    for (int i = 0; i < kMaxRuns + 10; ++i) {
        pixels += i % 2 == 0 ? '#' : '.';
    }
    Row row(pixels);
    RunList runs;
    int x = 0;
    RunPixelResult result = RunPixelResult::Added;
    for (; x < row.picture.width; ++x) {
        result = addRunPixel(row.picture, runs, x, x, 0);
        if (result == RunPixelResult::ListFull) {
            break;
        }
    }
    EXPECT_EQ(result, RunPixelResult::ListFull);
    // The pixel that takes the last place is still stored and already reports ListFull, hence
    // index kMaxRuns - 1 together with a full count.
    EXPECT_EQ(x, kMaxRuns - 1);
    EXPECT_EQ(runs.runCount, kMaxRuns);
    RunList wholeRow;
    collectRowRuns(row.picture, wholeRow, 0);
    EXPECT_EQ(runsOf(wholeRow), runsOf(runs));
    // The line walk stops at the same place, in both directions.
    const Line2D horizontal{3, 1, 0.0, 0.0};
    // Starts are at least 1 because the walk steps back one pixel first: 1.0 begins at pixel 0,
    // while 0 would begin outside and collect nothing. The backward walk mirrors this at the right
    // edge.
    for (const double start : {1.0, 1.25, 1.5}) {
        RunList walked;
        scanAlongLine(row.picture, walked, start, 0, row.picture.width - 1, 0, horizontal);
        EXPECT_EQ(walked.runCount, kMaxRuns);
        EXPECT_EQ(runsOf(walked),
                  runsOf(referenceWalk(row.picture, start, 0, row.picture.width - 1, 0, horizontal)));
        scanAlongLine(row.picture, walked, row.picture.width - 1 - start, 0, 0, 0, horizontal);
        EXPECT_EQ(walked.runCount, kMaxRuns);
    }
    // The list is full by now, yet a position outside the picture is still reported as such and
    // not as ListFull.
    EXPECT_EQ(addRunPixel(row.picture, runs, 5, -1, 0), RunPixelResult::BeforeStart);
    EXPECT_EQ(addRunPixel(row.picture, runs, 5, row.picture.width, 0), RunPixelResult::PastEnd);
    EXPECT_EQ(addRunPixel(row.picture, runs, 5, 0, 1), RunPixelResult::PastEnd);
}

TEST(PatternTests, CompareEveryRunWithTheFirstBar) {
    // The exact cases are the module widths times two: 8 1 1 1 1 1 1 3 for start, 7 1 1 3 1 1 1 2
    // 1 for stop. The last case gives start widths a ninth run, as many as a stop pattern has.
    const struct {
        const char* name;
        std::vector<int> widths;  // dark first
        PatternKind kind;
        double tolerance;
        bool match;
    } cases[] = {
        {"start exact", {16, 2, 2, 2, 2, 2, 2, 6}, PatternKind::Start, 0.49, true},
        {"start run at half the module", {16, 1, 2, 2, 2, 2, 2, 6}, PatternKind::Start, 0.49, true},
        {"start run just below half", {32, 4, 4, 3, 4, 4, 4, 12}, PatternKind::Start, 0.8, false},
        {"start with a wide space", {16, 2, 2, 2, 2, 2, 2, 13}, PatternKind::Start, 0.49, false},
        {"stop exact", {14, 2, 2, 6, 2, 2, 2, 4, 2}, PatternKind::Stop, 0.3, true},
        {"start is no stop", {16, 2, 2, 2, 2, 2, 2, 6, 2}, PatternKind::Stop, 0.49, false},
    };
    for (const auto& c : cases) {
        RunList runs;
        runs.runCount = static_cast<int>(c.widths.size());
        for (int i = 0; i < runs.runCount; ++i) {
            runs.runWidth[i] = c.widths[i];
            runs.runDark[i] = i % 2 == 0 ? 1 : 0;
        }
        int trail = -1;
        const bool match = c.kind == PatternKind::Start ? isStartPattern(runs, 0, c.tolerance, 100, &trail)
                                                        : isStopPattern(runs, 0, c.tolerance, 100, &trail);
        EXPECT_EQ(match, c.match) << c.name;
        if (match) {
            int sum = 0;
            for (int w : c.widths) {
                sum += w;
            }
            // The pattern begins at pixel 100 and trail is its last pixel, inclusive: the exact
            // start is 34 pixels wide and ends at 133.
            EXPECT_EQ(trail, 100 + sum - 1) << c.name;
        }
    }
}

TEST(PadScanImage, AddsLightMarginsAndCopiesOnlyThePicture) {
    ScanImage source{allocatePixels(8 * 3), 6, 8, 3, 1, 1};
    // Copying whole strides instead of the width would carry source columns 6 and 7 into the right
    // margin as dark pixels.
    std::memset(source.data, 0, 8 * 3);  // dark pixels, and dark bytes after the width too
    ScanImage padded = padScanImage(source);
    ScanImageGuard guard(padded);
    EXPECT_EQ(source.data, nullptr);
    ASSERT_NE(padded.data, nullptr);
    EXPECT_EQ(padded.width, 26);
    EXPECT_EQ(padded.height, 23);
    EXPECT_EQ(padded.stride, 28);
    // Every byte of every row, the bytes after the padded width too.
    for (int y = 0; y < padded.height; ++y) {
        for (int x = 0; x < padded.stride; ++x) {
            // The picture keeps its rows 0 to 2 and all 20 added rows follow at larger y, while
            // columns are added on both sides.
            const bool inside = y < 3 && x >= kPadColumns && x < kPadColumns + 6;
            EXPECT_EQ(padded.data[y * padded.stride + x], inside ? 0 : 255) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace plexore::pdf417
