/*
 * Checks how corrected codewords become text: character modes with their latches and shifts, byte
 * runs, FNC1, character set switches and structured append headers, and the refusal of bit
 * patterns an encoder would not write. Most tests describe a message as a list of symbols, let
 * packSymbols turn it into codewords of a given width with stuffing and padding, and pass those to
 * decodeCodewords, which returns status, text and content together. Where the exact bits matter,
 * the codewords are written by hand.
 */
#include "aztec/text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "aztec/aztec_symbol_packer.h"
#include "imaging/scan_image.h"
#include "support/content_info.h"

namespace plexore::aztec {
namespace {

using test::byteSym;
using test::count11;
using test::digit;
using test::packSymbols;
using test::sym;
using test::TextSymbol;
using testing::appended;
using testing::contentDifference;
using testing::withEci;
using testing::withGs1;

struct Decoded {
    AztecStatus status;
    std::string text;
    bool terminated;
    ContentInfo content;
};

// A negative n means the whole vector; 0 is a real request to read nothing. The text is copied by
// length, because decoded bytes may include zeros, and the terminator is checked separately.
Decoded decodeCodewords(const std::vector<std::int32_t>& codewords, int width, int n = -1) {
    // Filled with a visible character, so a terminator found after the text was written by the
    // decoder and was not there from the start.
    std::vector<char> text(kTextCapacity, 'x');
    AztecTextDecoder decoder;
    const AztecStatus status =
        decoder.decode(n < 0 ? static_cast<int>(codewords.size()) : n, width, codewords.data(), text.data());
    const int length = decoder.textLength();
    return {status, std::string(text.data(), length), text[length] == '\0', decoder.content()};
}

std::vector<TextSymbol> byteRun(int count, int value) {
    return std::vector<TextSymbol>(count, byteSym(value));
}

// The first list is taken by value and extended, so a shared or constant list passed in, such as
// one reused for two messages, stays as it was.
std::vector<TextSymbol> join(std::vector<TextSymbol> a, const std::vector<TextSymbol>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct TextCase {
    const char* name;
    std::vector<TextSymbol> symbols;
    std::string expected;
};

const std::vector<TextCase>& textCases() {
    // The numbers are positions in the current mode's table, so the same value means different
    // things: after L/L, 2 is 'a', and after M/L it is the control code 01. Expected strings are
    // split after some hexadecimal escapes because \x takes in every hexadecimal digit that
    // follows, and "\x7fA" would be read as one escape. Strings holding a zero byte need an
    // explicit length or construction by count.
    static const std::vector<TextCase> cases = {
        {"UpperLettersAndSpace", {sym(2), sym(3), sym(1), sym(27)}, "AB Z"},
        {"LowerLatch", {sym(28), sym(2), sym(27), sym(1)}, "az "},
        {"PunctShiftFullStopThenUpperAgain", {sym(0), sym(3), sym(2)}, ". A"},
        {"PunctShiftPairs", {sym(0), sym(2), sym(0), sym(4), sym(0), sym(5)}, std::string("\r\n, : ")},
        {"PunctLatch",
         {sym(29), sym(30), sym(6), sym(20), sym(21), sym(26), sym(27), sym(30), sym(31), sym(2)},
         "!/:?[}A"},
        {"MixedControlCodesAndSymbols",
         {sym(29), sym(2), sym(14), sym(15), sym(19), sym(20), sym(21), sym(26), sym(27), sym(29), sym(2)},
         std::string("\x01\x0d\x1b\x1f@\\~\x7f"
                     "A")},
        {"DigitsAreFourBitsWide",
         {sym(30), digit(2), digit(11), digit(12), digit(13), digit(1), digit(14), sym(3)},
         "09,. B"},
        {"PunctShiftInDigitIsFiveBitsThenFourAgain", {sym(30), digit(0), sym(6), digit(3)}, "!1"},
        {"UpperShiftInDigit", {sym(30), digit(15), sym(2), digit(2)}, "A0"},
        {"UpperShiftFromLowerLastsOneSymbol", {sym(28), sym(28), sym(2), sym(2)}, "Aa"},
        {"UpperShiftFromLowerThenLatchMixedLatchesMixed", {sym(28), sym(28), sym(29), sym(20)}, "@"},
        {"ByteShiftShortCountReturnsToUpper",
         {sym(31), sym(3), byteSym(65), byteSym(10), byteSym(5), sym(2)},
         std::string("A\n\x05"
                     "A")},
        {"ByteShiftFromLowerReturnsToLower",
         {sym(28), sym(31), sym(1), byteSym(0x80), sym(2)},
         "\x80"
         "a"},
        {"ByteShiftLongCountAddsThirtyOne",
         join(join({sym(31), sym(0), count11(1)}, byteRun(32, 'q')), {sym(3)}), std::string(32, 'q') + "B"},
        {"RunsOfEqualBitsAreStuffed",
         join(join(join({sym(31), sym(4)}, byteRun(4, 0)), {sym(31), sym(31)}),
              join(byteRun(31, 0xFF), {sym(2)})),
         std::string(4, '\0') + std::string(31, '\xFF') + "A"},
        {"ByteRunMayCarryZero", {sym(31), sym(2), byteSym(0), byteSym(66), sym(4)}, std::string("\0BC", 3)},
    };
    return cases;
}

TEST(AztecTextTest, DecodesSymbolSequencesAtEveryCodewordWidth) {
    for (const TextCase& c : textCases()) {
        // The width decides where symbols straddle two codewords and where stuffing bits fall.
        // Four letters are 20 bits: exactly two codewords of ten, but with six bits they need a
        // fourth, partly padded one.
        for (int width : {6, 8, 10}) {
            SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width));
            const Decoded d = decodeCodewords(packSymbols(c.symbols, width), width);
            EXPECT_EQ(d.status, AztecStatus::Ok);
            EXPECT_EQ(d.text, c.expected);
            EXPECT_TRUE(d.terminated);
        }
    }
}

// FLG(n) as its symbols: P/S (or Punct latched) value 0, the 3-bit n, then n digits.
std::vector<TextSymbol> flag(int n, const std::vector<int>& digits = {}) {
    // The leading P/S makes this usable only from modes where 0 is that shift. The cases with
    // Punct already latched spell out FLG themselves, since a second 0 there would be another FLG.
    std::vector<TextSymbol> symbols = {sym(0), sym(0), {n, 3}};
    for (int d : digits)
        symbols.push_back(digit(d + 2));
    return symbols;
}

std::vector<TextSymbol> bytes(const std::vector<int>& values) {
    // Uses the short count of five bits, so it takes 1 to 31 values. An empty list would write 0,
    // which announces the eleven-bit count instead.
    std::vector<TextSymbol> symbols = {sym(31), sym(static_cast<int>(values.size()))};
    for (int v : values)
        symbols.push_back(byteSym(v));
    return symbols;
}

struct FeatureCase {
    const char* name;
    std::vector<TextSymbol> symbols;
    AztecStatus status;
    std::string expected;
    // An empty value expects no feature at all. Structured append positions count from zero but
    // the total does not: the letters B and C give position 1 of 3, and D and G give 3 of 7.
    ContentInfo content;
};

const std::vector<FeatureCase>& featureCases() {
    // Rows that fail expect empty text and empty content, even where a valid ECI was read first,
    // as with ECI 26 followed by the lone byte C3. Text before a fault is therefore not handed
    // back as a partial result.
    static const std::vector<FeatureCase> cases = {
        // D/L, '3', U/S, B/S, one byte: the text after the run stays in Upper, where B/S was read.
        {"UpperShiftByteShiftReturnsToUpper",
         join(join({sym(30), digit(5), digit(15)}, bytes({'h'})), {sym(10), sym(21), sym(10), sym(21)}),
         AztecStatus::Ok,
         "3hITIT",
         {}},
        {"UpperShiftLetterReturnsToDigit",
         {sym(30), digit(5), digit(15), sym(10), digit(5)},
         AztecStatus::Ok,
         "3I3",
         {}},
        {"LeadingFnc1MarksGs1", join(flag(0), {sym(2), sym(3)}), AztecStatus::Ok, "AB", withGs1()},
        {"LaterFnc1IsGroupSeparator",
         join(join({sym(2)}, flag(0)), {sym(3)}),
         AztecStatus::Ok,
         "A\x1D"
         "B",
         {}},
        // The shift covers FLG and its digits: Lower continues after it.
        {"FlagInsideLowerReturnsToLower",
         join(join({sym(28), sym(2)}, flag(0)), {sym(3)}),
         AztecStatus::Ok,
         "a\x1D"
         "b",
         {}},
        {"FlagInsideLatchedPunctStaysInPunct",
         {sym(2), sym(29), sym(30), sym(0), {0, 3}, sym(6), sym(31), sym(2)},
         AztecStatus::Ok,
         "A\x1D!A",
         {}},
        // ECI 7 (ISO-8859-5): byte B6 is CYRILLIC CAPITAL LETTER ZHE.
        {"EciConvertsToUtf8", join(flag(1, {7}), join(bytes({0xB6}), {sym(28), sym(25)})), AztecStatus::Ok,
         "\xD0\x96x", withEci()},
        // Before the first ECI the bytes are ISO-8859-1; ECI 26 is UTF-8 already.
        {"DefaultBeforeFirstEci", join(bytes({0xE9}), join(flag(2, {2, 6}), bytes({0xC3, 0xA9}))),
         AztecStatus::Ok, "\xC3\xA9\xC3\xA9", withEci()},
        {"EciSixDigits", join(flag(6, {0, 0, 0, 0, 0, 3}), bytes({0xE9})), AztecStatus::Ok, "\xC3\xA9",
         withEci()},
        {"EciOfNoCharacterSetGivesDataUnconverted",
         join(flag(1, {7}), join(bytes({0xB6}), join(flag(3, {8, 9, 9}), {sym(2)}))), AztecStatus::Ok,
         "\xB6"
         "A",
         withEci()},
        {"EciBytesInvalidInTheSet",
         join(flag(2, {2, 6}), bytes({0xC3})),
         AztecStatus::ConversionFailed,
         "",
         {}},
        {"EciCarriesZeroBytes", join(flag(1, {3}), bytes({0, 0xE9})), AztecStatus::Ok,
         std::string("\0\xC3\xA9", 3), withEci()},
        {"FlagSevenIsMalformed", join(flag(7), {sym(2)}), AztecStatus::TextFailed, "", {}},
        {"EciDigitOutsideZeroToNine",
         {sym(0), sym(0), {1, 3}, digit(12), sym(2)},
         AztecStatus::TextFailed,
         "",
         {}},
        // M/L U/L, " ID ", position B of C, then the data.
        {"StructuredAppendWithId",
         {sym(29), sym(29), sym(1), sym(10), sym(5), sym(1), sym(3), sym(4), sym(9)},
         AztecStatus::Ok,
         "H",
         appended(1, 3, "ID")},
        // The id in Lower, the letters by U/S, and the FNC1 after the header leads the data.
        {"StructuredAppendIdInLowerThenGs1",
         {sym(29),
          sym(29),
          sym(1),
          sym(28),
          sym(27),
          sym(3),
          sym(1),
          sym(28),
          sym(5),
          sym(28),
          sym(8),
          sym(0),
          sym(0),
          {0, 3},
          sym(2)},
         AztecStatus::Ok,
         "a",
         appended(3, 7, "zb", true)},
        {"StructuredAppendWithoutId",
         {sym(29), sym(29), sym(5), sym(8), sym(30), digit(5)},
         AztecStatus::Ok,
         "3",
         appended(3, 7, "")},
        {"StructuredAppendPositionBeyondCount",
         {sym(29), sym(29), sym(4), sym(3), sym(2)},
         AztecStatus::TextFailed,
         "",
         {}},
        {"StructuredAppendCutShort", {sym(29), sym(29), sym(1), sym(10)}, AztecStatus::TextFailed, "", {}},
        {"MixedLatchAloneIsNoHeader",
         {sym(29), sym(2), sym(29), sym(2)},
         AztecStatus::Ok,
         "\x01"
         "A",
         {}},
    };
    return cases;
}

TEST(AztecTextTest, ContentFeaturesAndTheirMisreads) {
    for (const FeatureCase& c : featureCases()) {
        for (int width : {6, 10}) {
            SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width));
            const Decoded d = decodeCodewords(packSymbols(c.symbols, width), width);
            EXPECT_EQ(d.status, c.status);
            EXPECT_EQ(d.text, c.expected);
            EXPECT_TRUE(d.terminated);
            // An empty string means no difference; otherwise the failure message shows what
            // contentDifference returned.
            EXPECT_EQ(contentDifference(d.content, c.content), "");
        }
    }
}

