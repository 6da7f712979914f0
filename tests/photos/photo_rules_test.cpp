// The photo check's judgement, case by case as the photo set's scoring script decides them.

#include "photo_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace plexore::photos {
namespace {

// Builds an item that has a symbol: noSymbol keeps its default of false. The features are one
// comma-separated string, with "-" for none.
PhotoItem symbolItem(const std::string& mode, const std::string& expected,
                     const std::string& features = "-") {
    PhotoItem item;
    item.file = "x.png";
    item.mode = mode;
    item.expected = expected;
    item.features = features;
    return item;
}

TEST(PhotoRules, JudgesOutputsAsTheScoringScriptDoes) {
    // The bytes C3 B3 are one character in UTF-8, U+00F3, which ISO-8859-1 writes as the single
    // byte F3. A hex escape takes in every hex digit that follows, so the letter after it must not
    // be one.
    const std::string utf8 = "Hist\xC3\xB3rico";
    const std::string latin1 = "Hist\xF3rico";
    struct Case {
        const char* name;
        PhotoItem item;
        std::string output;
        PhotoOutcome outcome;
    };
    PhotoItem noSymbol;
    noSymbol.mode = "-d";
    noSymbol.noSymbol = true;
    // Frames vanish together with their line end, "\r\n" or a lone "\r", and the digits join up:
    // 1234567 and 8901 give 12345678901. The two mixed-compaction cases fix the order of the
    // rules: matching data is Read, and only a mismatch becomes NotScored.
    const Case cases[] = {
        {"exact bytes", symbolItem("-a", utf8), utf8, PhotoOutcome::Read},
        {"UTF-8 text as ISO-8859-1", symbolItem("-a", utf8), latin1, PhotoOutcome::Read},
        {"nothing", symbolItem("-a", utf8), "", PhotoOutcome::Missed},
        {"other bytes", symbolItem("-a", utf8), "Hist", PhotoOutcome::Misread},
        {"hex is for PDF417 only", symbolItem("-a", "AB"), "4142", PhotoOutcome::Misread},
        {"PDF417 uppercase hex", symbolItem("-p", "AB\xF3"), "4142F3", PhotoOutcome::Read},
        {"PDF417 lowercase hex digits", symbolItem("-p", "\xAB"), "ab", PhotoOutcome::Misread},
        {"PDF417 numeric frames", symbolItem("-p", "12345678901"),
         "Number $$$ 1234567$$$\r\nNumber $$$ 8901$$$\r", PhotoOutcome::Read},
        {"PDF417 frames around other digits", symbolItem("-p", "12"), "Number $$$ 13$$$\r",
         PhotoOutcome::Misread},
        {"PDF417 text around a frame, an unclosed frame kept", symbolItem("-p", "A12BNumber $$$ 3$$"),
         "ANumber $$$ 12$$$\rBNumber $$$ 3$$", PhotoOutcome::Read},
        {"PDF417 mixed compaction is not scored", symbolItem("-p", "AB", "iso15434,mixed-compaction"), "41 B",
         PhotoOutcome::NotScored},
        {"mixed compaction still reads", symbolItem("-p", "AB", "mixed-compaction"), "AB",
         PhotoOutcome::Read},
        {"a picture without a symbol", noSymbol, "x", PhotoOutcome::FalsePositive},
        {"a picture without a symbol, nothing", noSymbol, "", PhotoOutcome::Missed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(judge(c.item, c.output), c.outcome) << c.name;
    }
}

TEST(PhotoRules, ReadsTheManifest) {
    const std::string path = (std::filesystem::temp_directory_path() / "plexore_photo_manifest.tsv").string();
    {
        // The inner scope closes the stream, so the text is on disk before the manifest is read.
        std::ofstream out(path);
        out << "file\tmode\texpected_hex\tsymbol\tfeatures\tpeer_reads\n"
            << "aztec-1/a.png\t-a\t414243\tcompact L2 19x19\tmirrored,inverted\t0,90\n"
            << "falsepositives-1/b.png\t-p\t-\tnone\tno-symbol\t\n";
    }
    std::vector<PhotoItem> items;
    std::string error;
    ASSERT_TRUE(readPhotoManifest(path, items, error)) << error;
    // Fatal on purpose, since the lines below index both items. The header line must not count as
    // one.
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0].expected, "ABC");
    EXPECT_TRUE(items[0].hasFeature("inverted"));
    // Features are compared as whole names, so the beginning of "inverted" does not match.
    EXPECT_FALSE(items[0].hasFeature("invert"));
    EXPECT_TRUE(items[1].noSymbol);
    EXPECT_EQ(items[1].mode, "-p");
    {
        std::ofstream out(path);
        // The row has its six fields, the last one empty, but a single hex digit is only half a
        // byte.
        out << "header\n"
            << "a.png\t-a\t4\tx\t-\t\n";
    }
    items.clear();
    EXPECT_FALSE(readPhotoManifest(path, items, error));
    // Removing the file cleans up and also sets up the last check, a manifest that cannot be
    // opened.
    std::filesystem::remove(path);
    EXPECT_FALSE(readPhotoManifest(path, items, error));
}

}  // namespace
}  // namespace plexore::photos
