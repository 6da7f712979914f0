// The candidate stage of the extended recognition: what is read upright is read wherever it sits
// in a larger picture, however it is turned or mirrored, and beside a larger symbol of another
// kind; pictures without a symbol give nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <opencv2/imgproc.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "reader/candidate_attempts.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"
#include "reader/symbology.h"

namespace plexore::testing {
namespace {

const std::string kCorpus = "../shared/corpus";

// The manifest's expected bytes of each picture, by file name.
std::map<std::string, std::string> corpusContents() {
    std::map<std::string, std::string> contents;
    std::ifstream manifest(kCorpus + "/manifest.tsv");
    std::string line;
    std::getline(manifest, line);
    while (std::getline(manifest, line)) {
        std::istringstream columns(line);
        std::string file;
        std::string mode;
        std::string hex;
        std::getline(columns, file, '\t');
        std::getline(columns, mode, '\t');
        std::getline(columns, hex, '\t');
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
            bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        }
        contents[file] = bytes;
    }
    return contents;
}

// Only the candidate stage: no classic attempt, no attempt of the extended list.
AttemptPlan candidatesOnly() {
    AttemptPlan plan;
    plan.classic = {};
    plan.extendedOn = true;
    plan.extended = std::span<const Attempt>();
    return plan;
}

const SymbologyRow* rowOf(SymbologyMode mode) {
    return symbologyForMode(standardSymbologies(), mode);
}

std::string textOf(const Recognition& recognition) {
    const DecodedSymbol* symbol = recognition.result();
    return symbol == nullptr ? std::string() : std::string(symbol->bytes.begin(), symbol->bytes.end());
}

// A light ground with a gentle slope of light and some noise, seeded.
cv::Mat ground(cv::Size size, unsigned seed) {
    cv::Mat picture(size, CV_8UC3);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const int level = 170 + 50 * x / size.width + noise(random);
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b::all(static_cast<std::uint8_t>(level));
        }
    }
    return picture;
}

cv::Mat oriented(const cv::Mat& picture, int quarterTurns, bool mirrored) {
    cv::Mat out = picture.clone();
    if (mirrored) {
        cv::flip(out, out, 1);
    }
    static const int kTurns[] = {-1, cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180, cv::ROTATE_90_COUNTERCLOCKWISE};
    if (quarterTurns > 0) {
        cv::rotate(out, out, kTurns[quarterTurns]);
    }
    return out;
}

struct Symbol {
    SymbologyMode mode;
    const char* file;
};

const Symbol kSymbols[] = {
    {SymbologyMode::Aztec, "aztec/compact-L02-a-clean.png"},
    {SymbologyMode::Aztec, "aztec/full-L04-a-clean.png"},
    {SymbologyMode::DataMatrix, "datamatrix/dm-24x24-b-clean.png"},
    {SymbologyMode::DataMatrix, "datamatrix/dm-12x26-b-clean.png"},
    {SymbologyMode::Pdf417, "pdf417/c03-r17-e2-text-c8-clean.png"},
};

bool haveCorpus() {
    return std::filesystem::exists(kCorpus + "/manifest.tsv");
}

TEST(CandidateStage, ReadsASymbolAnywhereInALargerPictureInEveryTurnAndMirror) {
    if (!haveCorpus()) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    const std::map<std::string, std::string> contents = corpusContents();
    std::mt19937 random(24);
    for (const Symbol& symbol : kSymbols) {
        const cv::Mat upright = loadColourImage((kCorpus + "/" + symbol.file).c_str());
        ASSERT_FALSE(upright.empty()) << symbol.file;
        for (int orientation = 0; orientation < 8; ++orientation) {
            const cv::Mat pasted = oriented(upright, orientation % 4, orientation >= 4);
            cv::Mat picture = ground({1280, 960}, random());
            std::uniform_int_distribution<int> x(0, picture.cols - pasted.cols);
            std::uniform_int_distribution<int> y(0, picture.rows - pasted.rows);
            const cv::Rect at(x(random), y(random), pasted.cols, pasted.rows);
            pasted.copyTo(picture(at));
            const Recognition read = recognize(picture, rowOf(symbol.mode), candidatesOnly());
            ASSERT_EQ(textOf(read), contents.at(symbol.file))
                << symbol.file << " orientation " << orientation;
            // The corners come back in the whole picture's terms (y up from the bottom row).
            for (const PointI& corner : read.result()->corners) {
                EXPECT_GE(corner.x, at.x - 2) << symbol.file << " orientation " << orientation;
                EXPECT_LE(corner.x, at.x + at.width + 2) << symbol.file << " orientation " << orientation;
                const int fromTop = picture.rows - 1 - corner.y;
                EXPECT_GE(fromTop, at.y - 2) << symbol.file << " orientation " << orientation;
                EXPECT_LE(fromTop, at.y + at.height + 2) << symbol.file << " orientation " << orientation;
            }
        }
    }
}

