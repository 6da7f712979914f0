// Symbols drawn alone, without a quiet zone, a module to one or two pixels (made by Debian's zint when
// it is installed; skipped otherwise): the extended recognition reads each in every quarter turn with
// its exact text and corners at the picture's corners; the classic recognition adds nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"
#include "reader/symbology.h"
#include "support/test_images.h"

namespace plexore::testing {
namespace {

// Draws each row of a table of symbols with the zint command line, loads the picture and
// recognizes it in four orientations, first with the extended attempts on and then with them off.
// The row supplies the registry entry to read with, the drawing options and the text to compare
// against. Corners are compared as an unordered set, so one check serves all orientations. A
// second test needs no zint: it feeds generated patterns to the same recognition and expects no
// text.
bool haveZint() {
    return std::system("command -v zint >/dev/null 2>&1") == 0;
}

// The arguments go into a shell command unquoted, so they split into separate options, while the
// data is put between single quotes and must not contain one itself.
struct TinySymbol {
    const char* label;
    SymbologyMode mode;
    std::string zintArguments;  // without the data
    std::string data;
    std::string text;  // expected
};

// Repeats a 23-character phrase until it is long enough, then cuts it. The cut may leave a space
// at the end: words(12) is "TINY SYMBOL " and that last space must survive drawing and reading
// too.
std::string words(std::size_t length) {
    std::string text;
    while (text.size() < length) {
        text += "TINY SYMBOL 0123456789 ";
    }
    return text.substr(0, length);
}

std::vector<TinySymbol> tinySymbols() {
    return {
        {"Aztec compact 1 layer", SymbologyMode::Aztec, "-b AZTEC --vers=1", words(12), words(12)},
        {"Aztec compact 4 layers", SymbologyMode::Aztec, "-b AZTEC --vers=4", words(80), words(80)},
        {"Aztec full range 3 layers", SymbologyMode::Aztec, "-b AZTEC --vers=7", words(40), words(40)},
        {"Aztec full range 14 layers", SymbologyMode::Aztec, "-b AZTEC --vers=18", words(300), words(300)},
        {"Aztec rune", SymbologyMode::Aztec, "-b AZRUNE", "137", "137"},
        {"Data Matrix 10x10", SymbologyMode::DataMatrix, "-b DATAMATRIX --square", "PLE", "PLE"},
        {"Data Matrix 24x24", SymbologyMode::DataMatrix, "-b DATAMATRIX --square", words(40), words(40)},
        {"Data Matrix 8x18", SymbologyMode::DataMatrix, "-b DATAMATRIX --vers=25", "PLEX", "PLEX"},
        {"Data Matrix 8x48 (DMRE)", SymbologyMode::DataMatrix, "-b DATAMATRIX --dmre --vers=31", "PLEXORE",
         "PLEXORE"},
        {"Data Matrix 26x64 (DMRE)", SymbologyMode::DataMatrix, "-b DATAMATRIX --dmre --vers=48", words(60),
         words(60)},
        {"PDF417 3 columns", SymbologyMode::Pdf417, "-b PDF417 --cols=3", words(50), words(50)},
        {"compact PDF417 3 columns", SymbologyMode::Pdf417, "-b PDF417COMP --cols=3", words(50), words(50)},
    };
}

// The symbol at `modulePixels` pixels per module without any quiet zone; empty when zint fails.
cv::Mat drawWithZint(const TinySymbol& symbol, int modulePixels, const TempFolder& folder) {
    // Each call overwrites the same file, so the picture is loaded before the next symbol is
    // drawn. One pixel per module asks zint for scale 0.5, two pixels for scale 1.
    const std::string file = folder.file("symbol.png");
    // zint's scale 1 draws a module two pixels wide.
    const std::string command = "zint " + symbol.zintArguments +
                                " --whitesp=0 --vwhitesp=0 --scale=" + std::to_string(modulePixels / 2.0) +
                                " -d '" + symbol.data + "' -o " + file + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return loadColourImage(file.c_str());
}

// Takes 0 to 3 clockwise quarter turns; a larger count would index past the flags. Three turns
// clockwise are done as one counterclockwise.
cv::Mat turned(const cv::Mat& picture, int quarterTurns) {
    static const cv::RotateFlags flags[] = {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180,
                                            cv::ROTATE_90_COUNTERCLOCKWISE};
    if (quarterTurns == 0) {
        // The returned header shares its pixels with the argument, so writing to one would change
        // the other.
        return picture;
    }
    cv::Mat result;
    cv::rotate(picture, result, flags[quarterTurns - 1]);
    return result;
}

// Copies the bytes as they are, without any character conversion. No result gives an empty string,
// which differs from every expected text in the table.
std::string textOf(const Recognition& recognition) {
    const DecodedSymbol* symbol = recognition.result();
    return symbol != nullptr ? std::string(symbol->bytes.begin(), symbol->bytes.end()) : std::string();
}

// Each corner (x right, y up) lies near a different corner of the picture.
void expectCornersAtThePictureCorners(const DecodedSymbol& symbol, cv::Size size, int modulePixels) {
    // 3 pixels at one pixel per module, 5 at two.
    const int tolerance = 2 * modulePixels + 1;
    // The four points are the same set whether y counts up or down, so the corners need no
    // flipping.
    const PointI pictureCorners[] = {
        {0, 0}, {size.width - 1, 0}, {0, size.height - 1}, {size.width - 1, size.height - 1}};
    // A picture corner can be claimed once only, so two symbol corners reported at the same place
    // leave one unmatched and fail.
    bool used[4] = {false, false, false, false};
    for (const PointI& corner : symbol.corners) {
        bool matched = false;
        for (int i = 0; i < 4 && !matched; ++i) {
            // The first free corner in range is taken, which is unambiguous while the ranges do
            // not overlap: on a side of 8 pixels with tolerance 3 they are 0 to 3 and 4 to 7.
            if (!used[i] && std::abs(corner.x - pictureCorners[i].x) <= tolerance &&
                std::abs(corner.y - pictureCorners[i].y) <= tolerance) {
                used[i] = matched = true;
            }
        }
        EXPECT_TRUE(matched) << "corner " << corner.x << "," << corner.y << " in " << size.width << "x"
                             << size.height;
    }
}

TEST(TinySymbols, ReadWithoutQuietZoneAtOneAndTwoPixelsPerModuleInEveryQuarterTurn) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    TempFolder folder;
    for (const TinySymbol& symbol : tinySymbols()) {
        const SymbologyRow* symbology = symbologyForMode(standardSymbologies(), symbol.mode);
        ASSERT_NE(symbology, nullptr);
        for (int modulePixels : {1, 2}) {
            // Drawn once per size; the four orientations are turned from this picture in memory.
            const cv::Mat upright = drawWithZint(symbol, modulePixels, folder);
            ASSERT_FALSE(upright.empty()) << symbol.label;
            for (int quarterTurns = 0; quarterTurns < 4; ++quarterTurns) {
                SCOPED_TRACE(std::string(symbol.label) + " at " + std::to_string(modulePixels) +
                             " px, turned " + std::to_string(quarterTurns));
                const cv::Mat picture = turned(upright, quarterTurns);
                AttemptPlan plan;
                plan.extendedOn = true;
                const Recognition extended = recognize(picture, symbology, plan);
                // Stops the test here, because the chosen attempt and the result are used below.
                ASSERT_TRUE(extended.found());
                EXPECT_EQ(textOf(extended), symbol.text);
                // The classic PDF417 reading reports no corners; every extended attempt does.
                if (extended.chosen >= static_cast<int>(classicAttempts().size())) {
                    // The size is that of the turned picture: an odd number of quarter turns swaps
                    // width and height of an oblong symbol.
                    expectCornersAtThePictureCorners(*extended.result(), picture.size(), modulePixels);
                }

                // Without the extended attempts only the classic ones run, and what they read is exact.
                plan.extendedOn = false;
                const Recognition classic = recognize(picture, symbology, plan);
                // The count must match whether or not a symbol was found.
                EXPECT_EQ(classic.attempts.size(), classicAttempts().size());
                if (classic.found()) {
                    EXPECT_EQ(textOf(classic), symbol.text);
                }
            }
        }
    }
}

// Small pictures whose edges change colour often open the no-quiet-zone attempts; without a symbol
// they read nothing.
TEST(TinySymbols, PicturesCutAtTheEdgeWithoutASymbolGiveNoText) {
    cv::Mat noise(120, 120, CV_8UC3);
    // The fixed seed gives the same noise on each run. The upper bound of the fill is exclusive,
    // so values run from 0 to 255.
    cv::RNG random(17);
    random.fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::Mat blocks;
    // Enlarges a 30 by 30 piece of the noise four times, so each of its pixels becomes a flat 4 by
    // 4 block with sharp edges.
    cv::resize(noise(cv::Rect(0, 0, 30, 30)), blocks, {120, 120}, 0, 0, cv::INTER_NEAREST);
    cv::Mat stripes(60, 150, CV_8UC3, cv::Scalar(255, 255, 255));
    // Two black columns, then two white. The last stripe starts at 148 and ends exactly at the
    // width of 150.
    for (int x = 0; x < stripes.cols; x += 4) {
        stripes.colRange(x, x + 2).setTo(cv::Scalar(0, 0, 0));
    }
    cv::Mat checks(90, 90, CV_8UC3, cv::Scalar(255, 255, 255));
    for (int y = 0; y < checks.rows; y += 2) {
        // Every second row of cells starts 2 pixels further right: y = 0 starts at x = 0, y = 2 at
        // x = 2, y = 4 at 0 again. With a side of 90 the last cells start at 88 or 86, so no
        // rectangle leaves the picture.
        for (int x = (y / 2) % 2 * 2; x < checks.cols; x += 4) {
            checks(cv::Rect(x, y, 2, 2)).setTo(cv::Scalar(0, 0, 0));
        }
    }
    for (const cv::Mat& picture : {noise, blocks, stripes, checks}) {
        for (const SymbologyMode mode :
             {SymbologyMode::Aztec, SymbologyMode::DataMatrix, SymbologyMode::Pdf417}) {
            SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + " " +
                         std::to_string(picture.cols) + "x" + std::to_string(picture.rows));
            AttemptPlan plan;
            plan.extendedOn = true;
            const Recognition recognition =
                recognize(picture, symbologyForMode(standardSymbologies(), mode), plan);
            EXPECT_FALSE(recognition.found()) << textOf(recognition);
            // Looks for the gate among the recorded attempts, so that finding no text cannot pass
            // merely because those attempts were never opened.
            const bool noQuietZoneRan = std::any_of(
                recognition.attempts.begin(), recognition.attempts.end(),
                [](const AttemptRecord& record) { return record.attempt.gate == Gate::NoQuietZone; });
            EXPECT_EQ(noQuietZoneRan,
                      mode != SymbologyMode::Pdf417);  // PDF417 reads tiny symbols without them
        }
    }
}

}  // namespace
}  // namespace plexore::testing
