// The corpus check's own judgement: label parsing and how a delivered text is classified, so that a
// wrong read can never pass as a read or an expected empty result.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "corpus_tally.h"
#include "manifest.h"

namespace plexore::corpus {
namespace {

// Sets only the two things classify() and passes() look at, the expected bytes and the "expect"
// note; the other fields stay empty.
ManifestItem itemExpecting(const std::string& expect, const std::string& expected) {
    ManifestItem item;
    item.expected = expected;
    item.notes["expect"] = expect;
    return item;
}

TEST(CorpusClassify, OutcomesAndVerdicts) {
    struct Case {
        std::string expect;
        std::string expected;
        bool loaded;
        std::string output;
        Outcome outcome;
        bool passes;
    };
    // The rows pin the borders between outcomes: a single trailing newline already makes a text
    // wrong, and an empty output fails a decode item but passes a stretch item. A wrong text
    // passes under no expectation.
    const std::vector<Case> cases = {
        {"decode", "abc", true, "abc", Outcome::Read, true},
        {"decode", "abc", true, "", Outcome::Missed, false},
        {"decode", "abc", true, "abd", Outcome::Wrong, false},
        {"decode", "abc", true, "abc\n", Outcome::Wrong, false},
        {"decode", "abc", false, "", Outcome::Unloadable, false},
        {"nodecode", "", true, "", Outcome::EmptyAsExpected, true},
        {"nodecode", "", true, "x", Outcome::FalseRead, false},
        {"stretch", "abc", true, "abc", Outcome::Read, true},
        {"stretch", "abc", true, "", Outcome::Missed, true},
        {"stretch", "abc", true, "ab", Outcome::Wrong, false},
    };
    for (const Case& c : cases) {
        const ManifestItem item = itemExpecting(c.expect, c.expected);
        const Outcome outcome = classify(item, c.loaded, c.output);
        EXPECT_EQ(outcome, c.outcome) << c.expect << " '" << c.output << "'";
        // The verdict is taken from the computed outcome, so each row checks the two functions in
        // sequence, as the corpus check uses them.
        EXPECT_EQ(passes(item, outcome), c.passes) << c.expect << " '" << c.output << "'";
    }
}

TEST(CorpusManifest, HexRoundTripAndRefusals) {
    std::string bytes;
    ASSERT_TRUE(hexToBytes("00ff7fA0", bytes));
    // The length is given explicitly because the first byte is zero and would otherwise end the
    // literal at once.
    EXPECT_EQ(bytes, std::string("\x00\xff\x7f\xa0", 4));
    EXPECT_EQ(bytesToHex(bytes), "00ff7fa0");
    // The first input fails on its odd length; the second has an even length and fails on its
    // characters.
    EXPECT_FALSE(hexToBytes("abc", bytes));
    EXPECT_FALSE(hexToBytes("zz", bytes));
}

TEST(CorpusManifest, ReadsLinesAndRefusesMalformedOnes) {
    const std::string path = ::testing::TempDir() + "/corpus_manifest_test.tsv";
    {
        // The inner scope closes the file, so its content is written out before readManifest()
        // opens it. Binary mode keeps the first row's "\r\n" and the second row's "\n" as written,
        // which covers both line endings.
        std::ofstream file(path, std::ios::binary);
        file << "file\tmode\texpected_hex\tvariant\tsymbol\tnotes\n"
             << "a/x.png\t-a\t4142\trot-15\taztec-full-L7\texpect=decode; tier=core; bin=128,80\r\n"
             << "p/y.png\t-p\t\tmirror\tpdf417-c1-r3-e0\texpect=nodecode; tier=negative\n";
    }
    std::vector<ManifestItem> items;
    std::string error;
    ASSERT_TRUE(readManifest(path, items, error)) << error;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].file, "a/x.png");
    // The hex column 4142 holds the bytes 0x41 and 0x42.
    EXPECT_EQ(items[0].expected, "AB");
    EXPECT_EQ(items[0].note("bin"), "128,80");
    EXPECT_EQ(items[0].note("tier"), "core");
    EXPECT_EQ(variantFamily(items[0].variant), "rot (not a quarter turn)");
    EXPECT_EQ(items[1].expect(), "nodecode");
    EXPECT_EQ(items[1].expected, "");

    {
        std::ofstream file(path, std::ios::binary);
        file << "header\n"
             << "only\tthree\tcolumns\n";
    }
    // readManifest() appends, so the items of the first part are removed before the second.
    items.clear();
    EXPECT_FALSE(readManifest(path, items, error));
    EXPECT_NE(error.find(":2:"), std::string::npos) << error;
    std::remove(path.c_str());
}

}  // namespace
}  // namespace plexore::corpus
