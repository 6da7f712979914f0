#include "datamatrix/message.h"

#include <gtest/gtest.h>

#include <random>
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

using datamatrix::DataMatrixMessage;
using datamatrix::MessageStatus;
using datamatrix::unrandomize255;

DataMatrixMessage decode(const std::vector<std::uint8_t>& codewords) {
    return datamatrix::decodeDataMatrixMessage(codewords.data(), static_cast<int>(codewords.size()));
}

// Base 256 randomising, the inverse of unrandomize255, for building fields.
std::uint8_t randomize255(int value, int position) {
    // Positions count from 1 over the whole sequence, latches and length codewords included, so a
    // caller must pass the exact place the byte will take. The added term lies in 1 to 255 and one
    // subtraction of 256 brings the sum back into a byte: value 0 at position 1 gives 150, value
    // 255 gives 405 and so 149.
    const int r = value + (149 * position) % 255 + 1;
    return static_cast<std::uint8_t>(r <= 255 ? r : r - 256);
}

// C40/Text/X12 pair carrying three values.
std::vector<std::uint8_t> pair(int a, int b, int c) {
    // The values form a base 40 number, and the added 1 is taken off again when decoding. A, I, M
    // are 14, 22, 26, which makes 22400 + 880 + 26 + 1 = 23307 and so the codewords 91 and 11 used
    // in the tables.
    const int v = 1600 * a + 40 * b + c + 1;
    return {static_cast<std::uint8_t>(v / 256), static_cast<std::uint8_t>(v % 256)};
}

// EDIFACT group of four 6-bit values.
std::vector<std::uint8_t> group(int a, int b, int c, int d) {
    // The first value takes the top six of 24 bits. The casts keep the low eight bits of each
    // shifted number, so the higher values need no masking.
    const int bits = (a << 18) | (b << 12) | (c << 6) | d;
    return {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits)};
}

// Both operands must be vectors, as a braced list cannot stand beside an operator. This is why the
// tables spell out the type for the first part of a row.
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The expected text is a std::string because it can contain zero bytes. Such rows pass the length
// explicitly, otherwise the text would end at the zero.
struct MessageCase {
    const char* name;
    std::vector<std::uint8_t> codewords;
    std::string expected;
};

TEST(DataMatrixMessageTest, DecodesEveryScheme) {
    const std::vector<MessageCase> cases = {
        {"AsciiLetters", {66, 67, 68}, "ABC"},
        {"AsciiOneGivesZero", {1, 66, 129}, std::string("\0A", 2)},
        {"DigitPairs", {142, 130, 229}, "120099"},
        {"PadEndsTheMessage", {73, 129, 70}, "H"},  // 70: the pad of position 3
        {"UpperShift", {235, 66}, "\xC1"},
        {"UpperShiftWraps",
         {235, 200, 66},
         std::string("\x47"
                     "A")},
        {"C40PairAndUnlatch", {230, 91, 11, 254, 66}, "AIMA"},
        {"TextPairAndUnlatch", {239, 91, 11, 254, 66}, "aimA"},
        {"X12PairAndUnlatch", {238, 91, 11, 254, 66}, "AIMA"},
        {"C40BasicSet", std::vector<std::uint8_t>{230} + pair(3, 4, 13) + pair(3, 14, 0), " 09 A"},
        {"C40ShiftTwo", std::vector<std::uint8_t>{230} + pair(1, 5, 1) + pair(15, 1, 22) + pair(1, 27, 3),
         "&:[\x1D "},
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
        {"EdifactUnlatchAsFirstValue", std::vector<std::uint8_t>{240, 31 << 2, 66, 67}, "AB"},
        {"EdifactUnlatchAsThirdValue",
         std::vector<std::uint8_t>{240} + group(48, 32, 31, 0) + std::vector<std::uint8_t>{67}, "0 B"},
        {"EdifactFullGroupsContinue",
         std::vector<std::uint8_t>{240} + group(1, 26, 32, 57) + std::vector<std::uint8_t>{31 << 2} +
             std::vector<std::uint8_t>{131, 129},
         "AZ 901"},
        {"Base256ShortLength",
         {231, randomize255(2, 2), randomize255(0xE9, 3), randomize255(0x00, 4), 66},
         std::string("\xE9\0A", 3)},
        {"Base256LengthZeroRunsToTheEnd",
         {66, 231, randomize255(0, 3), randomize255(1, 4), randomize255(129, 5)},
         "A\x01\x81"},
        {"Base256FieldToTheEnd", {231, randomize255(0, 2), randomize255('x', 3), randomize255('y', 4)}, "xy"},
        // After the first pad, each pad is 129 plus a number that depends on its position.
        {"PadsAfterTheFirst", {67, 129, 70, 220, 115}, "B"},
        // The pad of position 28 is 254, which some encoders write as 0.
        {"PadOf254WrittenAsZero", std::vector<std::uint8_t>(26, 66) + std::vector<std::uint8_t>{129, 0, 150},
         std::string(26, 'A')},
        {"EscapeEndsTheMessage", {67, 254, 66, 67}, "B"},
        {"EscapeThenLatch", std::vector<std::uint8_t>{254, 230} + pair(14, 15, 16), "ABC"},
        {"EscapeAtTheEnd", {66, 254}, "A"},
        {"EscapeThenUpperShift", {254, 235, 66}, "\xC1"},
        {"C40LastCodewordIsAscii",
         std::vector<std::uint8_t>{66, 230} + pair(14, 15, 16) + std::vector<std::uint8_t>{91}, "AABCZ"},
        {"EdifactLastTwoCodewordsAreAscii",
         std::vector<std::uint8_t>{240} + group(1, 2, 3, 4) + std::vector<std::uint8_t>{67, 129}, "ABCDB"},
        {"LatchResetsTheShiftState",
         std::vector<std::uint8_t>{230} + pair(3, 3, 1) + std::vector<std::uint8_t>{254, 230} +
             pair(14, 3, 3),
         "  A  "},
    };
    for (const MessageCase& c : cases) {
        const DataMatrixMessage message = decode(c.codewords);
        ASSERT_EQ(message.status, MessageStatus::Ok) << c.name;
        EXPECT_EQ(message.bytes, c.expected) << c.name;
        EXPECT_FALSE(message.content.eci || message.content.gs1 || message.content.readerInit) << c.name;
        EXPECT_EQ(message.content.appendIndex, -1) << c.name;
    }
}