TEST(CandidateStage, ReadsADataMatrixBesideALargerSymbolOfAnotherKind) {
    if (!haveCorpus()) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    const std::map<std::string, std::string> contents = corpusContents();
    const cv::Mat matrix = loadColourImage((kCorpus + "/datamatrix/dm-16x16-a-clean.png").c_str());
    for (const char* larger : {"pdf417/c03-r71-e2-text-x3-clean.png", "aztec/full-L09-a-clean.png"}) {
        const cv::Mat other = loadColourImage((kCorpus + "/" + larger).c_str());
        ASSERT_FALSE(other.empty() || matrix.empty()) << larger;
        ASSERT_GT(other.total(), 2 * matrix.total()) << larger;
        for (int gap : {0, 300}) {
            cv::Mat picture =
                ground({other.cols + gap + matrix.cols + 40, std::max(other.rows, matrix.rows) + 40}, 7);
            other.copyTo(picture(cv::Rect(20, 20, other.cols, other.rows)));
            matrix.copyTo(picture(cv::Rect(20 + other.cols + gap, 20, matrix.cols, matrix.rows)));
            AttemptPlan plan;
            plan.extendedOn = true;
            EXPECT_EQ(textOf(recognize(picture, rowOf(SymbologyMode::DataMatrix), plan)),
                      contents.at("datamatrix/dm-16x16-a-clean.png"))
                << larger << " gap " << gap;
        }
    }
}

TEST(CandidateStage, DetectorsListEverySymbolNotOnlyTheLargest) {
    if (!haveCorpus()) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    const struct {
        SymbologyMode mode;
        const char* small;
        const char* large;
    } pairs[] = {
        {SymbologyMode::Aztec, "aztec/compact-L02-a-clean.png", "aztec/full-L09-a-clean.png"},
        {SymbologyMode::DataMatrix, "datamatrix/dm-16x16-a-clean.png", "datamatrix/dm-44x44-a-clean.png"},
    };
    for (const auto& pair : pairs) {
        cv::Mat small;
        cv::Mat large;
        convertToGrey(loadColourImage((kCorpus + "/" + pair.small).c_str()), small);
        convertToGrey(loadColourImage((kCorpus + "/" + pair.large).c_str()), large);
        ASSERT_FALSE(small.empty() || large.empty()) << pair.small;
        cv::Mat picture(std::max(small.rows, large.rows) + 100, small.cols + large.cols + 200, CV_8UC1,
                        cv::Scalar(230));
        const cv::Rect smallAt(50, 50, small.cols, small.rows);
        const cv::Rect largeAt(150 + small.cols, 50, large.cols, large.rows);
        small.copyTo(picture(smallAt));
        large.copyTo(picture(largeAt));
        const std::vector<Candidate> found = findCandidates(pair.mode, picture);
        for (const cv::Rect& at : {smallAt, largeAt}) {
            const bool seen = std::any_of(found.begin(), found.end(), [&](const Candidate& candidate) {
                return at.contains(
                    cv::Point(static_cast<int>(candidate.centre.x), static_cast<int>(candidate.centre.y)));
            });
            EXPECT_TRUE(seen) << pair.small << " / " << pair.large << " at " << at.x;
        }
    }
}

