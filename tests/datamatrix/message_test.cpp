#include "datamatrix/message.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace plexore {
namespace {

std::optional<std::string> decode(const std::vector<std::uint8_t>& codewords) {
    return decodeDataMatrixMessage(codewords.data(), static_cast<int>(codewords.size()));
}

// Base 256 randomising, the inverse of unrandomize255, for building fields.
std::uint8_t randomize255(int value, int position) {
    const int r = value + (149 * position) % 255 + 1;
    return static_cast<std::uint8_t>(r <= 255 ? r : r - 256);
}

// C40/Text/X12 pair carrying three values.
std::vector<std::uint8_t> pair(int a, int b, int c) {
    const int v = 1600 * a + 40 * b + c + 1;
    return {static_cast<std::uint8_t>(v / 256), static_cast<std::uint8_t>(v % 256)};
}

// EDIFACT group of four 6-bit values.
std::vector<std::uint8_t> group(int a, int b, int c, int d) {
    const int bits = (a << 18) | (b << 12) | (c << 6) | d;
    return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits)};
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct MessageCase {
    const char* name;
    std::vector<std::uint8_t> codewords;
    std::string expected;
};

TEST(DataMatrixMessageTest, DecodesEveryScheme) {
    const std::vector<MessageCase> cases = {
        {"AsciiLetters", {66, 67, 68}, "ABC"},
        {"AsciiZeroGives255AndOneGivesZero", {0, 1, 129}, std::string("\xFF\0", 2)},
        {"DigitPairs", {142, 130, 229}, "120099"},
        {"PadEndsTheMessage", {73, 129, 80}, "H"},
        {"UpperShift", {235, 66}, "\xC1"},
        {"UpperShiftWraps",
         {235, 200, 66},
         std::string("\x47"
                     "A")},
        {"UpperShiftAtTheEndReadsNothing", {66, 235}, "A"},
        {"C40PairAndUnlatch", {230, 91, 11, 254, 66}, "AIMA"},
        {"TextPairAndUnlatch", {239, 91, 11, 254, 66}, "aimA"},
        {"X12PairAndUnlatch", {238, 91, 11, 254, 66}, "AIMA"},
        {"C40BasicSet", std::vector<std::uint8_t>{230} + pair(3, 4, 13) + pair(40, 3, 14), " 09 A"},
        {"C40ShiftTwo", std::vector<std::uint8_t>{230} + pair(1, 5, 1) + pair(15, 1, 22) + pair(1, 27, 3),
         "&:[ "},
        {"C40ShiftCarriesAcrossPairs",
         std::vector<std::uint8_t>{230} + pair(3, 3, 1) + pair(0, 3, 0) + pair(31, 3, 3), "  ! \x1F  "},
        {"C40UpperShift", std::vector<std::uint8_t>{230} + pair(1, 30, 14), "\xC1"},
        {"C40ShiftThree", std::vector<std::uint8_t>{230} + pair(2, 0, 2) + pair(1, 2, 27) + pair(3, 3, 3),
         "`a{   "},
        {"TextShiftThree", std::vector<std::uint8_t>{239} + pair(2, 0, 2) + pair(1, 2, 27) + pair(2, 26, 3),
         "`A{Z "},
        {"TextLowerCase", std::vector<std::uint8_t>{239} + pair(14, 39, 4), "az0"},
        {"X12Values", std::vector<std::uint8_t>{238} + pair(0, 1, 2) + pair(3, 4, 39), "\r*> 0Z"},
        {"EdifactUnlatchAsFourthValue",
         std::vector<std::uint8_t>{240} + group(1, 2, 3, 31) + std::vector<std::uint8_t>{66}, "ABCA"},
        {"EdifactUnlatchAsSecondValue", {240, group(1, 31, 0, 0)[0], group(1, 31, 0, 0)[1], 66}, "AA"},
        {"EdifactUnlatchAsFirstValue", std::vector<std::uint8_t>{240, 31 << 2, 66}, "A"},
        {"EdifactUnlatchAsThirdValue",
         std::vector<std::uint8_t>{240} + group(48, 32, 31, 0) + std::vector<std::uint8_t>{67}, "0 B"},
        {"EdifactFullGroupsContinue",
         std::vector<std::uint8_t>{240} + group(1, 26, 32, 57) + std::vector<std::uint8_t>{31 << 2} +
             std::vector<std::uint8_t>{131},
         "AZ 901"},
        {"Base256ShortLength",
         {231, randomize255(2, 2), randomize255(0xE9, 3), randomize255(0x00, 4), 66},
         std::string("\xE9\0A", 3)},
        {"Base256LengthZeroRunsToTheEnd",
         {66, 231, randomize255(0, 3), randomize255(1, 4), randomize255(129, 5)},
         "A\x01\x81"},
        {"Base256FieldLongerThanTheDataEndsWithIt", {231, randomize255(9, 2), randomize255('x', 3)}, "x"},
        {"EscapeEndsTheMessage", {67, 254, 66, 67}, "B"},
        {"EscapeThenLatch", std::vector<std::uint8_t>{254, 230} + pair(14, 15, 16), "ABC"},
        {"EscapeAtTheEnd", {66, 254}, "A"},
        {"EscapeThenUpperShift", {254, 235, 66}, "\xC1"},
        {"C40PairPastTheEndIsNotRead",
         std::vector<std::uint8_t>{66, 230} + pair(14, 15, 16) + std::vector<std::uint8_t>{91}, "AABC"},
        {"EdifactValuesPastTheEndAreNotRead",
         std::vector<std::uint8_t>{240} + group(1, 2, 3, 4) + std::vector<std::uint8_t>{5 << 2, 0x60},
         "ABCDEF"},
        {"LatchResetsTheShiftState",
         std::vector<std::uint8_t>{230} + pair(3, 3, 1) + std::vector<std::uint8_t>{254, 230} +
             pair(14, 3, 3),
         "  A  "},
    };
    for (const MessageCase& c : cases) {
        const std::optional<std::string> text = decode(c.codewords);
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_EQ(*text, c.expected) << c.name;
    }
}