// Data that no encoder writes: the data after a pad, a value outside its set, a field or a shift that
// reaches past the data. Such a message is a miscorrection or a misread, whatever it would decode to.
TEST(DataMatrixMessageTest, RefusesWhatPadsLatchesAndLengthsRuleOut) {
    struct RuleCase {
        const char* name;
        std::vector<std::uint8_t> codewords;
        MessageStatus status;
    };
    const std::vector<RuleCase> cases = {
        {"DataAfterAPad", {67, 129, 66}, MessageStatus::PaddingBroken},
        {"UnrandomisedSecondPad", {67, 129, 129}, MessageStatus::PaddingBroken},
        {"PadOfAnotherPosition", {67, 129, 220}, MessageStatus::PaddingBroken},
        {"Base256FieldPastTheData",
         {231, randomize255(9, 2), randomize255('x', 3)},
         MessageStatus::SchemeBroken},
        {"Base256LongLengthCut", {66, 231, randomize255(251, 3)}, MessageStatus::SchemeBroken},
        {"C40PairAbove63999", {230, 250, 1}, MessageStatus::SchemeBroken},
        {"C40PairOfZeros", {230, 0, 0}, MessageStatus::SchemeBroken},
        {"C40ShiftTwoValue28", std::vector<std::uint8_t>{230} + pair(1, 28, 14), MessageStatus::SchemeBroken},
        {"TextShiftThreeValue35", std::vector<std::uint8_t>{239} + pair(2, 35, 14),
         MessageStatus::SchemeBroken},
        {"C40ShiftOneValue32", std::vector<std::uint8_t>{230} + pair(0, 32, 14), MessageStatus::SchemeBroken},
        {"UpperShiftAtTheEnd", {66, 235}, MessageStatus::SchemeBroken},
        // The encoder fills a last C40 pair with shift 1 values: a shift pending at the end is fine.
        {"C40TrailingShift", std::vector<std::uint8_t>{230} + pair(14, 15, 0), MessageStatus::Ok},
        {"X12TakesEveryValue", std::vector<std::uint8_t>{238} + pair(39, 0, 3), MessageStatus::Ok},
    };
    for (const RuleCase& c : cases) {
        const DataMatrixMessage message = decode(c.codewords);
        EXPECT_EQ(message.status, c.status) << c.name;
        EXPECT_EQ(message.bytes.empty(), c.status != MessageStatus::Ok) << c.name;
    }
}