TEST(CandidateStage, DegeneratePicturesGiveNoCandidate) {
    const cv::Size sizes[] = {{1, 1}, {1, 500}, {500, 1}, {3, 2}, {40, 40}};
    for (const cv::Size size : sizes) {
        for (int level : {0, 255}) {
            const cv::Mat grey(size, CV_8UC1, cv::Scalar(level));
            for (SymbologyMode mode :
                 {SymbologyMode::Aztec, SymbologyMode::DataMatrix, SymbologyMode::Pdf417}) {
                EXPECT_TRUE(findCandidates(mode, grey).empty()) << size << " level " << level;
                EXPECT_EQ(textOf(recognize(grey, rowOf(mode), candidatesOnly())), "")
                    << size << " level " << level;
            }
        }
    }
}

TEST(CandidateStage, PicturesWithoutASymbolGiveNothing) {
    const std::filesystem::path folder = "../shared/frames";
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no frames at " << folder;
    }
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const cv::Mat frame = loadColourImage(entry.path().string().c_str());
        ASSERT_FALSE(frame.empty()) << entry.path();
        ++frames;
        for (SymbologyMode mode : {SymbologyMode::Aztec, SymbologyMode::DataMatrix, SymbologyMode::Pdf417}) {
            for (int orientation : {0, 1, 6}) {
                const cv::Mat seen = oriented(frame, orientation % 4, orientation >= 4);
                EXPECT_EQ(textOf(recognize(seen, rowOf(mode), candidatesOnly())), "")
                    << entry.path() << " orientation " << orientation;
            }
        }
    }
    EXPECT_GT(frames, 0);
}

TEST(CandidateStage, OnALargePictureComesBeforeTheFirstCostlyWholePictureAttempt) {
    if (!haveCorpus()) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    const std::string file = "datamatrix/dm-24x24-b-clean.png";
    const cv::Mat symbol = loadColourImage((kCorpus + "/" + file).c_str());
    ASSERT_FALSE(symbol.empty());
    // A list that reads nothing (at a threshold of 255 every pixel is dark): the picture as it is,
    // then doubled. Doubled, a side of 1000 stays within the bound, 1500 goes beyond it.
    Attempt plain;
    plain.threshold = 255.0;
    Attempt doubled = plain;
    doubled.scale = 2;
    const Attempt list[] = {plain, doubled};
    AttemptPlan plan;
    plan.classic = {};
    plan.extendedOn = true;
    plan.extended = std::span<const Attempt>(list);
    struct Case {
        int side;
        bool withSymbol;
        std::vector<int> wholeScales;  // the whole-picture attempts in order, until the read
        bool read;
    };
    for (const Case& c :
         {Case{1000, true, {1, 2}, true}, Case{1500, true, {1}, true}, Case{1500, false, {1, 2}, false}}) {
        cv::Mat picture = ground({c.side, c.side}, 7);
        if (c.withSymbol) {
            symbol.copyTo(picture(cv::Rect(c.side / 3, c.side / 2, symbol.cols, symbol.rows)));
        }
        std::vector<int> wholeScales;
        int windowsAfterWhole = 0;
        const Recognition read = recognize(
            picture, [] { return rowOf(SymbologyMode::DataMatrix); }, plan,
            [&](const AttemptRecord& r) {
                if (r.attempt.windowWidth == 0) {
                    wholeScales.push_back(r.attempt.scale);
                    windowsAfterWhole = 0;
                } else {
                    ++windowsAfterWhole;
                }
            });
        SCOPED_TRACE(::testing::Message() << c.side << (c.withSymbol ? " with symbol" : ""));
        EXPECT_EQ(wholeScales, c.wholeScales);
        EXPECT_EQ(textOf(read), c.read ? corpusContents().at(file) : "");
        // A read comes from a window, after the last whole-picture attempt.
        EXPECT_EQ(windowsAfterWhole > 0, c.read);
    }
}

}  // namespace
}  // namespace plexore::testing
