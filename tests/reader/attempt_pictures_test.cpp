// The shared intermediate pictures of the extended attempts: every attempt's binary picture is the one
// it would make alone, whichever attempts of the list run (the gates skip some) and in whatever order.

#include "reader/attempt_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "reader/extended_attempts.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"

namespace plexore::testing {
namespace {

// Smoothed noise with an uneven light: structure at every scale for the thresholds and the cubic
// upscaling, and odd sizes so that no turn maps the picture onto itself.
cv::Mat texturedGrey(int width, int height, int seed) {
    cv::Mat noise(height, width, CV_8UC1);
    cv::RNG rng(static_cast<std::uint64_t>(seed));
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::Mat smooth;
    cv::GaussianBlur(noise, smooth, cv::Size(), 1.5);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            smooth.at<std::uint8_t>(y, x) =
                cv::saturate_cast<std::uint8_t>(smooth.at<std::uint8_t>(y, x) + x / 4 - 20);
        }
    }
    return smooth;
}

std::string differenceTo(const cv::Mat& expected, const cv::Mat& actual) {
    if (expected.size() != actual.size() || expected.type() != actual.type()) {
        return "size or type differs";
    }
    cv::Mat diff;
    cv::compare(expected, actual, diff, cv::CMP_NE);
    const int count = cv::countNonZero(diff);
    return count == 0 ? "" : std::to_string(count) + " pixels differ";
}

std::vector<cv::Mat> pictures() {
    std::vector<cv::Mat> greys = {texturedGrey(97, 61, 1), texturedGrey(160, 123, 2),
                                  cv::Mat(37, 50, CV_8UC1, cv::Scalar(140))};
    // PLEXORE_ATTEMPT_PICTURES_FOLDER: every picture file of a folder tree besides (a check across photos).
    if (const char* folder = std::getenv("PLEXORE_ATTEMPT_PICTURES_FOLDER")) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            cv::Mat grey = loadGreyPicture(entry.path().c_str());
            if (!grey.empty() && std::max(grey.cols, grey.rows) <= 1200) {
                greys.push_back(grey);
            }
        }
    }
    return greys;
}

TEST(AttemptPictures, EveryAttemptGetsThePictureItWouldMakeAloneWhicheverAttemptsRun) {
    const std::vector<cv::Mat> greys = pictures();
    for (const SymbologyMode mode :
         {SymbologyMode::Aztec, SymbologyMode::DataMatrix, SymbologyMode::Pdf417}) {
        const std::span<const Attempt> list = extendedAttempts(symbologyForMode(standardSymbologies(), mode));
        ASSERT_FALSE(list.empty());
        for (std::size_t p = 0; p < greys.size(); ++p) {
            const cv::Mat& grey = greys[p];
            // All in order, every second one (gates closed on the others), and all backwards.
            for (int run = 0; run < 3; ++run) {
                AttemptPictures shared(grey, list);
                for (std::size_t k = 0; k < list.size(); ++k) {
                    const std::size_t i = run == 2 ? list.size() - 1 - k : k;
                    if (run == 1 && i % 2 == 1) {
                        continue;
                    }
                    EXPECT_EQ(differenceTo(prepareAttemptPicture(grey, list[i]), shared.binary(list[i])), "")
                        << "picture " << p << ", mode " << static_cast<int>(mode) << ", attempt " << i
                        << ", run " << run;
                }
                // Asked again after its last use, or from outside the list: still the right picture.
                EXPECT_EQ(differenceTo(prepareAttemptPicture(grey, list[0]), shared.binary(list[0])), "");
                EXPECT_EQ(differenceTo(prepareAttemptPicture(grey, classicAttempts()[1]),
                                       shared.binary(classicAttempts()[1])),
                          "");
            }
        }
    }
}

}  // namespace
}  // namespace plexore::testing
