// The corpus pictures that the classic attempts must not read (mirrored symbols, turned PDF417): with
// the extended recognition they give nothing or exactly the symbol's content, without it nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_modes.h"
#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"

namespace plexore::testing {
namespace {

// Holds the extended reading to two bounds on pictures marked as not decodable: whatever it finds
// must match the listed content, and it must find something in at least three quarters of them.
// Manifest rows become items, each picture is recognised twice through one plan, and the bytes
// found are compared as hex text. The path is relative, so the working directory decides whether
// the test runs or is skipped.
const char* const kCorpus = "../shared/corpus";

struct NoDecodeItem {
    std::string file;
    std::string mode;
    std::string content;  // hex, lowercase
};

// The high half of each byte goes first, so 0x4f gives "4f"; digits are lowercase because the
// comparison with the manifest is by text.
std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : bytes) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 15]);
    }
    return hex;
}

// Drops the first line and passes over rows with fewer than six fields before fields[5] is
// touched. A manifest that cannot be opened gives an empty list.
std::vector<NoDecodeItem> noDecodeItems() {
    std::vector<NoDecodeItem> items;
    std::ifstream manifest(std::string(kCorpus) + "/manifest.tsv");
    std::string line;
    std::getline(manifest, line);
    while (std::getline(manifest, line)) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        std::string field;
        while (std::getline(columns, field, '\t')) {
            fields.push_back(field);
        }
        if (fields.size() < 6 || fields[5].find("expect=nodecode") == std::string::npos) {
            continue;
        }
        const std::size_t at = fields[5].find("content=");
        const std::size_t end = fields[5].find(';', at);
        // In "expect=nodecode;content=4142;" the key is at 16 and the semicolon after it at 28, so
        // 28 - 16 - 8 = 4 characters are taken. Without a semicolon the rest of the field is
        // taken.
        items.push_back({fields[0], fields[1],
                         at == std::string::npos
                             ? ""
                             : fields[5].substr(at + 8, end == std::string::npos ? end : end - at - 8)});
    }
    return items;
}

TEST(ExtendedCorpus, NoDecodeItemsGiveNothingOrTheirContent) {
    if (!std::filesystem::exists(std::string(kCorpus) + "/manifest.tsv")) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    const std::vector<NoDecodeItem> items = noDecodeItems();
    ASSERT_FALSE(items.empty());
    // Counts finds; ten items would need 10 * 3 / 4 = 7.
    int readExtended = 0;
    for (const NoDecodeItem& item : items) {
        const cv::Mat picture = loadColourImage((std::string(kCorpus) + "/" + item.file).c_str());
        ASSERT_FALSE(picture.empty()) << item.file;
        const SymbologyRow* symbology =
            symbologyForMode(standardSymbologies(), modeForSwitch(consoleModes(), item.mode.c_str()));
        AttemptPlan plan;
        EXPECT_FALSE(recognize(picture, symbology, plan).found()) << "classic " << item.file;
        // The plan is otherwise unchanged, so a difference between the two runs comes from this
        // switch.
        plan.extendedOn = true;
        const Recognition extended = recognize(picture, symbology, plan);
        if (extended.found()) {
            EXPECT_EQ(hexOf(extended.result()->bytes), item.content) << "extended " << item.file;
            ++readExtended;
        }
    }
    // Mirrors and turned PDF417 are what the extended attempts are for: most of them must be read.
    EXPECT_GE(readExtended, static_cast<int>(items.size()) * 3 / 4);
}

}  // namespace
}  // namespace plexore::testing
