#include "pdf417/high_level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plexore {
namespace {

struct HighLevelCase {
    const char* name;
    std::vector<std::int32_t> codewords;
    HighLevelStatus status;
    std::string text;  // checked on success only
};

class HighLevelTest : public ::testing::TestWithParam<HighLevelCase> {};

TEST_P(HighLevelTest, DecodesSequence) {
    const HighLevelCase& c = GetParam();
    HighLevelDecoder decoder;
    EXPECT_EQ(decoder.decodeHighLevel(c.codewords.data(), static_cast<int>(c.codewords.size())), c.status);
    if (c.status == HighLevelStatus::Ok) {
        EXPECT_EQ(std::string(decoder.text()), c.text);
        EXPECT_EQ(decoder.textLength(), static_cast<int>(c.text.size()));
    }
}

const std::string kDigits44 = "12345678901234567890123456789012345678900042";

INSTANTIATE_TEST_SUITE_P(
    Sequences, HighLevelTest,
    ::testing::Values(
        HighLevelCase{"TwoAlphaLetters", {2, 1}, HighLevelStatus::Ok, "AB"},
        HighLevelCase{"LatchLower", {3, 810, 1}, HighLevelStatus::Ok, "aab"},
        // latch Lower, shift Alpha, shift Punctuation, latch Mixed, latch Punctuation, latch Alpha,
        // and a trailing shift that is never used.
        HighLevelCase{
            "SubModesAndShifts", {8, 810, 811, 89, 328, 55, 29, 89}, HighLevelStatus::Ok, "aBc!1;C"},
        // Mixed control characters, a shift from Mixed, and 29 in Punctuation latching Alpha
        // although Punctuation was reached by a shift.
        HighLevelCase{"MixedAndPunctuationControls",
                      {7, 851, 386, 885, 27, 29, 870},
                      HighLevelStatus::Ok,
                      "\r\t \n0aA"},
        HighLevelCase{
            "ByteGroupThenSingleByte", {8, 901, 0, 0, 0, 0, 65, 66}, HighLevelStatus::Ok, "00000000004142"},
        HighLevelCase{"ByteModeFiveSingles", {7, 901, 65, 66, 67, 68, 69}, HighLevelStatus::Ok, "4142434445"},
        HighLevelCase{"ByteModeTenIsGroupAndSingles",
                      {12, 901, 65, 66, 67, 68, 69, 1, 2, 3, 4, 255},
                      HighLevelStatus::Ok,
                      "26D4A08A290501020304FF"},
        HighLevelCase{
            "SixByteModeGroupsFive", {7, 924, 65, 66, 67, 68, 69}, HighLevelStatus::Ok, "26D4A08A2905"},
        HighLevelCase{"ByteShiftThenText", {4, 913, 65, 1}, HighLevelStatus::Ok, "41AB"},
        HighLevelCase{"ByteShiftTakesOneCodewordOnly", {5, 1, 913, 300, 1}, HighLevelStatus::Ok, "AB2CAB"},
        HighLevelCase{"NumericShortGroup", {3, 902, 123}, HighLevelStatus::Ok, "Number $$$ 23$$$\r"},
        HighLevelCase{
            "NumericLeadingZerosKept", {5, 902, 1, 211, 223}, HighLevelStatus::Ok, "Number $$$ 000123$$$\r"},
        HighLevelCase{"NumericFullGroupThenShort",
                      {18, 902, 491, 81, 137, 450, 302, 67, 15, 174, 492, 862, 667, 475, 869, 11, 142, 123},
                      HighLevelStatus::Ok,
                      "Number $$$ " + kDigits44 + "$$$\r\nNumber $$$ 23$$$\r"},
        HighLevelCase{"NumericThenText", {5, 902, 123, 900, 1}, HighLevelStatus::Ok, "Number $$$ 23$$$\rAB"},
        HighLevelCase{"MalformedNumericGroup", {3, 902, 200}, HighLevelStatus::Ok, "Number $$$ <xxx>$$$\r"},
        HighLevelCase{"DataAfterMalformedNumericGroup",
                      {5, 902, 200, 900, 1},
                      HighLevelStatus::DataAfterMalformedNumeric,
                      ""},
        HighLevelCase{"DroppedControlRestartsAlpha", {4, 810, 927, 3}, HighLevelStatus::Ok, "aAD"},
        HighLevelCase{"LengthOneIsEmptyText", {1, 5, 6}, HighLevelStatus::Ok, ""},
        HighLevelCase{"CheckCodewordsAreNotData", {2, 1, 400, 500}, HighLevelStatus::Ok, "AB"},
        HighLevelCase{"NoCodewords", {}, HighLevelStatus::NoCodewords, ""},
        HighLevelCase{"LengthZero", {0, 1, 2}, HighLevelStatus::EmptyLengthDescriptor, ""},
        HighLevelCase{"LengthPastTheEnd", {5, 1, 2}, HighLevelStatus::LengthPastEnd, ""}),
    [](const ::testing::TestParamInfo<HighLevelCase>& info) { return std::string(info.param.name); });

TEST(HighLevelDecoder, TextBeyondTheWorkingBufferFails) {
    // 1349 numeric segments of 17 characters each: far more than the buffer holds.
    std::vector<std::int32_t> codewords{2699};
    for (int i = 0; i < 1349; ++i) {
        codewords.push_back(902);
        codewords.push_back(123);
    }
    HighLevelDecoder decoder;
    EXPECT_EQ(decoder.decodeHighLevel(codewords.data(), static_cast<int>(codewords.size())),
              HighLevelStatus::TextTooLong);
    EXPECT_LT(decoder.textLength(), HighLevelDecoder::kBufferSize);
}

TEST(HighLevelDecoder, ResetsBetweenCalls) {
    HighLevelDecoder decoder;
    const std::vector<std::int32_t> malformed{3, 902, 200};
    ASSERT_EQ(decoder.decodeHighLevel(malformed.data(), 3), HighLevelStatus::Ok);
    const std::vector<std::int32_t> text{2, 1};
    ASSERT_EQ(decoder.decodeHighLevel(text.data(), 2), HighLevelStatus::Ok);
    EXPECT_STREQ(decoder.text(), "AB");
}

}  // namespace
}  // namespace plexore
