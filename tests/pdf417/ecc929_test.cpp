#include "pdf417/ecc929.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "pdf417/rs929_test_encoder.h"

namespace plexore::pdf417 {
namespace {

using testing::rsEncode929;

std::vector<std::int32_t> randomData(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> value(0, 928);
    std::vector<std::int32_t> data(count);
    for (auto& v : data) {
        v = value(rng);
    }
    return data;
}

// Puts `errors` wrong values at distinct random positions.
std::vector<std::int32_t> corrupt(std::mt19937& rng, std::vector<std::int32_t> c, int errors) {
    std::vector<int> positions(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) {
        positions[i] = static_cast<int>(i);
    }
    std::shuffle(positions.begin(), positions.end(), rng);
    std::uniform_int_distribution<int> delta(1, 928);
    for (int e = 0; e < errors; ++e) {
        c[positions[e]] = (c[positions[e]] + delta(rng)) % 929;
    }
    return c;
}

TEST(RsDecode929, ValidSequenceIsLeftUntouched) {
    std::mt19937 rng(7);
    const auto clean = rsEncode929(randomData(rng, 20), 8);
    auto c = clean;
    EXPECT_EQ(rsDecode929(c.data(), static_cast<int>(c.size()), 8), 0);
    EXPECT_EQ(c, clean);
}

TEST(RsDecode929, CorrectsOneErrorWithTwoCheckCodewords) {
    // Every position, the length descriptor and the last check codeword included.
    const auto clean = rsEncode929({6, 1, 2, 3, 4, 5}, 2);
    for (std::size_t pos = 0; pos < clean.size(); ++pos) {
        auto c = clean;
        c[pos] = (c[pos] + 100) % 929;
        EXPECT_EQ(rsDecode929(c.data(), static_cast<int>(c.size()), 2), 1) << "position " << pos;
        EXPECT_EQ(c, clean) << "position " << pos;
    }
}

TEST(RsDecode929, UnreadCodewordIsCorrectedAsAnError) {
    const auto clean = rsEncode929({5, 700, 800, 900 - 1, 1}, 4);
    auto c = clean;
    c[2] = 0;
    EXPECT_EQ(rsDecode929(c.data(), static_cast<int>(c.size()), 4), 1);
    EXPECT_EQ(c, clean);
}

// Up to floor(k/2) errors are corrected exactly, apart from the rare locator whose roots are not all
// found, which must then report failure rather than a wrong sequence.
TEST(RsDecode929, CorrectsUpToHalfTheCheckCodewords) {
    std::mt19937 rng(2024);
    for (int k : {2, 4, 8, 16, 32, 64}) {
        int failures = 0;
        const int trials = 100;
        for (int trial = 0; trial < trials; ++trial) {
            const auto clean = rsEncode929(randomData(rng, 30 + trial), k);
            const int errors = 1 + trial % (k / 2);
            auto c = corrupt(rng, clean, errors);
            const int result = rsDecode929(c.data(), static_cast<int>(c.size()), k);
            if (result < 0) {
                ++failures;
                continue;
            }
            // A locator may carry a spare root without an error value; it is counted, never applied.
            EXPECT_GE(result, errors) << "k " << k << " trial " << trial;
            EXPECT_EQ(c, clean) << "k " << k << " trial " << trial;
        }
        EXPECT_LE(failures, 2) << "k " << k;
    }
}

TEST(RsDecode929, SixErrorsWithSixteenCheckCodewordsAreAllCorrected) {
    std::mt19937 rng(99);
    const auto clean = rsEncode929(randomData(rng, 40), 16);
    auto c = corrupt(rng, clean, 6);
    EXPECT_EQ(rsDecode929(c.data(), static_cast<int>(c.size()), 16), 6);
    EXPECT_EQ(c, clean);
}

TEST(RsDecode929, RejectsValuesOutsideTheField) {
    auto clean = rsEncode929({4, 1, 2, 3}, 2);
    auto c = clean;
    c[1] = 930;
    EXPECT_EQ(rsDecode929(c.data(), static_cast<int>(c.size()), 2), -1);
    c[1] = -5;
    EXPECT_EQ(rsDecode929(c.data(), static_cast<int>(c.size()), 2), -1);
    // 929 is zero in the field: an error at that place, not a rejection.
    c = clean;
    c[1] = 929;
    EXPECT_EQ(rsDecode929(c.data(), static_cast<int>(c.size()), 2), 1);
    EXPECT_EQ(c, clean);
}

TEST(RsDecode929, NoCheckCodewordsMeansNothingToCorrect) {
    std::vector<std::int32_t> c{3, 500, 600};
    EXPECT_EQ(rsDecode929(c.data(), 3, 0), 0);
    EXPECT_EQ(rsDecode929(c.data(), 3, -2), 0);
    EXPECT_EQ(c, (std::vector<std::int32_t>{3, 500, 600}));
}

TEST(RsDecode929, TooManyErrorsNeverYieldAWrongCleanClaim) {
    // With more errors than the code can carry the result is either a failure or a count of
    // corrections; it is never 0 (which would pass a damaged sequence as intact).
    std::mt19937 rng(5);
    for (int trial = 0; trial < 40; ++trial) {
        const auto clean = rsEncode929(randomData(rng, 25), 4);
        auto c = corrupt(rng, clean, 3 + trial % 4);
        EXPECT_NE(rsDecode929(c.data(), static_cast<int>(c.size()), 4), 0) << "trial " << trial;
    }
}

// Distinct random positions: the first `errors` get wrong values, the next `erasures` are listed as
// unread and overwritten with an arbitrary value.
struct Damage {
    std::vector<std::int32_t> received;
    std::vector<int> erasures;
};

Damage damage(std::mt19937& rng, const std::vector<std::int32_t>& clean, int errors, int erasures) {
    std::vector<int> positions(clean.size());
    for (std::size_t i = 0; i < clean.size(); ++i) {
        positions[i] = static_cast<int>(i);
    }
    std::shuffle(positions.begin(), positions.end(), rng);
    Damage d{clean, {}};
    std::uniform_int_distribution<int> delta(1, 928);
    for (int e = 0; e < errors + erasures; ++e) {
        d.received[positions[e]] = (d.received[positions[e]] + delta(rng)) % 929;
        if (e >= errors) {
            d.erasures.push_back(positions[e]);
        }
    }
    return d;
}

// Within the budget 2 * errors + erasures <= k - reserve every mix is corrected exactly, up to the
// largest check count a symbol carries.
TEST(RsCorrect929, CorrectsErrorsAndErasuresWithinTheBudget) {
    const struct {
        int k, errors, erasures, reserve, dataCount;
    } cases[] = {
        {2, 1, 0, 0, 10},        {2, 0, 2, 0, 10},      {4, 1, 1, 1, 20},  {8, 3, 0, 2, 30},
        {8, 0, 6, 2, 30},        {8, 1, 4, 2, 5},       {16, 5, 4, 2, 60}, {64, 20, 20, 2, 200},
        {512, 200, 108, 2, 400}, {512, 0, 510, 2, 300}, {32, 0, 0, 2, 40},
    };
    std::mt19937 rng(929);
    for (const auto& c : cases) {
        for (int trial = 0; trial < 5; ++trial) {
            const auto clean = rsEncode929(randomData(rng, c.dataCount), c.k);
            Damage d = damage(rng, clean, c.errors, c.erasures);
            const int changed = rsCorrect929(d.received.data(), static_cast<int>(d.received.size()), c.k,
                                             d.erasures, c.reserve);
            EXPECT_GE(changed, c.errors)
                << "k " << c.k << " errors " << c.errors << " erasures " << c.erasures;
            EXPECT_EQ(d.received, clean)
                << "k " << c.k << " errors " << c.errors << " erasures " << c.erasures;
        }
    }
}

// Past the budget the decoder fails rather than deliver another codeword: with two check codewords
// held back, none of thousands of overloaded sequences comes out corrected to something else.
TEST(RsCorrect929, RefusesBeyondTheBudgetAndNeverMiscorrectsWithAReserve) {
    std::mt19937 rng(17);
    int wrong = 0;
    int trials = 0;
    for (int k : {4, 8, 16, 64}) {
        for (int trial = 0; trial < 600; ++trial) {
            const int reserve = k >= 8 ? 2 : 1;
            const int budget = k - reserve;
            const int erasures = trial % 3 == 0 ? 0 : static_cast<int>(rng() % (budget + 1));
            const int errors = (budget - erasures) / 2 + 1 + static_cast<int>(rng() % 3);
            const auto clean = rsEncode929(randomData(rng, 20 + k), k);
            Damage d = damage(rng, clean, errors, erasures);
            const int changed =
                rsCorrect929(d.received.data(), static_cast<int>(d.received.size()), k, d.erasures, reserve);
            ++trials;
            wrong += changed >= 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << trials;
    // The case a reserve is kept for: two errors against two check codewords and no reserve, where
    // a single-error reading fits now and then.
    int wrongWithout = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const auto clean = rsEncode929(randomData(rng, 40), 2);
        Damage d = damage(rng, clean, 2, 0);
        wrongWithout += rsCorrect929(d.received.data(), static_cast<int>(d.received.size()), 2, {}, 0) >= 0;
    }
    EXPECT_GT(wrongWithout, 0);
}

// Blocks of random codewords at the check counts of levels 0 to 5 and at sizes from the smallest to
// the largest block: the classic correction can take no more of them than lie within floor(k / 2)
// errors of a codeword (the covering share below), and every one it takes is a codeword; the
// correction by level with two check codewords kept takes none. The shares are recorded.
TEST(Ecc929, RandomBlocksAreTakenNoMoreThanTheCodeAllows) {
    std::mt19937 rng(929);
    for (const int k : {2, 4, 8, 16, 32, 64}) {
        for (const int n : {k + 1, 3 * k, 90, 300, 928}) {
            if (n <= k) {
                continue;
            }
            // Share of all words within t = floor(k / 2) errors of a codeword: sum C(n, i) 928^i / 929^k.
            double covered = 0.0;
            double term = std::pow(929.0, -k);
            for (int i = 0; i <= k / 2; ++i) {
                covered += term;
                term *= static_cast<double>(n - i) / (i + 1) * 928.0;
            }
            const int trials = 1000;
            int classic = 0;
            int byLevel = 0;
            for (int t = 0; t < trials; ++t) {
                const std::vector<std::int32_t> block = randomData(rng, n);
                std::vector<std::int32_t> c = block;
                if (rsDecode929(c.data(), n, k) >= 0) {
                    ++classic;
                    EXPECT_TRUE(isCodeword929(c.data(), n, k)) << "k " << k << " n " << n;
                }
                c = block;
                byLevel += rsCorrect929(c.data(), n, k, {}, 2) >= 0 ? 1 : 0;
            }
            const double share = static_cast<double>(classic) / trials;
            // Three standard deviations of the count above the covering share.
            const double slack = 3.0 * std::sqrt(std::min(covered, 1.0) / trials) + 1.0 / trials;
            EXPECT_LE(share, covered + slack) << "k " << k << " n " << n;
            EXPECT_LE(byLevel, k == 2 ? 1 : 0) << "k " << k << " n " << n;  // level 0: an intact block
            ::testing::Test::RecordProperty("classic_k" + std::to_string(k) + "_n" + std::to_string(n),
                                            std::to_string(share));
        }
    }
}

// A single error placed past the block's first codeword, in the part of the code a shortened block
// leaves out, has syndromes of its own: both corrections refuse the block instead of changing
// codewords inside it to match.
TEST(Ecc929, AnErrorBeforeTheBlockIsRefused) {
    std::mt19937 rng(3);
    for (const int k : {2, 4, 8, 32}) {
        const int n = 2 * k + 5;
        const std::vector<std::int32_t> clean = rsEncode929(randomData(rng, n - k), k);
        for (const int p : {n, n + 1, 500, 927}) {
            // e x^p + r(x) is a codeword of the full-length code, so subtracting r from the block's
            // check codewords gives it the syndromes of e x^p.
            std::vector<std::int32_t> unit(p - k + 1, 0);
            unit[0] = 1 + static_cast<std::int32_t>(rng() % 928);
            const std::vector<std::int32_t> full = rsEncode929(unit, k);
            std::vector<std::int32_t> received = clean;
            for (int i = 0; i < k; ++i) {
                received[n - k + i] = (received[n - k + i] + 929 - full[full.size() - k + i]) % 929;
            }
            std::vector<std::int32_t> c = received;
            EXPECT_EQ(rsDecode929(c.data(), n, k), -1) << "k " << k << " p " << p;
            c = received;
            EXPECT_EQ(rsCorrect929(c.data(), n, k, {}, 0), -1) << "k " << k << " p " << p;
        }
    }
}

TEST(RsCorrect929, RejectsBadArguments) {
    auto clean = rsEncode929({4, 1, 2, 3}, 4);
    const int n = static_cast<int>(clean.size());
    const struct {
        const char* name;
        std::vector<int> erasures;
        int k, reserve, badValueAt;
    } cases[] = {
        {"erasure twice", {1, 1}, 4, 0, -1},
        {"erasure outside", {n}, 4, 0, -1},
        {"more erasures than checks", {0, 1, 2, 3, 4}, 4, 0, -1},
        {"erasures eat the reserve", {0, 1, 2}, 4, 2, -1},
        {"value above the field", {}, 4, 0, 2},
        {"no check codewords", {}, 0, 0, -1},
    };
    for (const auto& c : cases) {
        auto r = clean;
        if (c.badValueAt >= 0) {
            r[c.badValueAt] = 929;
        }
        EXPECT_EQ(rsCorrect929(r.data(), n, c.k, c.erasures, c.reserve), -1) << c.name;
    }
    // An erasure over a value that was read correctly costs nothing.
    auto r = clean;
    EXPECT_EQ(rsCorrect929(r.data(), n, 4, {0, 5}, 0), 0);
    EXPECT_EQ(r, clean);
}

}  // namespace
}  // namespace plexore::pdf417