TEST(AztecTextTest, WrapperHandsBackLengthAndContent) {
    // The zero byte in the middle shows why the caller needs the returned length: treating the
    // buffer as a C string would stop after 'a'.
    const std::vector<std::int32_t> codewords = packSymbols(join(flag(0), bytes({'a', 0, 'b'})), 8);
    std::vector<char> text(kTextCapacity);
    int length = -1;
    ContentInfo content;
    ASSERT_EQ(decodeAztecText(static_cast<int>(codewords.size()), 8, codewords.data(), text.data(), &length,
                              &content),
              AztecStatus::Ok);
    EXPECT_EQ(std::string(text.data(), length), std::string("a\0b", 3));
    EXPECT_TRUE(content.gs1);
}

TEST(AztecTextTest, ConversionThatGrowsPastTheBufferFails) {
    // 2100 bytes E9 in ISO-8859-1 fit raw but become 4200 bytes of UTF-8.
    std::vector<TextSymbol> symbols = flag(1, {3});
    // Two runs are needed because one holds at most 2047 + 31 = 2078 bytes. The long count is
    // stored less 31, so 1019 stands for 1050.
    for (int run = 0; run < 2; ++run)
        symbols = join(join(symbols, {sym(31), sym(0), count11(1050 - 31)}), byteRun(1050, 0xE9));
    const Decoded d = decodeCodewords(packSymbols(symbols, 10), 10);
    // Running out of room counts as a text failure. ConversionFailed is the status for bytes that
    // are not valid in the chosen set.
    EXPECT_EQ(d.status, AztecStatus::TextFailed);
    EXPECT_EQ(d.text, "");
}

