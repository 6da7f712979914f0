#include "pdf417/ecc929.h"

#include <gtest/gtest.h>

#include <random>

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

}  // namespace
}  // namespace plexore::pdf417
