/*
 * Feeds hand-written PDF417 codeword sequences to HighLevelDecoder and compares the status, text,
 * content information and raw data it reports. In each sequence the first codeword is the length
 * descriptor, which counts itself, and what lies beyond that length is not data. Text, byte and
 * numeric compaction, ECIs, FNC1 and Macro blocks come first, followed by sub-mode changes across
 * interruptions, overflow, state between calls and malformed messages. Several tests run many
 * sequences through one decoder, so they also rely on decodeHighLevel clearing its earlier state.
 */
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

// One sequence for the parameterized test. A text codeword packs two values as 30 * first +
// second: 1 is 0 and 1, "AB", while 810 is 27 and 0, a latch to Lower and then "a". So {3, 810, 1}
// gives "aab", as the latch still holds in the codeword after it.
struct HighLevelCase {
    // GoogleTest takes this as part of the test's name through the lambda at the end of the suite,
    // so it must be unique and made of letters and digits, without spaces.
    const char* name;
    std::vector<std::int32_t> codewords;
    HighLevelStatus status;
    std::string text;  // checked on success only
};

class HighLevelTest : public ::testing::TestWithParam<HighLevelCase> {};

// Runs once per HighLevelCase with a new decoder, so no case depends on the one before it.
TEST_P(HighLevelTest, DecodesSequence) {
    const HighLevelCase& c = GetParam();
    HighLevelDecoder decoder;
    // NoCodewords passes a count of 0, and data() of an empty vector may be null, so the case
    // expects the count to settle the result before a length descriptor is read.
    EXPECT_EQ(decoder.decodeHighLevel(c.codewords.data(), static_cast<int>(c.codewords.size())), c.status);
    if (c.status == HighLevelStatus::Ok) {
        EXPECT_EQ(std::string(decoder.text(), decoder.textLength()), c.text);
        // The buffer must hold a zero just past the counted length, since other tests read text()
        // as a C string. The length stays the real measure: text with an ECI may itself hold zero
        // bytes.
        EXPECT_EQ(decoder.text()[decoder.textLength()], '\0');
    }
}

// A full numeric group is 15 codewords read as one base 900 number, whose leading 1 is dropped to
// leave 44 digits. The 1 keeps leading zeros: 1, 211, 223 is 810000 + 189900 + 223 = 1000123,
// which gives 000123. A lone 123 gives 23, and 200 is malformed because it does not begin with 1.
const std::string kDigits44 = "12345678901234567890123456789012345678900042";

// Without an ECI, bytes appear in the text as hex. Under 901 five codewords make six bytes only
// when more bytes follow: 0, 0, 0, 0, 65 and then 66 give 00000000004142, but five codewords alone
// are five single bytes. Under 924 five codewords are six bytes even at the end. Numeric groups
// are framed, with a line feed between two frames. The length cases cover a descriptor of 0, one
// past the end, and one that leaves check codewords outside the data.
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
        HighLevelCase{"ByteShiftTakesOneCodewordOnly", {5, 1, 913, 44, 1}, HighLevelStatus::Ok, "AB2CAB"},
        HighLevelCase{"NumericShortGroup", {3, 902, 123}, HighLevelStatus::Ok, "Number $$$ 23$$$\r"},
        HighLevelCase{
            "NumericLeadingZerosKept", {5, 902, 1, 211, 223}, HighLevelStatus::Ok, "Number $$$ 000123$$$\r"},
        HighLevelCase{"NumericFullGroupThenShort",
                      {18, 902, 491, 81, 137, 450, 302, 67, 15, 174, 492, 862, 667, 475, 869, 11, 142, 123},
                      HighLevelStatus::Ok,
                      "Number $$$ " + kDigits44 + "$$$\r\nNumber $$$ 23$$$\r"},
        HighLevelCase{"NumericThenText", {5, 902, 123, 900, 1}, HighLevelStatus::Ok, "Number $$$ 23$$$\rAB"},
        HighLevelCase{"MalformedNumericGroup", {3, 902, 200}, HighLevelStatus::MalformedNumeric, ""},
        HighLevelCase{
            "MalformedNumericGroupBeforeText", {5, 902, 200, 900, 1}, HighLevelStatus::MalformedNumeric, ""},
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
    // Compared on failure too, so the failing cases expect an empty text and not the part decoded
    // before the error.
    std::string text;
    // An empty initializer is the default ContentInfo. Failing cases expect it even where an ECI
    // was read before the error, as in EciBytesInvalidInTheSet.
    ContentInfo content;
};