TEST(DataMatrixMessageTest, RejectsCodewordsOutOfPlace) {
    // Codeword 0 is no data: an all-light data area decodes to zeros that pass error correction.
    // Structured append, reader programming and the macros belong in the first position.
    for (int c : {0, 233, 234, 236, 237, 242, 245, 248, 253, 255}) {
        // Two letters come first because 233, 234, 236 and 237 are accepted at the start of a
        // message. In third place they have to be refused like the values that have no meaning at
        // all.
        EXPECT_EQ(decode({66, 67, static_cast<std::uint8_t>(c), 68}).status, MessageStatus::Rejected) << c;
    }
    EXPECT_EQ(decode({0, 0, 0, 0, 0}).status, MessageStatus::Rejected);
    // Inside C40 the same values are pair halves, not function codewords.
    EXPECT_EQ(decode({230, 232, 1}).status, MessageStatus::Ok);
}

// Rows that fail expect empty bytes and default content, so a caller never sees a half-decoded
// message.
struct FeatureCase {
    const char* name;
    std::vector<std::uint8_t> codewords;
    MessageStatus status;
    std::string expected;
    ContentInfo content;
};

// An upper-shifted byte (128..255) in ASCII.
std::vector<std::uint8_t> high(int byte) {
    // The decoder turns the second codeword into its value minus one plus 128. For 0xB6 = 182 the
    // codeword is 55, and 54 + 128 is 182 again. Bytes below 128 do not fit this form.
    return {235, static_cast<std::uint8_t>(byte - 127)};
}

TEST(DataMatrixMessageTest, ContentFeatures) {
    const std::vector<FeatureCase> cases = {
        {"LeadingFnc1MarksGs1", {232, 66, 67}, MessageStatus::Ok, "AB", withGs1()},
        {"LaterFnc1IsGroupSeparator",
         {66, 232, 67},
         MessageStatus::Ok,
         "A\x1D"
         "B",
         {}},
        {"C40Fnc1Leading", std::vector<std::uint8_t>{230} + pair(1, 27, 14), MessageStatus::Ok, "A",
         withGs1()},
        {"C40Fnc1Later", std::vector<std::uint8_t>{230} + pair(14, 1, 27), MessageStatus::Ok, "A\x1D", {}},
        // ECI 7 is ISO-8859-5: B6 is CYRILLIC CAPITAL LETTER ZHE.
        {"EciConvertsToUtf8", std::vector<std::uint8_t>{241, 8} + high(0xB6) + std::vector<std::uint8_t>{121},
         MessageStatus::Ok, "\xD0\x96x", withEci()},
        // ISO-8859-1 before the first ECI; ECI 26 is UTF-8.
        {"DefaultBeforeFirstEci", high(0xE9) + std::vector<std::uint8_t>{241, 27} + high(0xC3) + high(0xA9),
         MessageStatus::Ok, "\xC3\xA9\xC3\xA9", withEci()},
        {"EciKeepsZeroBytes", {241, 4, 1, 66}, MessageStatus::Ok, std::string("\0A", 2), withEci()},
        {"EciInvalidBytesForTheSet",
         std::vector<std::uint8_t>{241, 27} + high(0xC3),
         MessageStatus::ConversionFailed,
         "",
         {}},
        // 899 (binary) = 127 + 3 * 254 + 10: two codewords 131, 11; 16383 is the first of three.
        // An ECI of no character set gives the data unconverted.
        {"EciTwoCodewordsNoCharacterSet",
         std::vector<std::uint8_t>{241, 8} + high(0xB6) + std::vector<std::uint8_t>{241, 131, 11, 66},
         MessageStatus::Ok,
         "\xB6"
         "A",
         withEci()},
        {"EciThreeCodewordsNoCharacterSet", {241, 192, 1, 1, 66}, MessageStatus::Ok, "A", withEci()},
        {"EciCutShort", {66, 241, 131}, MessageStatus::Rejected, "", {}},
        {"EciFirstCodewordZero", {241, 0, 66}, MessageStatus::Rejected, "", {}},
        {"EciSecondCodewordOutOfRange", {241, 131, 255, 66}, MessageStatus::Rejected, "", {}},
        // Position 2 (high nibble 1) of 3 symbols (low nibble 17 - 3), file id 1, 2.
        {"StructuredAppend", {233, 0x1E, 1, 2, 66}, MessageStatus::Ok, "A", appended(1, 3, "258")},
        {"StructuredAppendThenGs1",
         {233, 0x0F, 9, 9, 232, 66},
         MessageStatus::Ok,
         "A",
         [] {
             ContentInfo c = appended(0, 2, "2313");
             c.gs1 = true;
             return c;
         }()},
        // As an encoder writes it: "HELL" in EDIFACT, the last O in ASCII without an unlatch, a pad.
        {"StructuredAppendThenEdifactEndingInAscii",
         {233, 0x1E, 1, 2, 240, 32, 83, 12, 80, 129},
         MessageStatus::Ok,
         "HELLO",
         appended(1, 3, "258")},
        {"StructuredAppendPositionBeyondCount", {233, 0xFF, 1, 2, 66}, MessageStatus::Rejected, "", {}},
        {"StructuredAppendFileIdZero", {233, 0x1E, 0, 2, 66}, MessageStatus::Rejected, "", {}},
        {"StructuredAppendCutShort", {233, 0x1E, 1}, MessageStatus::Rejected, "", {}},
        {"ReaderProgramming", {234, 66}, MessageStatus::Ok, "A", withReaderInit()},
        {"Macro05",
         {236, 66, 129, 220},
         MessageStatus::Ok,
         "[)>\x1E"
         "05\x1D"
         "A\x1E\x04",
         {}},
        {"Macro06",
         {237, 66},
         MessageStatus::Ok,
         "[)>\x1E"
         "06\x1D"
         "A\x1E\x04",
         {}},
    };
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DataMatrixMessage message = decode(c.codewords);
        EXPECT_EQ(message.status, c.status);
        EXPECT_EQ(message.bytes, c.expected);
        EXPECT_EQ(contentDifference(message.content, c.content), "");
    }
}

