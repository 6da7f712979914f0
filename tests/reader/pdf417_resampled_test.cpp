// PDF417 symbols read upright are read resampled: blurred, noisy symbols of many rows drawn by zint
// at 2 or 3 pixels per module, then enlarged two and four times (the rows grow tall in pixels, and
// more scan lines cross each row's blurred edge), seeded and made at test time; wide symbols turned
// by any angle (the codeword ends the column search sees wander by a pixel or more); symbols of few
// rows turned near half a quarter. Every text checked.

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "pdf417/zint_symbol.h"
#include "pictures/picture_file.h"
#include "reader/recognition.h"
#include "reader/symbology.h"

namespace plexore::testing {
namespace {

std::string randomText(std::mt19937& random, int length) {
    static const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 abcdef";
    std::string text;
    for (int i = 0; i < length; ++i) {
        text.push_back(kLetters[std::uniform_int_distribution<std::size_t>(0, kLetters.size() - 1)(random)]);
    }
    return text;
}

// The module rows drawn upright (row 0 at the top) with a quiet zone of 4 modules, rows 3 modules
// high, blurred by `blurModules` of a module (none at 0) and given noise of the seeded generator.
cv::Mat drawn(const std::vector<std::string>& rows, int module, double blurModules, std::mt19937& random) {
    std::size_t widest = 0;
    for (const std::string& row : rows) {
        widest = std::max(widest, row.size());
    }
    const int quiet = 4 * module;
    const int rowHeight = 3 * module;
    cv::Mat picture(static_cast<int>(rows.size()) * rowHeight + 2 * quiet,
                    static_cast<int>(widest) * module + 2 * quiet, CV_8UC1, cv::Scalar(255));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t x = 0; x < rows[r].size(); ++x) {
            if (rows[r][x] == '1') {
                picture(cv::Rect(quiet + static_cast<int>(x) * module,
                                 quiet + static_cast<int>(r) * rowHeight, module, rowHeight))
                    .setTo(0);
            }
        }
    }
    if (blurModules > 0.0) {
        cv::GaussianBlur(picture, picture, cv::Size(0, 0), blurModules * module);
    }
    cv::Mat noise(picture.size(), CV_16SC1);
    cv::RNG noiseSource(random());
    noiseSource.fill(noise, cv::RNG::NORMAL, 0, 12);
    cv::Mat sum;
    picture.convertTo(sum, CV_16SC1);
    sum += noise;
    sum.convertTo(picture, CV_8UC1);
    return picture;
}

TEST(Pdf417Resampled, BlurredTallSymbolsReadAtOneSizeReadTwiceAndFourTimesAsLarge) {
    if (!pdf417::testing::zintInstalled()) {
        GTEST_SKIP() << "zint is not installed";
    }
    const SymbologyRow* symbology = symbologyForMode(standardSymbologies(), SymbologyMode::Pdf417);
    ASSERT_NE(symbology, nullptr);
    AttemptPlan plan;
    plan.extendedOn = true;
    std::mt19937 random(2024);
    int symbols = 0;
    for (int k = 0; k < 12; ++k) {
        const int columns = std::uniform_int_distribution<int>(2, 5)(random);
        const int level = std::uniform_int_distribution<int>(2, 5)(random);
        const std::string text = randomText(random, std::uniform_int_distribution<int>(120, 300)(random));
        const int module = std::uniform_int_distribution<int>(2, 3)(random);
        const double blur = std::uniform_real_distribution<double>(0.3, 0.45)(random);
        const std::vector<std::string> rows =
            pdf417::testing::zintModuleRows("-b 55 --cols=" + std::to_string(columns) +
                                            " --secure=" + std::to_string(level) + " -d '" + text + "'");
        ASSERT_FALSE(rows.empty());
        const cv::Mat upright = drawn(rows, module, blur, random);
        const auto textRead = [&](const cv::Mat& picture) {
            const Recognition read = recognize(picture, symbology, plan);
            const DecodedSymbol* symbol = read.result();
            return symbol == nullptr ? std::string()
                                     : std::string(symbol->bytes.begin(), symbol->bytes.end());
        };
        if (textRead(upright) != text) {
            continue;  // the property is about what is read at the first size
        }
        ++symbols;
        for (const double factor : {2.0, 4.0}) {
            SCOPED_TRACE("symbol " + std::to_string(k) + ", " + std::to_string(columns) + " columns, level " +
                         std::to_string(level) + ", " + std::to_string(module) + " px, blur " +
                         std::to_string(blur) + ", x" + std::to_string(factor));
            cv::Mat scaled;
            cv::resize(upright, scaled, cv::Size(), factor, factor, cv::INTER_LINEAR);
            EXPECT_EQ(textRead(scaled), text);
        }
    }
    // The drawing is within what the reader reads at its first size: most symbols take part.
    EXPECT_GE(symbols, 10);
}

