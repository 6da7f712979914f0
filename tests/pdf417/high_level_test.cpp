#include "pdf417/high_level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/content_info.h"

namespace plexore {
namespace {

using testing::appended;
using testing::contentDifference;
using testing::withEci;
using testing::withGs1;
using testing::withReaderInit;

using pdf417::HighLevelDecoder;
using pdf417::HighLevelStatus;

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
        EXPECT_EQ(std::string(decoder.text(), decoder.textLength()), c.text);
        EXPECT_EQ(decoder.text()[decoder.textLength()], '\0');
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
        HighLevelCase{"DroppedControlKeepsTheSubMode", {4, 810, 903, 3}, HighLevelStatus::Ok, "aad"},
        HighLevelCase{"LengthOneIsEmptyText", {1, 5, 6}, HighLevelStatus::Ok, ""},
        HighLevelCase{"CheckCodewordsAreNotData", {2, 1, 400, 500}, HighLevelStatus::Ok, "AB"},
        HighLevelCase{"NoCodewords", {}, HighLevelStatus::NoCodewords, ""},
        HighLevelCase{"LengthZero", {0, 1, 2}, HighLevelStatus::EmptyLengthDescriptor, ""},
        HighLevelCase{"LengthPastTheEnd", {5, 1, 2}, HighLevelStatus::LengthPastEnd, ""}),
    [](const ::testing::TestParamInfo<HighLevelCase>& info) { return std::string(info.param.name); });

struct FeatureCase {
    const char* name;
    std::vector<std::int32_t> codewords;
    HighLevelStatus status;
    std::string text;
    ContentInfo content;
};


TEST(HighLevelDecoder, ContentFeatures) {
    const std::vector<FeatureCase> cases = {
        // 810 latches Lower and gives a; the shifted byte 41; 1 gives a, b in Lower still.
        {"ByteShiftResumesTheLatchedSubMode", {5, 810, 913, 65, 1}, HighLevelStatus::Ok, "a41ab", {}},
        {"ByteShiftResumesMixed", {5, 28 * 30 + 1, 913, 65, 2 * 30 + 3}, HighLevelStatus::Ok, "14123", {}},
        {"TextLatchRestartsAlpha", {4, 810, 900, 1}, HighLevelStatus::Ok, "aAB", {}},
        // ECI 7 (ISO-8859-5): byte B6 is CYRILLIC CAPITAL LETTER ZHE; bytes are no longer hex.
        {"EciBytesAsUtf8", {5, 927, 7, 901, 0xB6}, HighLevelStatus::Ok, "\xD0\x96", withEci()},
        {"EciKeepsTheSubMode", {5, 810, 927, 26, 1}, HighLevelStatus::Ok, "aab", withEci()},
        {"DefaultBeforeFirstEci",
         {7, 901, 0xE9, 927, 26, 900, 1},
         HighLevelStatus::Ok,
         "\xC3\xA9"
         "AB",
         withEci()},
        {"EciKeepsNumericFrames", {5, 927, 3, 902, 123}, HighLevelStatus::Ok, "Number $$$ 23$$$\r", withEci()},
        {"EciCarriesZeroBytes", {6, 927, 3, 913, 0, 1}, HighLevelStatus::Ok, std::string("\0AB", 3), withEci()},
        {"EciBytesInvalidInTheSet", {5, 927, 26, 913, 0xC3}, HighLevelStatus::ConversionFailed, "", {}},
        {"GeneralEciNamesNoCharacterSet", {5, 926, 0, 0, 1}, HighLevelStatus::ConversionFailed, "", {}},
        {"UserEciNamesNoCharacterSet", {4, 925, 0, 1}, HighLevelStatus::ConversionFailed, "", {}},
        {"EciWithoutItsParameter", {2, 927}, HighLevelStatus::MalformedControl, "", {}},
        {"EciParameterIsAControlCodeword", {3, 927, 900}, HighLevelStatus::MalformedControl, "", {}},
        {"GeneralEciCutShort", {3, 926, 1}, HighLevelStatus::MalformedControl, "", {}},
        {"EciParameterPastTheSequence", {3, 927}, HighLevelStatus::LengthPastEnd, "", {}},
        {"Fnc1FirstMarksGs1", {3, 920, 1}, HighLevelStatus::Ok, "AB", withGs1()},
        {"Fnc1ElsewhereIsDropped", {3, 1, 920}, HighLevelStatus::Ok, "AB", {}},
        {"ReaderInitialisation", {3, 921, 1}, HighLevelStatus::Ok, "AB", withReaderInit()},
        // Segment index 1 as "1" + "00001" = 100001 = 111 * 900 + 101; file id 017 053; segment count
        // "1" + "4" = 14; the terminator.
        {"MacroBlockWithCount",
         {11, 1, 928, 111, 101, 17, 53, 923, 1, 14, 922},
         HighLevelStatus::Ok,
         "AB",
         appended(1, 4, "017053")},
        {"MacroBlockLastSegmentGivesTheCount",
         {7, 1, 928, 111, 102, 5, 922},
         HighLevelStatus::Ok,
         "AB",
         appended(2, 3, "005")},
        {"MacroBlockSkipsOtherFields",
         {13, 1, 928, 111, 100, 7, 923, 0, 1, 2, 923, 1, 12},
         HighLevelStatus::Ok,
         "AB",
         appended(0, 2, "007")},
        {"MacroBlockAfterBytesEndsTheSegment",
         {8, 901, 65, 66, 928, 111, 100, 922},
         HighLevelStatus::Ok,
         "4142",
         appended(0, 1, "")},
        {"MacroBlockIndexNotNumeric", {5, 1, 928, 1, 0}, HighLevelStatus::MalformedControl, "", {}},
        {"MacroBlockCutShort", {3, 1, 928}, HighLevelStatus::MalformedControl, "", {}},
        {"MacroBlockUnknownField", {7, 1, 928, 111, 100, 923, 9}, HighLevelStatus::MalformedControl, "", {}},
    };
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        HighLevelDecoder decoder;
        EXPECT_EQ(decoder.decodeHighLevel(c.codewords.data(), static_cast<int>(c.codewords.size())),
                  c.status);
        EXPECT_EQ(std::string(decoder.text(), decoder.textLength()), c.text);
        EXPECT_EQ(contentDifference(decoder.content(), c.content), "");
    }
}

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
