// The candidate stage of the extended recognition: what is read upright is read wherever it sits
// in a larger picture, however it is turned or mirrored, and beside a larger symbol of another
// kind; pictures without a symbol give nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The picture turned by `degrees` about its centre on a canvas large enough for it, the corners
// filled with its light ground.
cv::Mat turnedBy(const cv::Mat& picture, double degrees) {
    const int side = static_cast<int>(std::ceil(std::hypot(picture.cols, picture.rows))) + 4;
    cv::Mat matrix = cv::getRotationMatrix2D({picture.cols / 2.0F, picture.rows / 2.0F}, degrees, 1.0);
    matrix.at<double>(0, 2) += (side - picture.cols) / 2.0;
    matrix.at<double>(1, 2) += (side - picture.rows) / 2.0;
    cv::Mat turned;
    cv::warpAffine(picture, turned, matrix, {side, side}, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar::all(255));
    return turned;
}

// Dark blots and strokes of print over the picture, seeded, outside `keep`.
void addClutter(cv::Mat& picture, const cv::Rect& keep, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(0, picture.cols - 1);
    std::uniform_int_distribution<int> y(0, picture.rows - 1);
    std::uniform_int_distribution<int> size(6, 60);
    for (int k = 0; k < 160; ++k) {
        const cv::Rect blot(x(random), y(random), size(random), size(random) / 3 + 2);
        if ((blot & keep).area() == 0) {
            cv::rectangle(picture, blot, cv::Scalar::all(40 + k % 50), cv::FILLED);
        }
    }
}

// A Data Matrix at any angle in a picture full of dark print (some of it a few modules from the
// symbol) is found as a candidate and read in a window that leaves the print out.
TEST(CandidateStage, ReadsATurnedDataMatrixAmongPrint) {
    if (!haveCorpus()) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    const std::map<std::string, std::string> contents = corpusContents();
    std::mt19937 random(31);
    std::uniform_real_distribution<double> angle(0.0, 360.0);
    for (const char* file : {"datamatrix/dm-16x16-a-clean.png", "datamatrix/dm-24x24-b-clean.png",
                             "datamatrix/dm-12x26-b-clean.png"}) {
        const cv::Mat upright = loadColourImage((kCorpus + "/" + file).c_str());
        ASSERT_FALSE(upright.empty()) << file;
        for (int k = 0; k < 6; ++k) {
            const double degrees = angle(random);
            const cv::Mat turned = turnedBy(upright, degrees);
            cv::Mat picture = ground({1280, 960}, random());
            const cv::Rect at(static_cast<int>(random() % (picture.cols - turned.cols)),
                              static_cast<int>(random() % (picture.rows - turned.rows)), turned.cols,
                              turned.rows);
            turned.copyTo(picture(at));
            // The print comes within a few modules of the symbol's corners.
            const int inset = turned.cols / 6;
            addClutter(picture, {at.x + inset, at.y + inset, at.width - 2 * inset, at.height - 2 * inset},
                       random());
            const Recognition read = recognize(picture, rowOf(SymbologyMode::DataMatrix), candidatesOnly());
            EXPECT_EQ(textOf(read), contents.at(file)) << file << " turned " << degrees;
        }
    }
}

// Blur of nearly half a module joins a light module between two dark ones into one grey run, which
// no threshold separates; the sharpened attempt of a Data Matrix candidate reads it.
TEST(CandidateStage, ReadsABlurredDataMatrix) {
    if (!haveCorpus()) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    const std::map<std::string, std::string> contents = corpusContents();
    const std::map<std::string, double> modules = {{"datamatrix/dm-16x16-a-clean.png", 6.0},
                                                   {"datamatrix/dm-24x24-b-clean.png", 6.0},
                                                   {"datamatrix/dm-12x26-b-clean.png", 6.0}};
    std::mt19937 random(43);
    std::uniform_real_distribution<double> share(0.35, 0.45);
    for (const auto& [file, module] : modules) {
        const cv::Mat upright = loadColourImage((kCorpus + "/" + file).c_str());
        ASSERT_FALSE(upright.empty()) << file;
        for (int k = 0; k < 3; ++k) {
            cv::Mat picture = ground({900, 700}, random());
            const cv::Rect at(static_cast<int>(random() % (picture.cols - upright.cols)),
                              static_cast<int>(random() % (picture.rows - upright.rows)), upright.cols,
                              upright.rows);
            upright.copyTo(picture(at));
            const double sigma = share(random) * module;
            cv::GaussianBlur(picture, picture, {0, 0}, sigma);
            const Recognition read = recognize(picture, rowOf(SymbologyMode::DataMatrix), candidatesOnly());
            EXPECT_EQ(textOf(read), contents.at(file)) << file << " blurred by " << sigma;
        }
    }
}