TEST(AztecTextTest, DropsTheStuffedLastBitOfUniformCodewords) {
    struct Case {
        std::vector<std::int32_t> codewords;
        std::string expected;
    };
    // A six-bit codeword whose first five bits are equal yields only those five. In the second row
    // the byte is 0, 100000 and 1, which is 01000001 or 'A'; the four ones left over are padding.
    const std::vector<Case> cases = {
        // 000001 gives 00000 (P/S), 010101 all six bits: 01010 is '%' in Punct; 1 + 1111(0) is B/S.
        {{0b000001, 0b010101, 0b111110}, "%"},
        // 1111(0) gives 11111 (B/S); count 00001; the byte 0 100000 and 1 from the stuffed 111110.
        {{0b111110, 0b000010, 0b100000, 0b111110}, "A"},
    };
    for (const Case& c : cases) {
        const Decoded d = decodeCodewords(c.codewords, 6);
        EXPECT_EQ(d.status, AztecStatus::Ok);
        EXPECT_EQ(d.text, c.expected);
    }
}

// What no encoder writes, once corrected, is a misread: a codeword of all zeros or all ones (the
// stuffing makes none), a zero bit after the last character (the padding is ones), a byte run cut
// after some of its bytes. Ones after the text read as latches, shifts or a B/S with a cut count.
TEST(AztecTextTest, RefusesWhatStuffingAndPaddingRuleOut) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> codewords;
        int width;
        AztecStatus expected;
    };
    // The all-ones row differs from the accepted "A" message of the previous test only in the last
    // bit of its first codeword. The trailing latch fails because D/L is 11110 and its final zero
    // cannot be padding; in the last row a digit follows the latch, so the same bits are part of
    // the message.
    const std::vector<Case> cases = {
        {"all-zero codeword", {0b000000, 0b001101}, 6, AztecStatus::MessageBroken},
        {"all-ones codeword", {0b111111, 0b000010, 0b100000, 0b111110}, 6, AztecStatus::MessageBroken},
        {"partial symbol with zeros", {0b00010000}, 8, AztecStatus::MessageBroken},  // A, then 000
        {"byte run cut after its bytes", packSymbols({sym(31), sym(5), byteSym('x'), byteSym('y')}, 6), 6,
         AztecStatus::MessageBroken},
        {"trailing latch", packSymbols({sym(2), sym(30)}, 10), 10, AztecStatus::MessageBroken},
        // 'A' then seven ones in a 12-bit codeword: B/S and two bits of its count.
        {"B/S and count from the padding", packSymbols({sym(2)}, 12), 12, AztecStatus::Ok},
        {"D/L and U/S from the padding", packSymbols({sym(2), sym(30), digit(3)}, 10), 10, AztecStatus::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decodeCodewords(c.codewords, c.width);
        EXPECT_EQ(d.status, c.expected);
        // Text is present exactly when the message is accepted. In the byte run row 'x' and 'y'
        // arrive whole, yet they are dropped along with the rest.
        EXPECT_EQ(d.text.empty(), c.expected != AztecStatus::Ok);
    }
}

