#include "window/preview.h"

#include <gtest/gtest.h>

#include "support/recording_window_system.h"
#include "support/window_test_support.h"

namespace plexore {
namespace {

// A pane area whose picture pane (upper three quarters) is `width` x `pictureHeight`.
WindowRect areaFor(int width, int areaHeight) {
    return WindowRect{0, 0, width, areaHeight};
}

TEST(PreviewSize, FitsFourToThreeWithWidthsOfSixteen) {
    struct Case {
        WindowRect area;
        std::optional<PixelSize> expected;
    };
    const Case cases[] = {
        {areaFor(314, 332), PixelSize{320, 240}},  // picture area 314 x 249: wider than tall, fit the height
        {areaFor(314, 534), PixelSize{304, 228}},  // picture area 314 x 400: take the width
        {areaFor(330, 368), PixelSize{368, 276}},  // picture area 330 x 276: fit the height
        {WindowRect{5, 10, 21, 30}, PixelSize{16, 12}},
        {areaFor(15, 100), std::nullopt},  // a width under 16 rounds to nothing
        {areaFor(314, 1), std::nullopt},   // a picture area of height 0
        {areaFor(0, 332), std::nullopt},
        {WindowRect{10, 10, 5, 5}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(previewSize(c.area), c.expected) << c.area.width() << " x " << c.area.height();
    }
}

TEST(PreviewBitmap, StoresRowsBottomUpInBlueGreenRedOrder) {
    cv::Mat picture(2, 3, CV_8UC3);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(10 * y + x), 100, 200);
        }
    }
    const Bitmap24 bitmap = makePreviewBitmap(picture);
    ASSERT_EQ(bitmap.width, 3);
    ASSERT_EQ(bitmap.height, 2);
    ASSERT_EQ(bitmap.rowBytes(), 12);  // 9 bytes padded to a multiple of 4
    ASSERT_EQ(bitmap.bytes.size(), 24u);
    EXPECT_EQ(bitmap.bytes[0], 10);  // bitmap row 0 is the picture's bottom row
    EXPECT_EQ(bitmap.bytes[3], 11);
    EXPECT_EQ(bitmap.bytes[12], 0);  // then the top row
    EXPECT_EQ(bitmap.bytes[13], 100);
    EXPECT_EQ(bitmap.bytes[14], 200);

    EXPECT_EQ(makePreviewBitmap(cv::Mat(4, 4, CV_8UC1)).width, 0);
    EXPECT_EQ(makePreviewBitmap(cv::Mat()).width, 0);
}

// An opened picture keeps its shape in the 4:3 pane: scaled to the limiting side, centred, black beside it.
TEST(FitKeepingAspect, ScalesToTheLimitingSideAndCentresOnBlack) {
    struct Case {
        cv::Size picture;
        cv::Size box;
        cv::Rect placed;
    };
    const Case cases[] = {
        {{200, 100}, {320, 240}, {0, 40, 320, 160}},   // wide: bars above and below
        {{100, 200}, {320, 240}, {100, 0, 120, 240}},  // tall: bars left and right
        {{132, 132}, {320, 240}, {40, 0, 240, 240}},   // square
        {{640, 480}, {320, 240}, {0, 0, 320, 240}},    // already 4:3: no bars
        {{1000, 1}, {320, 240}, {0, 119, 320, 1}},     // a line keeps one pixel
    };
    for (const Case& c : cases) {
        const cv::Mat picture(c.picture, CV_8UC3, cv::Scalar(40, 160, 250));
        const cv::Mat fitted = fitKeepingAspect(picture, c.box);
        ASSERT_EQ(fitted.size(), c.box);
        ASSERT_EQ(fitted.type(), CV_8UC3);
        cv::Mat expected(c.box, CV_8UC3, cv::Scalar::all(0));
        expected(c.placed).setTo(cv::Scalar(40, 160, 250));
        EXPECT_EQ(cv::norm(fitted, expected, cv::NORM_INF), 0.0) << c.picture << " in " << c.box;
    }
    EXPECT_TRUE(fitKeepingAspect(cv::Mat(), {320, 240}).empty());
    EXPECT_TRUE(fitKeepingAspect(cv::Mat(10, 10, CV_8UC3), {0, 240}).empty());
}

TEST(SuccessText, IsRedAtTheTopLeft) {
    cv::Mat picture(480, 640, CV_8UC3, cv::Scalar(255, 255, 255));
    drawSuccessText(picture);
    const cv::Mat topLeft = picture(cv::Rect(0, 0, 320, 60));
    const cv::Mat rest = picture(cv::Rect(0, 60, 640, 420)).clone().reshape(1);
    cv::Mat red;
    cv::inRange(topLeft, cv::Scalar(0, 0, 250), cv::Scalar(5, 5, 255), red);
    EXPECT_GT(cv::countNonZero(red), 200);
    EXPECT_EQ(cv::countNonZero(rest != 255), 0);
}

// The mark was once drawn on the picture before it was scaled: on a small picture it grew into a red
// blot. Drawn on the shown picture, it is the same at every picture size.
TEST(PreviewDisplay, TheSuccessMarkIsTheSameAtAnyPictureSize) {
    std::vector<Bitmap24> shown;
    for (const cv::Size size : {cv::Size(16, 12), cv::Size(640, 480), cv::Size(2400, 1800)}) {
        testing::RecordingWindowSystem pane;
        PreviewDisplay display{pane};
        display.setPreviewRect(WindowRect{0, 0, 314, 332});
        const cv::Mat black(size, CV_8UC3, cv::Scalar::all(0));
        display.showPicture(black, /*marked=*/true);
        display.showPreview(black, /*marked=*/true);
        ASSERT_EQ(pane.pictures().size(), 2u);
        for (const Bitmap24& bitmap : pane.pictures()) {
            EXPECT_TRUE(testing::showsRedText(bitmap));
            shown.push_back(bitmap);
        }
    }
    for (std::size_t i = 2; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].bytes, shown[i % 2].bytes) << i;
    }
}

TEST(PreviewDisplay, ScalesToThePaneAndSkipsWithoutOne) {
    testing::RecordingWindowSystem windows;
    PreviewDisplay display(windows);
    const cv::Mat frame = testing::makeFrame(40, true);

    display.showPreview(frame);  // no layout yet: no picture area
    EXPECT_TRUE(windows.pictures().empty());

    display.setPreviewRect(areaFor(314, 332));
    display.showPreview(frame);
    display.showPreview(cv::Mat(10, 10, CV_8UC1));  // not a colour picture
    const auto pictures = windows.pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].width, 320);
    EXPECT_EQ(pictures[0].height, 240);
    const cv::Mat shown = testing::toPicture(pictures[0]);
    EXPECT_EQ(shown.at<cv::Vec3b>(2, 2), cv::Vec3b(255, 0, 0));  // upright: the mark stays top left
    EXPECT_EQ(shown.at<cv::Vec3b>(120, 160), cv::Vec3b(0, 40, 0));
}

}  // namespace
}  // namespace plexore
