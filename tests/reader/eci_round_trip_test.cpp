// Messages of several ECIs drawn by Debian's zint at test time from seeds, read back at every quarter
// turn: each segment converted from its own character set to UTF-8, or, with a segment of binary
// data among them, every segment's bytes as the symbol holds them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <random>
#include <string>
#include <vector>

#include "plexore/plexore.h"

namespace plexore {
namespace {

bool haveZint() {
    return std::system("command -v zint >/dev/null 2>&1") == 0;
}

struct CharacterSet {
    int eci;
    std::string text;   // UTF-8
    std::string bytes;  // the same text in the set
};

const std::vector<CharacterSet>& characterSets() {
    static const std::vector<CharacterSet> sets = {
        {3, "Grüße",
         "Gr\xFC\xDF"
         "e"},
        {4, "Źł", "\xAC\xB3"},
        {7, "Жизнь", "\xB6\xD8\xD7\xDD\xEC"},
        {9, "αβγΩ", "\xE1\xE2\xE3\xD9"},
        {20, "点テ", "\x93\x5F\x83\x65"},
        {22, "ђЖ", "\x90\xC6"},
        {24, "عربي", "\xDA\xD1\xC8\xED"},
        {26, "𐌶€", "𐌶€"},
        {28, "中文", "\xA4\xA4\xA4\xE5"},
        {29, "齄膀", "\xF7\xFE\xB0\xF2"},
    };
    return sets;
}

struct Message {
    std::string zintSegments;  // --eci, -d and --seg options
    std::string converted;     // every segment as UTF-8
    std::string raw;           // every segment's bytes in its own set
};

// ASCII is the same in every set above (no backslash or tilde, which Shift JIS reads otherwise).
std::string filler(std::mt19937& random) {
    static const std::string kCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .-";
    std::string text(std::uniform_int_distribution<int>(0, 12)(random), 'A');
    for (char& c : text) {
        c = kCharacters[std::uniform_int_distribution<std::size_t>(0, kCharacters.size() - 1)(random)];
    }
    return text;
}

// Two to four segments, each in a set of the table; with `binarySegment`, one of them (never the
// first, whose ECI zint writes as --eci) is binary data: the UTF-8 bytes of its text, unconverted.
Message randomMessage(std::mt19937& random, bool binarySegment) {
    const int count = std::uniform_int_distribution<int>(2, 4)(random);
    const int binary = binarySegment ? std::uniform_int_distribution<int>(1, count - 1)(random) : -1;
    Message message;
    for (int i = 0; i < count; ++i) {
        const auto& sets = characterSets();
        const CharacterSet& set =
            sets[std::uniform_int_distribution<std::size_t>(0, sets.size() - 1)(random)];
        const std::string before = filler(random);
        const std::string after = filler(random);
        const std::string text = before + set.text + after;
        const int eci = i == binary ? 899 : set.eci;
        message.zintSegments +=
            i == 0 ? " --eci=" + std::to_string(eci) + " -d '" + text + "'"
                   : " --seg" + std::to_string(i) + "=" + std::to_string(eci) + ",'" + text + "'";
        message.converted += text;
        message.raw += i == binary ? text : before + set.bytes + after;
    }
    return message;
}

class Folder {
  public:
    Folder() {
        path_ = std::filesystem::temp_directory_path() / ("plexore-eci-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

cv::Mat draw(const char* zintSymbology, const Message& message, const Folder& folder) {
    const std::string file = folder.file("symbol.png");
    const std::string command = std::string("zint ") + zintSymbology + " --scale=2" + message.zintSegments +
                                " -o " + file + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return cv::imread(file, cv::IMREAD_GRAYSCALE);
}

TEST(EciRoundTrip, EverySegmentInItsOwnSetAtEveryQuarterTurn) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    struct Kind {
        Symbology symbology;
        const char* zint;
    };
    const Kind kinds[] = {{Symbology::Aztec, "-b AZTEC"},
                          {Symbology::DataMatrix, "-b DATAMATRIX --square"},
                          {Symbology::Pdf417, "-b PDF417"}};
    const Folder folder;
    std::mt19937 random(2417);
    for (int round = 0; round < 8; ++round) {
        for (const Kind& kind : kinds) {
            const bool binary = round % 2 == 1;
            const Message message = randomMessage(random, binary);
            cv::Mat picture = draw(kind.zint, message, folder);
            ASSERT_FALSE(picture.empty()) << message.zintSegments;
            const std::string& expected = binary ? message.raw : message.converted;
            for (int turn = 0; turn < 4; ++turn) {
                const Result result = readBarcode(
                    ImageView(picture.data, picture.cols, picture.rows, static_cast<int>(picture.step[0])),
                    kind.symbology);
                ASSERT_TRUE(result.valid()) << kind.zint << message.zintSegments << " turn " << turn;
                EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), expected)
                    << kind.zint << message.zintSegments << " turn " << turn;
                EXPECT_TRUE(result.hasEci());
                EXPECT_EQ(result.contentType(), binary ? ContentType::Binary : ContentType::Text);
                cv::rotate(picture, picture, cv::ROTATE_90_CLOCKWISE);
            }
        }
    }
}

// Byte compaction split by ECIs at every length around a group of six bytes. zint starts byte
// compaction afresh after each ECI (924 for whole groups); a run kept across an ECI, where the ECI
// decides whether five codewords are one group, is in the decoder's own tests.
TEST(EciRoundTrip, Pdf417ByteRunsAroundAnEci) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    const Folder folder;
    for (int cyrillic = 1; cyrillic <= 13; ++cyrillic) {
        std::string kanji;
        for (int i = 0; i <= cyrillic % 3; ++i) {
            kanji += "点";
        }
        std::string middle;
        for (int i = 0; i < cyrillic; ++i) {
            middle += i % 2 == 0 ? "Ж" : "ж";
        }
        Message message;
        message.zintSegments =
            " --eci=20 -d '" + kanji + "' --seg1=7,'" + middle + "' --seg2=20,'" + kanji + "'";
        message.converted = kanji + middle + kanji;
        const cv::Mat picture = draw("-b PDF417", message, folder);
        ASSERT_FALSE(picture.empty()) << message.zintSegments;
        const Result result = readBarcode(
            ImageView(picture.data, picture.cols, picture.rows, static_cast<int>(picture.step[0])),
            Symbology::Pdf417);
        ASSERT_TRUE(result.valid()) << message.zintSegments;
        EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), message.converted)
            << message.zintSegments;
    }
}

}  // namespace
}  // namespace plexore
