#include <gtest/gtest.h>

#include <vector>

#include "pdf417/patterns.h"

namespace plexore::pdf417 {
namespace {

// A run list from module widths at `m` pixels per module, dark first.
RunList runsOf(const std::vector<int>& modules, int m) {
    RunList runs;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        runs.runWidth[i] = modules[i] * m;
        runs.runDark[i] = i % 2 == 0 ? 1 : 0;
    }
    runs.runCount = static_cast<int>(modules.size());
    return runs;
}

// Two codewords of 17 modules (5,1,1,1,1,1,1,6), then what follows them.
std::vector<int> twoCodewordsThen(const std::vector<int>& tail) {
    std::vector<int> m{5, 1, 1, 1, 1, 1, 1, 6, 5, 1, 1, 1, 1, 1, 1, 6};
    m.insert(m.end(), tail.begin(), tail.end());
    return m;
}

TEST(CompactEnd, FindsTheEndBarOrTheCutEndAfterWholeCodewords) {
    const int m = 2;
    const int x = 100;  // where the first codeword starts
    const struct {
        const char* name;
        std::vector<int> modules;
        int bar;      // run index of the end bar, -1 none
        int openEnd;  // end of a cut symbol, -1 none
    } cases[] = {
        {"bar, wide quiet zone", twoCodewordsThen({1, 10, 4}), 16, -1},
        {"bar, quiet zone to the edge", twoCodewordsThen({1, 3}), 16, -1},
        {"bar, narrow light then more dark", twoCodewordsThen({1, 3, 2, 9}), -1, -1},
        {"bar three modules wide", twoCodewordsThen({3, 10}), -1, -1},
        {"one codeword only", {5, 1, 1, 1, 1, 1, 1, 6, 1, 10}, -1, -1},
        {"a run missing", {5, 1, 1, 1, 1, 1, 7, 5, 1, 1, 1, 1, 1, 1, 6, 1, 10}, -1, -1},
        {"cut before the bar", {5, 1, 1, 1, 1, 1, 1, 6, 5, 1, 1, 1, 1, 1, 1, 12}, -1, x + 34 * m},
        {"cut, last space too narrow for the count",
         {5, 1, 1, 1, 1, 1, 1, 6, 5, 1, 1, 1, 1, 1, 7, 12},
         -1,
         -1},
    };
    for (const auto& c : cases) {
        const RunList runs = runsOf(c.modules, m);
        int barX = -1;
        EXPECT_EQ(findCompactEnd(runs, 0, x, m, barX), c.bar) << c.name;
        if (c.bar >= 0) {
            EXPECT_EQ(barX, x + 34 * m) << c.name;
        }
        EXPECT_EQ(findCompactOpenEnd(runs, 0, x, m), c.openEnd) << c.name;
    }
}

}  // namespace
}  // namespace plexore::pdf417