TEST(HighLevelDecoder, ContentFeatures) {
    // Codewords 925 and 927 take one parameter and 926 takes two. An ECI also changes bytes that
    // precede it: in DefaultBeforeFirstEci, E9 comes out as the UTF-8 bytes C3 A9 instead of hex.
    // In a Macro block the segment index is numeric: 111 * 900 + 102 = 100002, index 2 once the
    // leading 1 is dropped. With no count field, the terminator 922 marks the last segment, so the
    // count is 2 + 1 = 3. File id codewords are written as three digits each, 5 as "005".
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
        {"EciKeepsNumericFrames",
         {5, 927, 3, 902, 123},
         HighLevelStatus::Ok,
         "Number $$$ 23$$$\r",
         withEci()},
        {"EciCarriesZeroBytes",
         {6, 927, 3, 913, 0, 1},
         HighLevelStatus::Ok,
         std::string("\0AB", 3),
         withEci()},
        {"EciBytesInvalidInTheSet", {5, 927, 26, 913, 0xC3}, HighLevelStatus::ConversionFailed, "", {}},
        // An ECI of no character set: the data as the symbol holds it, bytes included (no hex).
        {"GeneralEciGivesDataUnconverted", {5, 926, 0, 0, 1}, HighLevelStatus::Ok, "AB", withEci()},
        {"UserEciGivesDataUnconverted", {4, 925, 0, 1}, HighLevelStatus::Ok, "AB", withEci()},
        {"BinaryEciGivesBytesUnconverted",
         {8, 927, 7, 901, 0xB6, 927, 899, 0xFF},
         HighLevelStatus::Ok,
         "\xB6\xFF",
         withEci()},
        // An ECI does not end byte compaction 901: five codewords before it are six bytes when bytes
        // follow (the UTF-8 bytes D0 96 20 61 62 63 of "\u0416 abc"), five single bytes when none do.
        {"ByteGroupBeforeEci",
         {12, 927, 26, 901, 349, 499, 661, 572, 99, 927, 7, 0xB6},
         HighLevelStatus::Ok,
         "\xD0\x96 abc\xD0\x96",
         withEci()},
        {"ByteGroupBeforeSeveralEcis",
         {14, 927, 26, 901, 349, 499, 661, 572, 99, 927, 3, 927, 7, 0xB6},
         HighLevelStatus::Ok,
         "\xD0\x96 abc\xD0\x96",
         withEci()},
        {"SingleBytesBeforeEciAtTheEnd",
         {9, 901, 0x41, 0x42, 0x43, 0x44, 0x45, 927, 26},
         HighLevelStatus::Ok,
         "ABCDE",
         withEci()},
        {"SingleBytesBeforeEciThenText",
         {11, 901, 0x41, 0x42, 0x43, 0x44, 0x45, 927, 26, 900, 1},
         HighLevelStatus::Ok,
         "ABCDEAB",
         withEci()},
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
        // The comparison yields a string that must be empty, so a mismatch prints what differs in
        // the failure message.
        EXPECT_EQ(contentDifference(decoder.content(), c.content), "");
    }
}