TEST(DataMatrixMessageTest, ConversionBeyond3999BytesIsRejected) {
    // ECI 17 (ISO-8859-15): A4 is the euro sign, three bytes of UTF-8. A Base 256 field to the end.
    std::vector<std::uint8_t> codewords{241, 18, 231, randomize255(0, 4)};
    for (int i = 0; i < 1330; ++i)
        codewords.push_back(randomize255(0xA4, 5 + i));
    const DataMatrixMessage fits = decode(codewords);
    ASSERT_EQ(fits.status, MessageStatus::Ok);
    EXPECT_EQ(fits.bytes.size(), 3990u);
    // The loop goes on counting from 1330 because the randomising depends on the position. The
    // first 1330 signs took 3990 bytes, and four more would make 4002, just over the limit of
    // 3999.
    for (int i = 1330; i < 1334; ++i)
        codewords.push_back(randomize255(0xA4, 5 + i));
    EXPECT_EQ(decode(codewords).status, MessageStatus::Rejected);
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
    // Positions run beyond 255 so that the remainder in the formula wraps. Trying all 256 values
    // at each position shows that no two of them share a codeword.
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
        // Since 7 is odd, the first 256 steps produce each byte value once. Zeros and values that
        // are latches in ASCII thus occur inside the field, where they have to remain plain data.
        const int value = (i * 7) & 0xFF;
        codewords.push_back(randomize255(value, 4 + i));
        expected.push_back(static_cast<char>(value));
    }
    // This letter shows that the length was read as exactly 300. A longer field would swallow it
    // as data, a shorter one would leave randomised bytes in front of it.
    codewords.push_back(66);
    const DataMatrixMessage message = decode(codewords);
    ASSERT_EQ(message.status, MessageStatus::Ok);
    EXPECT_EQ(message.bytes, expected + "A");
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
            // About a third of the codewords are drawn from the selectors, and the rest are the
            // low byte of a random number, which may be a selector too.
            c = random() % 3 == 0 ? selectors[random() % 7] : static_cast<std::uint8_t>(random());
        }
        // Two bytes per codeword, and the macro's frame; converted text may grow up to the buffer.
        const DataMatrixMessage message = decode(codewords);
        // The status is left open, because most random sequences may be refused or accepted. Only
        // the size is bounded: a digit pair is the densest form with two bytes per codeword, and a
        // macro adds seven bytes in front and two behind.
        ASSERT_LE(message.bytes.size(), message.content.eci ? 3999u : 2u * codewords.size() + 11u);
    }
}

TEST(DataMatrixMessageTest, OutputStaysWithinTwoBytesPerCodeword) {
    // Codeword 229 is the digit pair 99, so the sequence reaches the two bytes per codeword
    // exactly: 2 * 1558 = 3116. Checking the last six characters shows that the end was written as
    // well as counted.
    const std::vector<std::uint8_t> digits(1558, 229);
    const DataMatrixMessage message = decode(digits);
    ASSERT_EQ(message.status, MessageStatus::Ok);
    EXPECT_EQ(message.bytes.size(), 3116u);
    EXPECT_EQ(message.bytes.substr(3110), "999999");
}

}  // namespace
}  // namespace plexore