TEST(AztecTextTest, ReadsOnlyTheFirstNCodewords) {
    const std::vector<std::int32_t> codewords = packSymbols({sym(2), sym(3), sym(4), sym(5)}, 10);
    // Four five-bit letters fill two ten-bit codewords exactly, so the first holds A and B whole
    // and the cut falls between symbols.
    ASSERT_EQ(codewords.size(), 2u);
    EXPECT_EQ(decodeCodewords(codewords, 10, 1).text, "AB");
    EXPECT_EQ(decodeCodewords(codewords, 10, 0).text, "");
    // The length and content arguments may be left out, but a null text buffer is reported as a
    // failure.
    EXPECT_EQ(decodeAztecText(1, 10, codewords.data(), nullptr), AztecStatus::TextFailed);
}

TEST(AztecTextTest, TextIsBoundedTo3999Bytes) {
    // Two long byte runs: 2047 + 31 and 1890 + 31 bytes make exactly 3999.
    const std::vector<TextSymbol> full = join(join({sym(31), sym(0), count11(2047)}, byteRun(2078, 'a')),
                                              join({sym(31), sym(0), count11(1890)}, byteRun(1921, 'b')));
    const Decoded fits = decodeCodewords(packSymbols(full, 10), 10);
    EXPECT_EQ(fits.status, AztecStatus::Ok);
    EXPECT_EQ(fits.text.size(), 3999u);
    EXPECT_TRUE(fits.terminated);

    // One letter goes over the limit by a single byte. P/S with 2 is one symbol that writes two,
    // CR and LF, so the limit has to hold for pairs as well. In both cases the text comes back
    // empty, not cut to 3999 bytes.
    for (const std::vector<TextSymbol>& more : {join(full, {sym(2)}), join(full, {sym(0), sym(2)})}) {
        const Decoded over = decodeCodewords(packSymbols(more, 10), 10);
        EXPECT_EQ(over.status, AztecStatus::TextFailed);
        EXPECT_EQ(over.text.size(), 0u);
        EXPECT_TRUE(over.terminated);
    }
}

TEST(AztecTextTest, ArbitraryCodewordsStayInsideTheTextBuffer) {
    // The buffer is exactly kTextCapacity bytes on the heap, so a sanitizer build catches an overrun.
    std::mt19937 random(11);
    // The generator has a fixed seed, so a failing round can be repeated. Widths are 6, 8 or 10
    // and lengths 1 to 1020 codewords.
    for (int round = 0; round < 200; ++round) {
        const int width = 6 + 2 * static_cast<int>(random() % 3);
        std::vector<std::int32_t> codewords(1 + random() % 1020);
        for (std::int32_t& c : codewords)
            c = static_cast<std::int32_t>(random() % (1u << width));
        const Decoded d = decodeCodewords(codewords, width);
        // Which status comes back does not matter here, only that it is one of these four and that
        // the length and terminator hold for each.
        ASSERT_TRUE(d.status == AztecStatus::Ok || d.status == AztecStatus::TextFailed ||
                    d.status == AztecStatus::ConversionFailed || d.status == AztecStatus::MessageBroken);
        ASSERT_LE(d.text.size(), 3999u);
        ASSERT_TRUE(d.terminated);
    }
}

}  // namespace
}  // namespace plexore::aztec