// data() differs from text(): bytes stay bytes instead of hex, and digits come without the "Number
// $$$" frame. With an ECI the bytes are converted in both, so B6 under ECI 7 is D0 96 here as
// well.
TEST(HighLevelDecoder, DataHoldsTheBytesAndDigitsThemselves) {
    const struct {
        const char* name;
        std::vector<std::int32_t> codewords;
        // Built with an explicit length where it starts with zero bytes, because a plain literal
        // would end at the first zero.
        std::string data;
    } cases[] = {
        {"Text", {3, 810, 1}, "aab"},
        {"ByteGroupThenSingleByte", {8, 901, 0, 0, 0, 0, 65, 66}, std::string("\0\0\0\0\0AB", 7)},
        {"SixByteModeGroupsFive", {7, 924, 65, 66, 67, 68, 69}, "\x26\xD4\xA0\x8A\x29\x05"},
        {"ByteShiftThenText",
         {4, 913, 0xEF, 1},
         "\xEF"
         "AB"},
        {"NumericGroups",
         {18, 902, 491, 81, 137, 450, 302, 67, 15, 174, 492, 862, 667, 475, 869, 11, 142, 123},
         kDigits44 + "23"},
        {"NumericBetweenText", {6, 1, 902, 123, 900, 1}, "AB23AB"},
        {"EciBytesAsUtf8", {5, 927, 7, 901, 0xB6}, "\xD0\x96"},
        {"EciDigits", {5, 927, 3, 902, 123}, "23"},
        {"Fnc1FirstIsNoData", {3, 920, 1}, "AB"},
        {"NothingAfterAFailure", {5, 1, 2}, ""},
    };
    HighLevelDecoder decoder;
    // Decodes to "AB" ahead of each case, so that data kept from an earlier call would show up,
    // above all in the failing case that expects an empty string.
    const std::vector<std::int32_t> before{2, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(decoder.decodeHighLevel(before.data(), 2), HighLevelStatus::Ok);  // no leftovers
        // The status is left unchecked because the last case fails on purpose with a length past
        // the end. What matters here is the data left behind.
        decoder.decodeHighLevel(c.codewords.data(), static_cast<int>(c.codewords.size()));
        EXPECT_EQ(decoder.data(), c.data);
    }
}

