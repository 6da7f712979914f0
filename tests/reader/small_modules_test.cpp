// PDF417 symbols of about a pixel per module (made by Debian's zint at test time, seeded; skipped
// without zint): drawn at 4 pixels per module and scaled to 1.0-1.5 pixels per module by nearest
// pixel (aliased: elements one pixel wider or narrower at random), by area (grey edges) and
// linearly, with and without a quiet zone. The recognition reads nearly all of them, upright and
// turned a quarter, and never a wrong text.

#include <gtest/gtest.h>

#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "reader/recognition.h"
#include "reader/symbology.h"
#include "support/test_images.h"

namespace plexore::testing {
namespace {

bool haveZint() {
    return std::system("command -v zint >/dev/null 2>&1") == 0;
}

struct SmallSymbol {
    std::string text;
    std::string arguments;
    double modulePixels = 1.0;
    int interpolation = cv::INTER_NEAREST;
    bool quietZone = false;
};

// Seeded symbols: 1-6 data columns, levels 2-5, a quarter of them compact.
std::vector<SmallSymbol> smallSymbols(unsigned seed, int count) {
    static const char* const kWords[] = {"ALPHA", "BRAVO", "0123", "charlie", "delta", "4567", "ECHO"};
    static const int kInterpolations[] = {cv::INTER_NEAREST, cv::INTER_AREA, cv::INTER_LINEAR};
    std::mt19937 random(seed);
    std::vector<SmallSymbol> symbols;
    for (int i = 0; i < count; ++i) {
        SmallSymbol s;
        const int words = 2 + static_cast<int>(random() % 7);
        for (int w = 0; w < words; ++w) {
            if (w > 0) {
                s.text.push_back(' ');
            }
            s.text.append(kWords[random() % 7]);
        }
        const bool compact = random() % 4 == 0;
        s.arguments = std::string("-b ") + (compact ? "PDF417COMP" : "PDF417") +
                      " --cols=" + std::to_string(1 + random() % 6) +
                      " --secure=" + std::to_string(2 + random() % 4);
        s.modulePixels = 1.0 + 0.5 * static_cast<double>(random() % 1000) / 1000.0;
        s.interpolation = kInterpolations[i % 3];
        s.quietZone = random() % 2 == 0;
        symbols.push_back(s);
    }
    return symbols;
}

// The symbol at 4 pixels per module (zint's scale 1 draws two), scaled down; empty when zint fails.
cv::Mat draw(const SmallSymbol& symbol, const TempFolder& folder) {
    const std::string file = folder.file("symbol.png");
    const std::string command =
        "zint " + symbol.arguments + " --scale=2 -d '" + symbol.text + "' -o " + file + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    cv::Mat picture = loadColourImage(file.c_str());
    if (picture.empty()) {
        return picture;
    }
    if (symbol.quietZone) {
        cv::copyMakeBorder(picture, picture, 8, 8, 8, 8, cv::BORDER_CONSTANT, cv::Scalar::all(255));
    }
    const double scale = symbol.modulePixels / 4.0;
    cv::Mat small;
    cv::resize(picture, small, cv::Size(), scale, scale, symbol.interpolation);
    return small;
}

std::string textOf(const Recognition& recognition) {
    const DecodedSymbol* symbol = recognition.result();
    return symbol != nullptr ? std::string(symbol->bytes.begin(), symbol->bytes.end()) : std::string();
}

TEST(SmallModules, Pdf417OfAboutAPixelPerModuleIsReadAndNeverMisread) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    TempFolder folder;
    const SymbologyRow* symbology = symbologyForMode(standardSymbologies(), SymbologyMode::Pdf417);
    ASSERT_NE(symbology, nullptr);
    int pictures = 0;
    int reads = 0;
    for (const SmallSymbol& symbol : smallSymbols(24, 36)) {
        const cv::Mat upright = draw(symbol, folder);
        ASSERT_FALSE(upright.empty()) << symbol.arguments;
        cv::Mat turnedPicture;
        cv::rotate(upright, turnedPicture, cv::ROTATE_90_CLOCKWISE);
        const cv::Mat& turned = turnedPicture;
        for (const cv::Mat* picture : {&upright, &turned}) {
            SCOPED_TRACE(symbol.arguments + " at " + std::to_string(symbol.modulePixels) + " px, scaling " +
                         std::to_string(symbol.interpolation) + (picture == &turned ? ", turned" : ""));
            AttemptPlan plan;
            plan.extendedOn = true;
            const Recognition recognition = recognize(*picture, symbology, plan);
            ++pictures;
            if (recognition.found()) {
                ++reads;
                EXPECT_EQ(textOf(recognition), symbol.text);
            }
        }
    }
    // Measured 66 of 72, and 56 with each line read by its element widths alone. The misses are
    // nearest-pixel pictures close to a pixel per module whose row indicators the widths misread
    // (the module grid is tried only once the indicators gave the symbol's size).
    EXPECT_GE(reads, 63) << "of " << pictures;
}

}  // namespace
}  // namespace plexore::testing
