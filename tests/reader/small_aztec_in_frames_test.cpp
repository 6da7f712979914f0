// Aztec symbols drawn alone at one to two pixels per module (by Debian's zint, skipped without it),
// pasted without a quiet zone at seeded random places of camera frames without a symbol (from
// ../shared/frames, skipped without them) scaled to 1920x1080 or 4000x3000: each is read with its
// own text. The bullseye of so small a symbol is a pixel or two across, so its centre row may lie
// between the rows the candidate detector scans.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "reader/candidate_attempts.h"
#include "reader/recognition.h"
#include "reader/symbology.h"
#include "support/test_images.h"

namespace plexore::testing {
namespace {

bool haveZint() {
    return std::system("command -v zint >/dev/null 2>&1") == 0;
}

std::vector<std::filesystem::path> framePictures() {
    std::vector<std::filesystem::path> frames;
    const std::filesystem::path folder = "../shared/frames";
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("nosymbol-")) {
                frames.push_back(entry.path());
            }
        }
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

// zint's size (1-4 compact, 5-8 full range of 1-4 layers) and the longest text of capital letters
// and spaces it holds here.
struct ZintSize {
    int version;
    int longestText;
};
constexpr ZintSize kSizes[] = {{1, 12}, {2, 30}, {3, 50}, {4, 60}, {5, 12}, {6, 34}, {7, 60}, {8, 60}};
// Pixels per module: zint draws whole pixels (its scale 1 is two), 1.5 is its three halved with
// the grey edges of an area average, as a camera sees it.
constexpr double kModulePixels[] = {1.0, 1.5, 2.0};

std::string randomText(int longest, std::mt19937& random) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
    std::uniform_int_distribution<int> length(1, longest);
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : text) {
        c = letters[letter(random)];
    }
    // A letter at both ends: the shell keeps the spaces inside the quotes, zint keeps them all.
    text.front() = 'P';
    text.back() = 'X';
    return text;
}

cv::Mat drawWithZint(int version, double modulePixels, const std::string& text, const TempFolder& folder) {
    const std::string file = folder.file("symbol.png");
    const bool halved = modulePixels != std::floor(modulePixels);
    const double scale = (halved ? 2.0 * modulePixels : modulePixels) / 2.0;
    const std::string command = "zint -b AZTEC --vers=" + std::to_string(version) +
                                " --scale=" + std::to_string(scale) + " -d '" + text + "' -o " + file +
                                " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    cv::Mat drawn = loadColourImage(file.c_str());
    if (halved && !drawn.empty()) {
        cv::resize(drawn, drawn, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    }
    return drawn;
}

TEST(SmallAztecInFrames, FoundAndReadAtOneToTwoPixelsPerModuleAnywhereInLargeFrames) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    const std::vector<std::filesystem::path> frames = framePictures();
    if (frames.empty()) {
        GTEST_SKIP() << "no frames at ../shared/frames";
    }
    const SymbologyRow* aztec = symbologyForMode(standardSymbologies(), SymbologyMode::Aztec);
    ASSERT_NE(aztec, nullptr);
    TempFolder folder;
    std::mt19937 random(24);
    constexpr int kPictures = 24;
    int read = 0;
    for (int n = 0; n < kPictures; ++n) {
        const ZintSize size = kSizes[n % std::size(kSizes)];
        const double module = kModulePixels[(n / std::size(kSizes)) % std::size(kModulePixels)];
        const std::string text = randomText(size.longestText, random);
        const cv::Mat symbol = drawWithZint(size.version, module, text, folder);
        ASSERT_FALSE(symbol.empty()) << "zint size " << size.version << ": " << text;

        // Every fourth picture a 12-megapixel one.
        const cv::Size canvasSize = n % 4 == 3 ? cv::Size(4000, 3000) : cv::Size(1920, 1080);
        const cv::Mat frame = loadColourImage(frames[random() % frames.size()].string().c_str());
        ASSERT_FALSE(frame.empty());
        cv::Mat canvas;
        cv::resize(frame, canvas, canvasSize, 0, 0, cv::INTER_LINEAR);
        std::uniform_int_distribution<int> placeX(0, canvas.cols - symbol.cols);
        std::uniform_int_distribution<int> placeY(0, canvas.rows - symbol.rows);
        const cv::Rect place(placeX(random), placeY(random), symbol.cols, symbol.rows);
        symbol.copyTo(canvas(place));
        SCOPED_TRACE("zint size " + std::to_string(size.version) + " at " + std::to_string(module) +
                     " px per module at " + std::to_string(place.x) + "," + std::to_string(place.y) + " in " +
                     std::to_string(canvas.cols) + "x" + std::to_string(canvas.rows) + ": " + text);

        // The bullseye sits at the symbol's middle: the detector lists it at its size.
        cv::Mat grey;
        cv::cvtColor(canvas, grey, cv::COLOR_BGR2GRAY);
        const PointD middle{place.x + place.width / 2.0, place.y + place.height / 2.0};
        const std::vector<Candidate> candidates = findCandidates(SymbologyMode::Aztec, grey);
        EXPECT_TRUE(std::any_of(candidates.begin(), candidates.end(),
                                [&](const Candidate& candidate) {
                                    return std::hypot(candidate.centre.x - middle.x,
                                                      candidate.centre.y - middle.y) < 2.0 * module &&
                                           candidate.moduleSize > 0.6 * module &&
                                           candidate.moduleSize < 1.6 * module;
                                }))
            << candidates.size() << " candidates";

        AttemptPlan plan;
        plan.extendedOn = true;
        const Recognition recognition = recognize(canvas, aztec, plan);
        if (const DecodedSymbol* decoded = recognition.result()) {
            EXPECT_EQ(std::string(decoded->bytes.begin(), decoded->bytes.end()), text);
            ++read;
        }
    }
    // Symbols without a quiet zone on dark or busy ground: a few of them the decoder still loses.
    EXPECT_GE(read, kPictures - 3);
}

}  // namespace
}  // namespace plexore::testing