// Every text state before an interruption (a latched sub-mode, or a shift left over as the padding
// of the text run) x every kind of interruption x a character of each sub-mode after it, each
// sequence written as an encoder writes it: a byte shift and an ECI resume the latched sub-mode, a
// latch to text restarts Alpha, and a shift left over never reaches the text after.
TEST(HighLevelDecoder, TextSubModeAcrossEveryInterruption) {
    // The order matters: the enumerators index both the rows and the columns of the latch table
    // below.
    enum Mode { A, L, M, P };
    const struct {
        const char* name;
        // The even count keeps pack() from adding a padding shift of its own, so the trailing 29
        // or 27 in the "Left" cases is the leftover shift under test.
        std::vector<int> values;  // text values from Alpha, an even number
        Mode latched;
        std::string text;
    } before[] = {
        {"Alpha", {0, 0}, A, "AA"},
        {"Lower", {27, 0}, L, "a"},
        {"Mixed", {28, 0}, M, "0"},
        {"Punctuation", {28, 25, 0, 0}, P, ";;"},
        {"AlphaShiftPunctuationLeft", {0, 29}, A, "A"},
        {"LowerShiftAlphaLeft", {27, 0, 0, 27}, L, "aa"},
        {"LowerShiftPunctuationLeft", {27, 0, 0, 29}, L, "aa"},
        {"MixedShiftPunctuationLeft", {28, 0, 0, 29}, M, "00"},
    };
    const struct {
        const char* name;
        std::vector<std::int32_t> codewords;
        bool resumes;  // the latched sub-mode goes on; otherwise Alpha
        std::string text;
    } interruptions[] = {
        {"ByteShift", {913, 0x41}, true, "41"},
        {"Eci", {927, 3}, true, ""},
        {"TextLatch", {900}, false, ""},
        {"ByteLatch", {901, 0x41, 0x42, 900}, false, "4142"},
        {"SixByteLatch", {924, 0, 0, 0, 0, 0x41, 900}, false, "000000000041"},
        {"NumericLatch", {902, 123, 900}, false, "Number $$$ 23$$$\r"},
    };
    // A character of each sub-mode after the interruption, with its value there.
    const struct {
        // The value is 21 in all four sub-modes but stands for a different character in each, so
        // resuming in the wrong sub-mode changes the text.
        char ch;
        Mode mode;
        int value;
    } after[] = {{'V', A, 21}, {'v', L, 21}, {'%', M, 21}, {'|', P, 21}};
    // The latches an encoder writes from one sub-mode (row) to another (column).
    const std::vector<int> latch[4][4] = {
        {{}, {27}, {28}, {28, 25}},
        {{28, 28}, {}, {28}, {28, 25}},
        {{28}, {27}, {}, {25}},
        {{29}, {29, 27}, {29, 28}, {}},
    };
    // Packs values in pairs as 30 * first + second and appends them. For Lower to Punctuation the
    // values 28, 25, 21 are odd in number, so 29 is added, giving 865 and 659. The padding also
    // keeps values[i + 1] within the vector.
    auto pack = [](std::vector<int> values, std::vector<std::int32_t>& codewords) {
        if (values.size() % 2 != 0) {
            values.push_back(29);  // the padding shift
        }
        for (std::size_t i = 0; i < values.size(); i += 2) {
            codewords.push_back(values[i] * 30 + values[i + 1]);
        }
    };
    HighLevelDecoder decoder;
    for (const auto& b : before) {
        for (const auto& i : interruptions) {
            for (const auto& a : after) {
                // Names the combination on failure; there are 8 * 6 * 4 = 192 of them.
                SCOPED_TRACE(std::string(b.name) + " / " + i.name + " / " + a.ch);
                // The 0 holds the place of the length descriptor, which is known only when the
                // sequence is complete.
                std::vector<std::int32_t> codewords{0};
                pack(b.values, codewords);
                codewords.insert(codewords.end(), i.codewords.begin(), i.codewords.end());
                // Picks the latches from the sub-mode the decoder should be in after the
                // interruption. Lower, a byte shift and then '%' start from Lower: latch 28 and
                // value 21 pack to 861, and the text is "a41%". After a latch to text the start is
                // Alpha whatever came before.
                std::vector<int> values = latch[i.resumes ? b.latched : A][a.mode];
                values.push_back(a.value);
                pack(values, codewords);
                // Set last, as the descriptor counts itself along with the codewords after it.
                codewords[0] = static_cast<std::int32_t>(codewords.size());
                ASSERT_EQ(decoder.decodeHighLevel(codewords.data(), static_cast<int>(codewords.size())),
                          HighLevelStatus::Ok);
                EXPECT_EQ(std::string(decoder.text(), decoder.textLength()), b.text + i.text + a.ch);
            }
        }
    }
}

TEST(HighLevelDecoder, TextBeyondTheWorkingBufferFails) {
    // 1349 numeric segments of 17 characters each: far more than the buffer holds.
    std::vector<std::int32_t> codewords{2699};
    // The 902 before each 123 starts a new segment with its own frame, so two codewords grow into
    // 17 characters, at least 1349 * 17 = 22933 in all. The sequence length is 1 + 2 * 1349 =
    // 2699, matching the descriptor.
    for (int i = 0; i < 1349; ++i) {
        codewords.push_back(902);
        codewords.push_back(123);
    }
    HighLevelDecoder decoder;
    EXPECT_EQ(decoder.decodeHighLevel(codewords.data(), static_cast<int>(codewords.size())),
              HighLevelStatus::TextTooLong);
    // Even after the overflow the length must stay below the buffer size, which leaves room for
    // the terminating zero.
    EXPECT_LT(decoder.textLength(), HighLevelDecoder::kBufferSize);
}