// Symbols printed in low contrast with a quiet zone of two modules, on paper whiter than their light
// modules: next to the white a local threshold turns the quiet zone dark around the symbol, and the
// window's histogram splits the two lights. The symbol's own grey levels choose the threshold that
// reads them.
TEST(CandidateStage, ReadsALowContrastDataMatrixOnWhiterPaper) {
    if (!haveCorpus()) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    const std::map<std::string, std::string> contents = corpusContents();
    std::mt19937 random(57);
    for (const char* file : {"datamatrix/dm-88x88-b-lowc80.png", "datamatrix/dm-44x44-b-lowc128.png",
                             "datamatrix/dm-80x80-b-lowc128.png"}) {
        const cv::Mat label = loadColourImage((kCorpus + "/" + file).c_str());
        ASSERT_FALSE(label.empty()) << file;
        for (int k = 0; k < 3; ++k) {
            cv::Mat picture(label.rows + 400, label.cols + 400, CV_8UC3, cv::Scalar::all(235 + k * 10));
            const cv::Rect at(static_cast<int>(50 + random() % 300), static_cast<int>(50 + random() % 300),
                              label.cols, label.rows);
            label.copyTo(picture(at));
            const Recognition read = recognize(picture, rowOf(SymbologyMode::DataMatrix), candidatesOnly());
            EXPECT_EQ(textOf(read), contents.at(file)) << file << " paper " << 235 + k * 10;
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

// A PDF417 at a quarter turn or an angle, light on dark or dark on light, under light falling off
// across the picture: read by its candidate, with its corners within a module of where the symbol
// lies. Cases are made from a seed: angle (either way), mirror, polarity, place.
TEST(CandidateStage, ReadsAPdf417AtAnyTurnAndPolarityWithItsCorners) {
    if (!haveCorpus()) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    const std::string file = "pdf417/c03-r17-e2-text-c8-clean.png";
    const std::string text = corpusContents().at(file);
    cv::Mat symbol;
    convertToGrey(loadColourImage((kCorpus + "/" + file).c_str()), symbol);
    ASSERT_FALSE(symbol.empty());
    // The symbol without its quiet zone of three modules of three pixels.
    constexpr double kModule = 3.0;
    constexpr double kQuiet = 9.0;
    const std::vector<cv::Point2d> outline{{kQuiet, kQuiet},
                                           {symbol.cols - kQuiet, kQuiet},
                                           {symbol.cols - kQuiet, symbol.rows - kQuiet},
                                           {kQuiet, symbol.rows - kQuiet}};
    std::mt19937 random(417);
    std::uniform_real_distribution<double> angles(15.0, 75.0);
    constexpr int kSide = 900;
    // First every quarter turn, plain and mirrored, then seeded angles either way.
    for (int k = 0; k < 20; ++k) {
        const double angle = k < 8 ? 90.0 * (k % 4) : (k % 4 < 2 ? 1.0 : -1.0) * angles(random);
        const bool mirrored = k < 8 ? k >= 4 : k % 2 == 1;
        const bool inverted = k % 3 == 0;
        std::uniform_real_distribution<double> shift(-150.0, 150.0);
        cv::Mat drawn = mirrored ? oriented(symbol, 0, true) : symbol;
        cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(drawn.cols / 2.0F, drawn.rows / 2.0F), angle, 1.0);
        turn.at<double>(0, 2) += kSide / 2.0 - drawn.cols / 2.0 + shift(random);
        turn.at<double>(1, 2) += kSide / 2.0 - drawn.rows / 2.0 + shift(random);
        cv::Mat placed;
        cv::warpAffine(drawn, placed, turn, {kSide, kSide}, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                       cv::Scalar(255));
        cv::Mat picture(placed.size(), CV_8UC1);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const double ink = placed.at<std::uint8_t>(y, x) / 255.0;
                const double light = 90.0 + 150.0 * x / kSide;  // falling off to the left
                picture.at<std::uint8_t>(y, x) =
                    cv::saturate_cast<std::uint8_t>(light * (0.35 + 0.65 * (inverted ? 1.0 - ink : ink)));
            }
        }
        const std::string name =
            "angle " + std::to_string(angle) + (mirrored ? " mirrored" : "") + (inverted ? " inverted" : "");
        const Recognition read = recognize(picture, rowOf(SymbologyMode::Pdf417), candidatesOnly());
        ASSERT_EQ(textOf(read), text) << name;
        std::vector<cv::Point2d> truth;
        for (const cv::Point2d& corner : outline) {
            const double x = mirrored ? drawn.cols - corner.x : corner.x;
            truth.emplace_back(
                turn.at<double>(0, 0) * x + turn.at<double>(0, 1) * corner.y + turn.at<double>(0, 2),
                turn.at<double>(1, 0) * x + turn.at<double>(1, 1) * corner.y + turn.at<double>(1, 2));
        }
        for (const PointI& corner : read.result()->corners) {
            const cv::Point2d found(corner.x, picture.rows - 1 - corner.y);
            double nearest = 1e9;
            for (const cv::Point2d& trueCorner : truth) {
                nearest = std::min(nearest, cv::norm(found - trueCorner));
            }
            EXPECT_LE(nearest, kModule + 1.0) << name << " corner " << found;
        }
    }
}

