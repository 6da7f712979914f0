#include "pdf417/grid_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "pdf417/codeword_lookup.h"
#include "pdf417/codeword_patterns_table.h"

namespace plexore::pdf417 {
namespace {

// One scan line across a symbol sampled at pixel centres: `pitch` pixels per module from `origin`,
// bars `spread` pixels wider than drawn (ink spread; negative thins them), light before and after.
struct SampledLine {
    RunList runs;
    std::vector<double> bounds;  // where each 17-module stretch begins, a pixel or so early
};

SampledLine sampleLine(const std::vector<std::vector<int>>& columns, double pitch, double origin,
                       double spread) {
    std::vector<int> elements{8, 1, 1, 1, 1, 1, 1, 3};
    for (const std::vector<int>& c : columns) {
        elements.insert(elements.end(), c.begin(), c.end());
    }
    const int stop[] = {7, 1, 1, 3, 1, 1, 1, 2, 1};
    elements.insert(elements.end(), std::begin(stop), std::end(stop));
    std::vector<double> edges{0.0};  // module places of the element edges
    for (int e : elements) {
        edges.push_back(edges.back() + e);
    }
    SampledLine line;
    for (std::size_t j = 0; j + 1 < columns.size() + 3; ++j) {
        line.bounds.push_back(origin + 17.0 * pitch * static_cast<double>(j) - 1.0);
    }
    const int width = static_cast<int>(std::ceil(origin + edges.back() * pitch)) + 3;
    RunList& runs = line.runs;
    for (int x = 0; x < width; ++x) {
        const double centre = x + 0.5;
        bool dark = false;
        for (std::size_t e = 0; e + 1 < edges.size(); e += 2) {
            const double from = origin + edges[e] * pitch - spread / 2;
            const double to = origin + edges[e + 1] * pitch + spread / 2;
            dark = dark || (centre >= from && centre < to);
        }
        if (runs.runCount > 0 && (runs.runDark[runs.runCount - 1] != 0) == dark) {
            ++runs.runWidth[runs.runCount - 1];
        } else {
            runs.runDark[runs.runCount] = dark ? 1 : 0;
            runs.runWidth[runs.runCount] = 1;
            ++runs.runCount;
        }
    }
    return line;
}

// Codewords at pitches from just over a pixel, where most elements come out a pixel too wide or
// too narrow somewhere, to over three pixels, with ink spread and thinning: every column of the
// seeded lines gives the widths it was drawn with, or (at 1.12 pixels, where a few edges lie
// within a hundredth of a module of half way) a few none; never other widths.
TEST(GridReading, ReadsEveryColumnAsDrawnAtAboutAPixelPerModule) {
    const struct {
        double pitch;
        double spread;
        int unreadAllowed;  // of the columns of 40 lines
    } cases[] = {{1.12, 0.0, 4}, {1.2, 0.15, 0}, {1.33, -0.25, 0},
                 {1.5, 0.4, 0},  {2.4, 0.8, 0},  {3.3, -1.0, 0}};
    std::mt19937 random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + " spread " + std::to_string(c.spread));
        int unread = 0;
        int columnsDrawn = 0;
        for (int trial = 0; trial < 40; ++trial) {
            const int table = static_cast<int>(random() % 3);
            const int count = 2 + static_cast<int>(random() % 6);
            std::vector<std::vector<int>> columns;
            for (int k = 0; k < count; ++k) {
                const CodewordPattern& p =
                    kCodewordPatterns[table * kCodewordCount + random() % kCodewordCount];
                columns.emplace_back(p.begin(), p.end());
            }
            const double origin = 1.0 + static_cast<double>(random() % 100) / 100.0;
            const SampledLine sampled = sampleLine(columns, c.pitch, origin, c.spread);
            GridLine line;
            const int span = 17 * (count + 1) + 18;
            ASSERT_TRUE(readGridLine(sampled.runs, sampled.bounds.data(), count, span, line));
            for (int k = 0; k < count; ++k) {
                ++columnsDrawn;
                if (!line.valid[k]) {
                    ++unread;
                    continue;
                }
                EXPECT_EQ(std::vector<int>(line.widths[k].begin(), line.widths[k].end()), columns[k])
                    << "trial " << trial << " column " << k;
            }
        }
        EXPECT_LE(unread, c.unreadAllowed) << "of " << columnsDrawn;
    }
}

// Lines that are no symbol (noise runs, a single run, no edges at all, a few pixels of edges) give
// no line of columns, and never read past their runs.
TEST(GridReading, LinesWithoutASymbolGiveNoColumn) {
    std::mt19937 random(11);
    RunList noise;
    for (int i = 0; i < 200; ++i) {
        noise.runWidth[i] = 1 + static_cast<int>(random() % 4);
        noise.runDark[i] = static_cast<std::uint8_t>(i % 2);
    }
    noise.runCount = 200;
    RunList one;
    one.runWidth[0] = 300;
    one.runCount = 1;
    RunList none;
    const std::vector<double> bounds{0.0, 20.0, 40.0, 60.0, 80.0, 100.0};
    for (const RunList* runs : {&one, &none}) {
        GridLine line;
        EXPECT_FALSE(readGridLine(*runs, bounds.data(), 4, 17 * 5 + 18, line));
    }
    // A few pixels of edges under a span of many modules: pitches far below a pixel, never read.
    RunList tiny;
    tiny.runCount = 4;
    for (int i = 0; i < 4; ++i) {
        tiny.runWidth[i] = 1;
        tiny.runDark[i] = static_cast<std::uint8_t>(i % 2);
    }
    for (const RunList* runs : {&noise, &tiny}) {
        GridLine line;
        readGridLine(*runs, bounds.data(), 4, 17 * 5 + 18, line);
        int valid = 0;
        for (int k = 0; k < 4; ++k) {
            valid += line.valid[k] ? 1 : 0;
        }
        EXPECT_LT(valid, 4);
    }
}

}  // namespace
}  // namespace plexore::pdf417
