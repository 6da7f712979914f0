/*
 * Checks the static table of codeword bar widths in three ways: the arithmetic rules for each
 * entry, no pattern used twice, and a few literal entries that pin the order. The last is needed
 * because a reordered table would still pass the other two if entries only moved within their own
 * table.
 */
#include <gtest/gtest.h>

#include <set>

#include "pdf417/codeword_patterns_table.h"

namespace plexore::pdf417 {
namespace {

const CodewordPattern& entry(int table, int value) {
    // Tables count from 1 but values from 0, so table 2, value 0 sits at index kCodewordCount.
    return kCodewordPatterns[(table - 1) * kCodewordCount + value];
}

TEST(CodewordPatternsTable, EveryEntrySpansSeventeenModulesInItsCluster) {
    for (int t = 1; t <= kPatternTableCount; ++t) {
        const int cluster = 3 * (t - 1);
        for (int v = 0; v < kCodewordCount; ++v) {
            const CodewordPattern& p = entry(t, v);
            int sum = 0;
            for (int w : p) {
                EXPECT_GE(w, 1) << t << "/" << v;
                EXPECT_LE(w, 6) << t << "/" << v;
                sum += w;
            }
            EXPECT_EQ(sum, 17) << t << "/" << v;
            // Adding 9 keeps the remainder from going negative: widths 2,1,1,1,1,1,5,5 give
            // 2-1+1-5 = -3, which becomes 6, the cluster of table 3.
            EXPECT_EQ((p[0] - p[2] + p[4] - p[6] + 9) % 9, cluster) << t << "/" << v;
        }
    }
}

TEST(CodewordPatternsTable, PatternsAreUniqueAcrossAllTables) {
    std::set<CodewordPattern> seen;
    for (const CodewordPattern& p : kCodewordPatterns) {
        EXPECT_TRUE(seen.insert(p).second);
    }
}

TEST(CodewordPatternsTable, FirstEntriesFixTheLayout) {
    const struct {
        int table, value;
        CodewordPattern widths;
    } cases[] = {
        {1, 0, {3, 1, 1, 1, 1, 1, 3, 6}}, {1, 1, {4, 1, 1, 1, 1, 1, 4, 4}}, {1, 2, {5, 1, 1, 1, 1, 1, 5, 2}},
        {2, 0, {5, 1, 1, 1, 1, 1, 2, 5}}, {2, 1, {6, 1, 1, 1, 1, 1, 3, 3}}, {2, 2, {4, 1, 1, 1, 1, 2, 1, 6}},
        {3, 0, {2, 1, 1, 1, 1, 1, 5, 5}}, {3, 1, {3, 1, 1, 1, 1, 1, 6, 3}}, {3, 2, {1, 1, 1, 1, 1, 2, 4, 6}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entry(c.table, c.value), c.widths) << c.table << "/" << c.value;
    }
}

}  // namespace
}  // namespace plexore::pdf417