// Two PDF417 symbols on the same lines, beside or above one another with their patterns in line:
// one band across both reads neither, so each is parted from the other and one of them is read, at
// every quarter turn. Gaps are seeded.
TEST(CandidateStage, ReadsOneOfTwoPdf417OnTheSameLines) {
    if (!haveCorpus()) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    const std::map<std::string, std::string> contents = corpusContents();
    const std::string files[] = {"pdf417/c03-r17-e2-text-c8-clean.png",
                                 "pdf417/c04-r14-e2-numeric-b27-clean.png"};
    cv::Mat first;
    cv::Mat second;
    convertToGrey(loadColourImage((kCorpus + "/" + files[0]).c_str()), first);
    convertToGrey(loadColourImage((kCorpus + "/" + files[1]).c_str()), second);
    ASSERT_FALSE(first.empty() || second.empty());
    std::mt19937 random(2417);
    std::uniform_int_distribution<int> gaps(0, 30);  // pixels beyond the pictures' quiet zones
    for (const bool beside : {true, false}) {
        const int gap = gaps(random);
        const cv::Size size =
            beside ? cv::Size(first.cols + gap + second.cols, std::max(first.rows, second.rows))
                   : cv::Size(std::max(first.cols, second.cols), first.rows + gap + second.rows);
        cv::Mat pair(size, CV_8UC1, cv::Scalar(255));
        first.copyTo(pair(cv::Rect(0, 0, first.cols, first.rows)));
        second.copyTo(pair(beside ? cv::Rect(first.cols + gap, 0, second.cols, second.rows)
                                  : cv::Rect(0, first.rows + gap, second.cols, second.rows)));
        for (int turns = 0; turns < 4; ++turns) {
            const cv::Mat picture = oriented(pair, turns, false);
            const std::string read =
                textOf(recognize(picture, rowOf(SymbologyMode::Pdf417), candidatesOnly()));
            EXPECT_TRUE(read == contents.at(files[0]) || read == contents.at(files[1]))
                << (beside ? "beside" : "above") << ", gap " << gap << ", turns " << turns << ": '" << read
                << "'";
        }
    }
}