TEST(HighLevelDecoder, ResetsBetweenCalls) {
    HighLevelDecoder decoder;
    // Leaves the decoder in Lower. If the sub-mode outlived the call, the last sequence here would
    // give "ab" and not "AB".
    const std::vector<std::int32_t> endsInLower{3, 810, 1};
    ASSERT_EQ(decoder.decodeHighLevel(endsInLower.data(), 3), HighLevelStatus::Ok);
    // Writes an "a" from 810 before the numeric group 200 fails, so the empty text checked next
    // shows that partial output is dropped.
    const std::vector<std::int32_t> malformed{4, 810, 902, 200};
    ASSERT_EQ(decoder.decodeHighLevel(malformed.data(), 4), HighLevelStatus::MalformedNumeric);
    EXPECT_STREQ(decoder.text(), "");
    const std::vector<std::int32_t> text{2, 1};
    ASSERT_EQ(decoder.decodeHighLevel(text.data(), 2), HighLevelStatus::Ok);
    EXPECT_STREQ(decoder.text(), "AB");
}

// Messages that no encoder writes: correction that lands on a codeword other than the symbol's
// leaves such traces, so each one fails instead of giving a text.
TEST(HighLevelDecoder, RefusesMessagesThatBreakTheRules) {
    // The numbers sit just past a rule. Five codewords of 899 make 900^5 - 1, about 5.9 * 10^14,
    // more than the 2^48 values six bytes can hold. A Macro index of 11, 100 is 10000, which
    // leaves four digits where five are needed. A count of 1, 234, 567 is 1021167, which leaves
    // six digits, too many for a segment count.
    const struct {
        const char* name;
        std::vector<std::int32_t> codewords;
        HighLevelStatus status;
    } cases[] = {
        {"ReservedCodeword", {4, 810, 903, 3}, HighLevelStatus::ReservedCodeword},
        {"ReservedCodewordAfterBytes", {4, 901, 65, 919}, HighLevelStatus::ReservedCodeword},
        {"CodewordAbove928", {3, 1, 929}, HighLevelStatus::ReservedCodeword},
        {"NegativeCodeword", {3, 1, -1}, HighLevelStatus::ReservedCodeword},
        {"TerminatorOutsideAControlBlock", {3, 1, 922}, HighLevelStatus::MalformedControl},
        {"OptionalFieldOutsideAControlBlock", {4, 1, 923, 1}, HighLevelStatus::MalformedControl},
        {"ShiftedByteAbove255", {3, 913, 256}, HighLevelStatus::MalformedByte},
        {"SingleByteAbove255", {4, 901, 65, 300}, HighLevelStatus::MalformedByte},
        {"GroupAboveSixBytes", {7, 924, 899, 899, 899, 899, 899}, HighLevelStatus::MalformedByte},
        {"ByteShiftBeforeALatch", {4, 913, 900, 1}, HighLevelStatus::MalformedByte},
        {"ByteShiftAtTheEnd", {3, 1, 913}, HighLevelStatus::MalformedByte},
        {"MacroIndexOfFourDigits", {6, 1, 928, 11, 100, 922}, HighLevelStatus::MalformedControl},
        {"MacroDataAfterTheTerminator", {7, 1, 928, 111, 100, 922, 1}, HighLevelStatus::MalformedControl},
        {"MacroTerminatorTwice", {7, 1, 928, 111, 100, 922, 922}, HighLevelStatus::MalformedControl},
        {"MacroEmptyField", {8, 1, 928, 111, 100, 923, 0, 922}, HighLevelStatus::MalformedControl},
        {"MacroMalformedNumericField", {8, 1, 928, 111, 100, 923, 5, 200}, HighLevelStatus::MalformedControl},
        {"MacroCountOfSixDigits",
         {10, 1, 928, 111, 100, 923, 1, 1, 234, 567},
         HighLevelStatus::MalformedControl},
        {"MacroTerminatorPastTheSequence", {7, 1, 928, 111, 100, 922}, HighLevelStatus::LengthPastEnd},
    };
    // Shared by all the cases, so a failure must not affect the result of the sequence after it.
    HighLevelDecoder decoder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoder.decodeHighLevel(c.codewords.data(), static_cast<int>(c.codewords.size())),
                  c.status);
        // Some cases fail after valid text or bytes, such as 810 before the reserved 903, and
        // those must be discarded too.
        EXPECT_EQ(decoder.textLength(), 0);
    }
}

}  // namespace
}  // namespace plexore