TEST(DataMatrixMessageTest, RejectsUnsupportedFunctionCodewords) {
    for (int c : {232, 233, 234, 236, 237, 241, 242, 245, 248, 253, 255}) {
        EXPECT_FALSE(decode({66, 67, static_cast<std::uint8_t>(c), 68}).has_value()) << c;
    }
    // Inside C40 the same values are pair halves, not function codewords.
    EXPECT_TRUE(decode({230, 232, 1}).has_value());
}

TEST(DataMatrixMessageTest, Unrandomize255) {
    struct Case {
        int c, position, expected;
    };
    // t = c - (149 * P mod 255); t - 1 when t > 0, else t + 255.
    const Case cases[] = {{150, 1, 0}, {149, 1, 255}, {0, 1, 106},   {255, 1, 105},
                          {44, 2, 0},  {43, 2, 255},  {0, 255, 255}, {0, 3, 63}};
    for (const Case& c : cases)
        EXPECT_EQ(unrandomize255(c.c, c.position), c.expected) << c.c << "@" << c.position;
    for (int p = 1; p < 600; p += 7) {
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(unrandomize255(randomize255(v, p), p), v);
    }
}

TEST(DataMatrixMessageTest, Base256TwoByteLength) {
    // Length 300 = (250 - 249) * 250 + 50: d1 = 250 at position 2, d2 = 50 at position 3.
    std::vector<std::uint8_t> codewords{231, randomize255(250, 2), randomize255(50, 3)};
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        const int value = (i * 7) & 0xFF;
        codewords.push_back(randomize255(value, 4 + i));
        expected.push_back(static_cast<char>(value));
    }
    codewords.push_back(66);
    const std::optional<std::string> text = decode(codewords);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, expected + "A");
}

TEST(DataMatrixMessageTest, ArbitraryCodewordsStayInsideTheSequence) {
    // Exactly sized heap copies, so a sanitizer build catches any read past the end.
    std::mt19937 random(99);
    for (int round = 0; round < 3000; ++round) {
        const int count = 1 + static_cast<int>(random() % 24);
        std::vector<std::uint8_t> codewords(count);
        for (std::uint8_t& c : codewords) {
            // Favour the scheme selectors so every scheme meets the end of the data.
            const std::uint8_t selectors[] = {230, 231, 235, 238, 239, 240, 254};
            c = random() % 3 == 0 ? selectors[random() % 7] : static_cast<std::uint8_t>(random());
        }
        const std::optional<std::string> text = decode(codewords);
        if (text) {
            ASSERT_LE(text->size(), 2u * codewords.size());
        }
    }
}

TEST(DataMatrixMessageTest, OutputStaysWithinTwoBytesPerCodeword) {
    const std::vector<std::uint8_t> digits(1558, 229);
    const std::optional<std::string> text = decode(digits);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->size(), 3116u);
    EXPECT_EQ(text->substr(3110), "999999");
}

}  // namespace
}  // namespace plexore
