// Each image operation's mapping: channel order, threshold edges, area averaging, turn, font drawing
// and the colour load of every kind of file.

#include "reader/opencv_adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "support/test_images.h"
#include "pictures/picture_file.h"

namespace plexore::testing {
namespace {

TEST(LoadColourImage, EveryReadableFileBecomesThreeChannelBytes) {
    TempFolder folder;
    struct Case {
        std::string name;
        cv::Mat written;
        cv::Vec3b firstPixel;  // blue, green, red
    };
    const std::vector<Case> cases = {
        {"grey.png", cv::Mat(3, 5, CV_8UC1, cv::Scalar(77)), {77, 77, 77}},
        {"grey16.png", cv::Mat(3, 5, CV_16UC1, cv::Scalar(0xFFFF)), {255, 255, 255}},
        {"colour.png", cv::Mat(3, 5, CV_8UC3, cv::Scalar(10, 20, 30)), {10, 20, 30}},
        {"alpha.png", cv::Mat(3, 5, CV_8UC4, cv::Scalar(40, 50, 60, 255)), {40, 50, 60}},
        {"colour.bmp", cv::Mat(3, 5, CV_8UC3, cv::Scalar(1, 2, 3)), {1, 2, 3}},
    };
    for (const Case& c : cases) {
        writeImage(folder.file(c.name), c.written);
        const cv::Mat loaded = loadColourImage(folder.file(c.name).c_str());
        ASSERT_EQ(loaded.type(), CV_8UC3) << c.name;
        EXPECT_EQ(loaded.size(), cv::Size(5, 3)) << c.name;
        EXPECT_EQ(loaded.at<cv::Vec3b>(0, 0), c.firstPixel) << c.name;
    }
}

TEST(LoadColourImage, UnreadableFilesGiveNoImage) {
    TempFolder folder;
    writeBytes(folder.file("text.png"), "not a picture");
    writeBytes(folder.file("empty.jpg"), "");
    writeBytes(folder.file("cut.png"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    for (const std::string& path : {folder.file("missing.png"), folder.file("text.png"),
                                    folder.file("empty.jpg"), folder.file("cut.png"), folder.path()}) {
        EXPECT_TRUE(loadColourImage(path.c_str()).empty()) << path;
    }
    EXPECT_TRUE(loadColourImage(nullptr).empty());
}

// A JPEG whose orientation tag says "turned a quarter": the picture must reach the decoders as
// stored, or a symbol would be read turned (and a PDF417 symbol, found only upright, not at all).
TEST(LoadColourImage, IgnoresTheOrientationTagOfAPhoto) {
    TempFolder folder;
    std::vector<uchar> jpeg;
    ASSERT_TRUE(cv::imencode(".jpg", cv::Mat(2, 6, CV_8UC3, cv::Scalar(200, 200, 200)), jpeg));
    // APP1 segment: "Exif", a little-endian TIFF header and one entry, orientation (0x0112) = 6.
    const unsigned char exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0,
                                  8,    0,    0,    0,    1,   0,   0x12, 0x01, 3, 0, 1, 0, 0, 0,
                                  6,    0,    0,    0,    0,   0,   0,    0};
    jpeg.insert(jpeg.begin() + 2, std::begin(exif), std::end(exif));
    writeBytes(folder.file("turned.jpg"), std::string(jpeg.begin(), jpeg.end()));

    const cv::Mat loaded = loadColourImage(folder.file("turned.jpg").c_str());
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(loaded.size(), cv::Size(6, 2));
}

TEST(ConvertToGrey, WeighsBlueGreenRedInThatChannelOrder) {
    cv::Mat colour(1, 5, CV_8UC3);
    colour.at<cv::Vec3b>(0, 0) = {255, 0, 0};  // blue
    colour.at<cv::Vec3b>(0, 1) = {0, 255, 0};  // green
    colour.at<cv::Vec3b>(0, 2) = {0, 0, 255};  // red
    colour.at<cv::Vec3b>(0, 3) = {200, 200, 200};
    colour.at<cv::Vec3b>(0, 4) = {0, 0, 0};
    cv::Mat grey;
    convertToGrey(colour, grey);
    ASSERT_EQ(grey.type(), CV_8UC1);
    EXPECT_EQ(grey.at<std::uint8_t>(0, 0), 29);
    EXPECT_EQ(grey.at<std::uint8_t>(0, 1), 150);
    EXPECT_EQ(grey.at<std::uint8_t>(0, 2), 76);
    EXPECT_EQ(grey.at<std::uint8_t>(0, 3), 200);
    EXPECT_EQ(grey.at<std::uint8_t>(0, 4), 0);
}

TEST(ThresholdBinary, AboveTheThresholdIsLightEverythingElseDark) {
    const std::vector<std::uint8_t> values = {0, 79, 80, 81, 127, 128, 129, 179, 180, 181, 255};
    for (const double threshold : {128.0, 80.0, 180.0}) {
        cv::Mat grey(values, true);
        grey = grey.reshape(1, 1);
        cv::Mat binary;
        thresholdBinary(grey, binary, threshold);
        thresholdBinary(grey, grey, threshold);  // in place gives the same
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int expected = values[i] > threshold ? 255 : 0;
            EXPECT_EQ(binary.at<std::uint8_t>(0, static_cast<int>(i)), expected)
                << "value " << int(values[i]) << " threshold " << threshold;
            EXPECT_EQ(grey.at<std::uint8_t>(0, static_cast<int>(i)), expected);
        }
    }
}

TEST(ResizeArea, AveragesEachBlockOfPixels) {
    // A 6x3 picture of two 3x3 blocks, each light with one dark pixel: the centre, then a corner.
    cv::Mat source(3, 6, CV_8UC1, cv::Scalar(255));
    source.at<std::uint8_t>(1, 1) = 0;
    source.at<std::uint8_t>(0, 3) = 0;
    cv::Mat target;
    resizeArea(source, target, cv::Size(2, 1));
    ASSERT_EQ(target.size(), cv::Size(2, 1));
    EXPECT_EQ(target.at<std::uint8_t>(0, 0), 227);  // 8 * 255 / 9, rounded
    EXPECT_EQ(target.at<std::uint8_t>(0, 1), 227);
}

TEST(FlipBothAxes, TurnsThePictureByHalfATurn) {
    cv::Mat picture = (cv::Mat_<std::uint8_t>(2, 3) << 1, 2, 3, 4, 5, 6);
    flipBothAxes(picture);
    const cv::Mat expected = (cv::Mat_<std::uint8_t>(2, 3) << 6, 5, 4, 3, 2, 1);
    EXPECT_EQ(cv::norm(picture, expected, cv::NORM_INF), 0.0);
}

TEST(DrawSimplexText, DrawsSolidTextOfTheSimplexFontAboveTheBaseline) {
    const double scale = 640 * 0.002;
    const cv::Point origin(10, 38);
    cv::Mat picture(60, 200, CV_8UC3, cv::Scalar(0, 0, 0));
    drawSimplexText(picture, "Ok!!!", origin, scale, cv::Scalar(0, 0, 255));
    int baseline = 0;
    const cv::Size size = cv::getTextSize("Ok!!!", cv::FONT_HERSHEY_SIMPLEX, scale, 2, &baseline);
    int painted = 0;
    int minX = picture.cols, minY = picture.rows, maxX = -1, maxY = -1;
    for (int y = 0; y < picture.rows; ++y) {
        for (int x = 0; x < picture.cols; ++x) {
            const cv::Vec3b pixel = picture.at<cv::Vec3b>(y, x);
            if (pixel == cv::Vec3b(0, 0, 0)) {
                continue;
            }
            // 8-connected lines are not smoothed: every painted pixel has the full colour.
            ASSERT_EQ(pixel, cv::Vec3b(0, 0, 255)) << x << "," << y;
            ++painted;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    ASSERT_GT(painted, 0);
    EXPECT_NEAR(minX, origin.x, 3);
    // The text size includes the advance after the last glyph, which is not painted.
    EXPECT_LE(maxX - minX + 1, size.width);
    EXPECT_GE(maxX - minX + 1, size.width * 3 / 4);
    EXPECT_NEAR(maxY, origin.y, 2);
    EXPECT_NEAR(origin.y - minY + 1, size.height, 3);
}

}  // namespace
}  // namespace plexore::testing
