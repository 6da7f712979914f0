#include "pdf417/codeword_lookup.h"

#include <gtest/gtest.h>

namespace plexore::pdf417 {
namespace {

using Widths = std::array<std::int32_t, 8>;

struct LookupCase {
    int table;
    Widths widths;
    int expected;
};

TEST(LookupCodeword, NormalisesPixelWidths) {
    const LookupCase cases[] = {
        {1, {6, 2, 2, 2, 2, 2, 6, 12}, 0},    // exactly twice codeword 0 of table 1
        {1, {9, 3, 3, 3, 3, 3, 9, 18}, 0},    // three times
        {1, {10, 3, 3, 3, 3, 3, 9, 17}, 0},   // jitter of one pixel, rounded back
        {1, {2, 2, 2, 2, 2, 2, 2, 20}, -1},   // an element wider than six modules
        {2, {10, 2, 2, 2, 2, 2, 4, 10}, 0},   // codeword 0 of table 2
        {1, {10, 2, 2, 2, 2, 2, 4, 10}, -1},  // ... is not in table 1
        {3, {2, 2, 2, 2, 2, 4, 8, 12}, 2},    // codeword 2 of table 3
        {1, {1, 1, 1, 1, 1, 1, 1, 100}, -1},  // rounded elements already above 17
        {1, {0, 0, 0, 0, 0, 0, 0, 0}, -1},    // no width at all
        {0, {6, 2, 2, 2, 2, 2, 6, 12}, -2},   // no table 0
        {4, {6, 2, 2, 2, 2, 2, 6, 12}, -2},   // no table 4
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(lookupCodeword(c.table, c.widths.data()), c.expected)
            << "table " << c.table << " widths " << c.widths[0] << "," << c.widths[7];
    }
}

TEST(NormalizeWidths, GivesRemaindersToTheLargestFractions) {
    // total 36: 17*w/36 gives 4.25, 0.94, 0.94, 0.94, 0.94, 0.94, 3.3, 4.72 -> 4,1,1,1,1,1,3,4 (16);
    // the one missing module goes to the largest positive remainder, element 7 (0.72).
    const Widths w{9, 2, 2, 2, 2, 2, 7, 10};
    EXPECT_EQ(normalizeWidths(w.data()), (ModuleWidths{4, 1, 1, 1, 1, 1, 3, 5}));
    // Ties go to the first element: 17 equal units over 17 of total 34 leave 0.5 on each odd one.
    const Widths tie{3, 1, 3, 1, 3, 1, 3, 19};
    EXPECT_EQ(normalizeWidths(tie.data()), (ModuleWidths{2, 1, 1, 1, 1, 1, 1, 9}));
}

TEST(LookupCodeword, EveryEntryIsFoundAtSeveralScalesInItsOwnTableOnly) {
    for (int scale : {2, 3, 5}) {
        for (int t = 1; t <= kPatternTableCount; ++t) {
            for (int v = 0; v < kCodewordCount; ++v) {
                const CodewordPattern& p = kCodewordPatterns[(t - 1) * kCodewordCount + v];
                Widths w{};
                for (int i = 0; i < 8; ++i) {
                    w[i] = p[i] * scale;
                }
                ASSERT_EQ(lookupCodeword(t, w.data()), v) << "table " << t << " scale " << scale;
                ASSERT_EQ(lookupCodeword(t % 3 + 1, w.data()), -1) << "table " << t << " value " << v;
                const CodewordMatch match = findCodeword(w.data());
                ASSERT_EQ(match.table, t);
                ASSERT_EQ(match.value, v);
            }
        }
    }
}

}  // namespace
}  // namespace plexore::pdf417
