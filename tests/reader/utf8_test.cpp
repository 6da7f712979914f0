// Decoded bytes as text: which byte strings are UTF-8, and the ISO 8859-1 reading of the others.

#include "reader/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plexore {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(Utf8, WellFormedSequencesOnly) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", true},
        {std::string("a\0b", 3), true},
        {"\xC3\xA9", true},           // e acute
        {"\xE2\x82\xAC", true},       // euro sign
        {"\xF0\x9F\x98\x80", true},   // U+1F600
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last code point
        {"\xE9", false},              // ISO 8859-1 e acute
        {"\xC3", false},              // cut short
        {"\xE2\x82", false},          // cut short
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xF0\x8F\xBF\xBF", false},  // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xF5\x80\x80\x80", false},  // lead byte never used
        {"\x80", false},              // continuation without a lead
        {"\xE2\x28\xA1", false},      // bad continuation
        {"ok\xF0\x9F\x98", false},    // cut short at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidUtf8(bytesOf(c.bytes)), c.valid) << ::testing::PrintToString(c.bytes);
    }
}

TEST(Utf8, Latin1BytesBecomeTheirCodePoints) {
    EXPECT_EQ(latin1ToUtf8(bytesOf("plain")), "plain");
    EXPECT_EQ(latin1ToUtf8(bytesOf("caf\xE9")), "caf\xC3\xA9");
    EXPECT_EQ(latin1ToUtf8(bytesOf("\x80\xFF")), "\xC2\x80\xC3\xBF");
    EXPECT_EQ(latin1ToUtf8(bytesOf(std::string("\0", 1))), std::string("\0", 1));
}

}  // namespace
}  // namespace plexore