// A PDF417 of few rows and 1.5-pixel modules in a large picture: crossed by enough scan lines
// whatever the picture's size, and read in a window that ends at its own patterns (upscaled as its
// modules ask, which a window as wide as the picture would not allow). Places are seeded.
TEST(CandidateStage, ReadsASmallPdf417InALargePicture) {
    if (!haveCorpus()) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    const std::string file = "pdf417/c05-r07-e3-numeric-f15-clean.png";
    const cv::Mat drawn = loadColourImage((kCorpus + "/" + file).c_str());
    ASSERT_FALSE(drawn.empty());
    cv::Mat small;
    cv::resize(drawn, small, cv::Size(), 0.5, 0.5, cv::INTER_AREA);  // modules of 1.5 pixels
    std::mt19937 random(1500);
    for (const cv::Size size : {cv::Size(1920, 1080), cv::Size(4000, 3000)}) {
        cv::Mat picture = ground(size, random());
        std::uniform_int_distribution<int> x(0, size.width - small.cols);
        std::uniform_int_distribution<int> y(0, size.height - small.rows);
        small.copyTo(picture(cv::Rect(x(random), y(random), small.cols, small.rows)));
        EXPECT_EQ(textOf(recognize(picture, rowOf(SymbologyMode::Pdf417), candidatesOnly())),
                  corpusContents().at(file))
            << size;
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

bool sameCandidates(const std::vector<Candidate>& a, const std::vector<Candidate>& b) {
    const auto same = [](const Candidate& x, const Candidate& y) {
        return x.centre.x == y.centre.x && x.centre.y == y.centre.y && x.moduleSize == y.moduleSize &&
               x.halfWidth == y.halfWidth && x.halfHeight == y.halfHeight &&
               x.quarterTurns == y.quarterTurns && x.mirrored == y.mirrored &&
               x.orientationKnown == y.orientationKnown && x.widestElement == y.widestElement &&
               x.angle == y.angle && x.inverted == y.inverted && x.largestModule == y.largestModule &&
               x.bounded == y.bounded && x.outlined == y.outlined && x.sharpenedToo == y.sharpenedToo &&
               x.score == y.score;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

// The detectors of the three symbologies scanning one pyramid share its rows' runs: each finds what
// it finds alone, whichever asks first (symbols in turned scenes, and frames full of clutter).
TEST(CandidateStage, SharedRowRunsGiveEachDetectorItsOwnCandidates) {
    if (!haveCorpus()) {
        GTEST_SKIP() << "no corpus at " << kCorpus;
    }
    std::vector<cv::Mat> pictures;
    for (std::size_t s = 0; s < std::size(kSymbols); ++s) {
        const cv::Mat symbol = loadColourImage((kCorpus + "/" + kSymbols[s].file).c_str());
        ASSERT_FALSE(symbol.empty()) << kSymbols[s].file;
        cv::Mat scene =
            ground(cv::Size(symbol.cols * 2 + 40, symbol.rows * 2 + 30), static_cast<unsigned>(s));
        symbol.copyTo(scene(cv::Rect(static_cast<int>(17 + 3 * s), 11, symbol.cols, symbol.rows)));
        pictures.push_back(oriented(scene, static_cast<int>(s % 4), s % 2 == 1));
    }
    const std::filesystem::path frames = "../shared/frames";
    for (const char* name : {"nosymbol-01.png", "nosymbol-06.png", "nosymbol-15.png"}) {
        const cv::Mat frame = loadColourImage((frames / name).string().c_str());
        if (!frame.empty()) {
            pictures.push_back(frame);
        }
    }
    const std::vector<std::vector<SymbologyMode>> orders{
        {SymbologyMode::Aztec, SymbologyMode::Pdf417, SymbologyMode::DataMatrix},
        {SymbologyMode::DataMatrix, SymbologyMode::Aztec, SymbologyMode::Pdf417},
    };
    int found = 0;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        cv::Mat grey;
        convertToGrey(pictures[p], grey);
        for (const std::vector<SymbologyMode>& order : orders) {
            const std::vector<DetectionLevel> pyramid = detectionPyramid(grey, true);
            for (const SymbologyMode mode : order) {
                const std::vector<Candidate> alone = findCandidates(mode, grey);
                found += alone.empty() ? 0 : 1;
                EXPECT_TRUE(sameCandidates(findCandidates(mode, pyramid), alone))
                    << "picture " << p << " mode " << static_cast<int>(mode);
            }
        }
    }
    EXPECT_GT(found, 5);  // the comparison saw candidates, not only empty lists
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