// The picture turned by `degrees` about its centre on a light canvas that holds all of it.
cv::Mat turnedBy(const cv::Mat& picture, double degrees) {
    const int side = static_cast<int>(std::ceil(std::hypot(picture.cols, picture.rows))) + 8;
    cv::Mat matrix =
        cv::getRotationMatrix2D(cv::Point2f(picture.cols / 2.0f, picture.rows / 2.0f), degrees, 1.0);
    matrix.at<double>(0, 2) += (side - picture.cols) / 2.0;
    matrix.at<double>(1, 2) += (side - picture.rows) / 2.0;
    cv::Mat turned;
    cv::warpAffine(picture, turned, matrix, cv::Size(side, side), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar(255));
    return turned;
}

// Wide symbols (a corpus picture of 30 columns at 2 pixels per module, photos at 1.5) read upright
// are read turned through the angles from 15 to 75 degrees, with the text read upright. Tolerance
// for the photos only: at 1.5 pixels per module, turning loses a few of them.
TEST(Pdf417Resampled, WideSymbolsReadUprightReadTurnedByAnyAngle) {
    struct Case {
        const char* file;
        int leastRead;  // of the 16 angles
    };
    const Case cases[] = {{"../shared/corpus/pdf417/c30-r30-e5-bytes-x2-clean.png", 16},
                          {"../shared/photos/pdf417-1/06.png", 13},
                          {"../shared/photos/pdf417-1/07.png", 13}};
    const SymbologyRow* symbology = symbologyForMode(standardSymbologies(), SymbologyMode::Pdf417);
    ASSERT_NE(symbology, nullptr);
    AttemptPlan plan;
    plan.extendedOn = true;
    const auto textRead = [&](const cv::Mat& picture) {
        const Recognition read = recognize(picture, symbology, plan);
        const DecodedSymbol* symbol = read.result();
        return symbol == nullptr ? std::string() : std::string(symbol->bytes.begin(), symbol->bytes.end());
    };
    for (const Case& item : cases) {
        const cv::Mat upright = loadColourImage(item.file);
        if (upright.empty()) {
            GTEST_SKIP() << "no " << item.file;
        }
        cv::Mat grey;
        cv::cvtColor(upright, grey, cv::COLOR_BGR2GRAY);
        const std::string text = textRead(grey);
        ASSERT_FALSE(text.empty()) << item.file;
        int read = 0;
        for (int degrees = 15; degrees <= 75; degrees += 4) {
            const std::string turned = textRead(turnedBy(grey, degrees));
            EXPECT_TRUE(turned.empty() || turned == text) << item.file << " turned " << degrees;
            read += turned == text ? 1 : 0;
        }
        EXPECT_GE(read, item.leastRead) << item.file;
    }
}

// Symbols of few rows turned near half a quarter either way: a short start pattern is crossed whole
// by almost no row or column. Seeded zint symbols of 3 to 6 rows read upright are read turned by 30
// to 60 degrees; every text read is the symbol's.
TEST(Pdf417Resampled, FewRowSymbolsReadUprightReadTurnedNearHalfAQuarter) {
    if (!pdf417::testing::zintInstalled()) {
        GTEST_SKIP() << "zint is not installed";
    }
    const SymbologyRow* symbology = symbologyForMode(standardSymbologies(), SymbologyMode::Pdf417);
    ASSERT_NE(symbology, nullptr);
    AttemptPlan plan;
    plan.extendedOn = true;
    const auto textRead = [&](const cv::Mat& picture) {
        const Recognition read = recognize(picture, symbology, plan);
        const DecodedSymbol* symbol = read.result();
        return symbol == nullptr ? std::string() : std::string(symbol->bytes.begin(), symbol->bytes.end());
    };
    std::mt19937 random(4117);
    int turned = 0;
    int read = 0;
    for (int k = 0; k < 16; ++k) {
        const int rowCount = std::uniform_int_distribution<int>(3, 6)(random);
        const std::string text = randomText(random, std::uniform_int_distribution<int>(8, 40)(random));
        const int module = std::uniform_int_distribution<int>(2, 3)(random);
        const std::vector<std::string> rows = pdf417::testing::zintModuleRows(
            "-b 55 --rows=" + std::to_string(rowCount) + " -d '" + text + "'");
        ASSERT_FALSE(rows.empty());
        const cv::Mat upright = drawn(rows, module, 0.25, random);
        if (textRead(upright) != text) {
            continue;  // the property is about what is read upright
        }
        for (const double sign : {1.0, -1.0}) {
            const double degrees = sign * std::uniform_real_distribution<double>(30.0, 60.0)(random);
            SCOPED_TRACE("symbol " + std::to_string(k) + ", " + std::to_string(rows.size()) + " rows, " +
                         std::to_string(module) + " px, turned " + std::to_string(degrees));
            const std::string got = textRead(turnedBy(upright, degrees));
            EXPECT_TRUE(got.empty() || got == text);
            ++turned;
            read += got == text ? 1 : 0;
        }
    }
    EXPECT_GE(turned, 24);
    // Before the diagonal lines about one in four was read.
    EXPECT_GE(3 * read, 2 * turned);
}

}  // namespace
}  // namespace plexore::testing
