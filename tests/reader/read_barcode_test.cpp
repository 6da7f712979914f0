// The public library entry: every symbology from every pixel layout, the options, the position in the
// caller's coordinates, and views that cannot be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "plexore/plexore.h"

namespace plexore {
namespace {

// One picture on disk with the symbology it holds and the exact bytes a read of it must give. The
// file path is relative, so the tests depend on the directory they are run from.
struct Sample {
    const char* file;
    Symbology symbology;
    std::string bytes;  // what the console prints for the file
};

// The order matters: tests below take entry 0 as the Aztec picture and entries 0 and 1 for the
// position check, so new samples belong at the end. The texts are plain ASCII, which is why the
// same string can be compared with both the raw bytes and the UTF-8 text.
const std::vector<Sample> kSamples = {
    {"samples/aztec-compact-L3.png", Symbology::Aztec, "Bell Give 2299, vary Rule$ tend PATH"},
    {"samples/datamatrix-18x18.png", Symbology::DataMatrix, "9 This@ 31 Dead high"},
    {"samples/pdf417-3x17.png", Symbology::Pdf417,
     "Away aged post call THEY wall Test best Mill\" data/ hunt 540) home K"},
};

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from void
// functions. A missing file therefore records a failure and the caller goes on with an empty
// image.
cv::Mat loadBgr(const char* file) {
    cv::Mat image = cv::imread(file, cv::IMREAD_COLOR);
    EXPECT_FALSE(image.empty()) << file;
    return image;
}

// `image` in `format`, in a buffer whose rows are `padding` bytes longer than the pixels.
struct Layout {
    PixelFormat format;
    // Added as extra columns of the picture's own type, so 5 with BGR makes each row 15 bytes
    // longer, while 3 with Grey adds 3 bytes.
    int padding;
};

// Converts the blue-green-red picture to the wanted channel order, then, if padding is asked for,
// places it inside a wider buffer. The pixels seen through the result are the same with or without
// padding; only the distance between rows differs.
cv::Mat inLayout(const cv::Mat& bgr, Layout layout) {
    cv::Mat converted;
    switch (layout.format) {
        case PixelFormat::Grey:
            cv::cvtColor(bgr, converted, cv::COLOR_BGR2GRAY);
            break;
        case PixelFormat::RGB:
            cv::cvtColor(bgr, converted, cv::COLOR_BGR2RGB);
            break;
        case PixelFormat::BGR:
            converted = bgr.clone();
            break;
    }
    if (layout.padding == 0) {
        return converted;
    }
    // A wider buffer of garbage, the picture in its left part: a view of it has a longer stride.
    cv::Mat wide(converted.rows, converted.cols + layout.padding, converted.type(), cv::Scalar::all(0));
    // The region has the same size and type as the converted picture, so copyTo writes through it
    // into the wide buffer instead of allocating a new one.
    converted.copyTo(wide(cv::Rect(0, 0, converted.cols, converted.rows)));
    // The returned Mat shares the wide buffer and its reference count, so the pixels outlive the
    // local variable. It also keeps the wide row step, which viewOf passes on as the stride.
    return wide(cv::Rect(0, 0, converted.cols, converted.rows));
}

// The stride is step[0], the bytes from one row to the next, not width times channels; for a
// padded layout the two differ. The view is built from a raw pointer that holds no reference to
// the Mat, so callers keep the Mat in a named variable while the view is in use.
ImageView viewOf(const cv::Mat& image, PixelFormat format) {
    return ImageView(image.data, image.cols, image.rows, static_cast<int>(image.step[0]), format);
}

std::string asString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(ReadBarcode, ReadsEverySampleFromEveryPixelLayout) {
    // Each format comes once tightly packed and once with a longer stride. A reader that took rows
    // as packed would drift further sideways with each row of the padded ones.
    const std::vector<Layout> layouts = {{PixelFormat::Grey, 0}, {PixelFormat::Grey, 3},
                                         {PixelFormat::BGR, 0},  {PixelFormat::BGR, 5},
                                         {PixelFormat::RGB, 0},  {PixelFormat::RGB, 1}};
    for (const Sample& sample : kSamples) {
        const cv::Mat bgr = loadBgr(sample.file);
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(sample.file) + " format " +
                         std::to_string(static_cast<int>(layout.format)) + " padding " +
                         std::to_string(layout.padding));
            const cv::Mat image = inLayout(bgr, layout);
            const Result result = readBarcode(viewOf(image, layout.format), sample.symbology);
            ASSERT_TRUE(result.valid());
            EXPECT_EQ(result.error(), ImageError::None);
            EXPECT_EQ(result.symbology(), sample.symbology);
            EXPECT_EQ(asString(result.bytes()), sample.bytes);
            EXPECT_TRUE(result.isUtf8());
            EXPECT_EQ(result.text(), sample.bytes);
            // Must stop the test on failure: -1 stands for no chosen attempt, and cast to size_t
            // it would index far outside the list.
            ASSERT_GE(result.chosenAttempt(), 0);
            EXPECT_TRUE(result.attempts()[static_cast<std::size_t>(result.chosenAttempt())].success);
        }
    }
}

// A grey picture reads as the same picture stored in a colour file: the same attempts, statuses and
// corners, whether it comes as grey, as blue-green-red or as red-green-blue.
TEST(ReadBarcode, GreyAndColourViewsOfOnePictureGiveTheSameAttempts) {
    for (const Sample& sample : kSamples) {
        // Each sample is also read as the two symbologies it does not hold, so failed reads are
        // compared as well as successful ones.
        for (const Symbology symbology : {Symbology::Aztec, Symbology::DataMatrix, Symbology::Pdf417}) {
            SCOPED_TRACE(std::string(sample.file) + " read as " + toString(symbology));
            const cv::Mat bgr = loadBgr(sample.file);
            const Result colour = readBarcode(viewOf(bgr, PixelFormat::BGR), symbology);
            for (const PixelFormat format : {PixelFormat::Grey, PixelFormat::RGB}) {
                // Equal channels survive both conversions: (200, 200, 200) becomes grey 200 and is
                // unchanged when red and blue swap places.
                const cv::Mat image = inLayout(bgr, {format, 0});
                const Result other = readBarcode(viewOf(image, format), symbology);
                // The lists must be equally long before the loop below indexes both with one
                // counter.
                ASSERT_EQ(other.attempts().size(), colour.attempts().size());
                for (std::size_t i = 0; i < colour.attempts().size(); ++i) {
                    EXPECT_EQ(other.attempts()[i].status, colour.attempts()[i].status);
                    EXPECT_EQ(other.attempts()[i].stage, colour.attempts()[i].stage);
                }
                EXPECT_EQ(other.bytes(), colour.bytes());
                // The corners are compared whether or not anything was read, so a failed read must
                // also report the same values for every format.
                for (std::size_t i = 0; i < 4; ++i) {
                    EXPECT_EQ(other.position()[i].x, colour.position()[i].x);
                    EXPECT_EQ(other.position()[i].y, colour.position()[i].y);
                }
            }
        }
    }
}

TEST(ReadBarcode, WrongSymbologyOrBlankPictureReadsNothingAndSaysHowEachAttemptEnded) {
    const cv::Mat blank(40, 50, CV_8UC1, cv::Scalar(255));
    const cv::Mat aztec = loadBgr(kSamples[0].file);
    struct Case {
        ImageView view;
        Symbology symbology;
    };
    // Two ways to find nothing: a picture without any symbol, and a good Aztec symbol searched for
    // as Data Matrix. Neither is an image error, so error() stays None and the failure shows only
    // in the attempts.
    const std::vector<Case> cases = {{viewOf(blank, PixelFormat::Grey), Symbology::Aztec},
                                     {viewOf(blank, PixelFormat::Grey), Symbology::Pdf417},
                                     {viewOf(aztec, PixelFormat::BGR), Symbology::DataMatrix}};
    for (const Case& c : cases) {
        // The false switches the extended attempts off; with default options the list could be
        // longer than the three entries checked below.
        const Result result = readBarcode(c.view, c.symbology, ReadOptions{false});
        EXPECT_FALSE(result.valid());
        EXPECT_EQ(result.error(), ImageError::None);
        EXPECT_TRUE(result.bytes().empty());
        EXPECT_FALSE(result.hasPosition());
        EXPECT_EQ(result.chosenAttempt(), -1);
        // Classic only: the three thresholds in their order, each ended by a decoder stage.
        ASSERT_EQ(result.attempts().size(), 3U);
        const double thresholds[] = {128.0, 80.0, 180.0};
        for (std::size_t i = 0; i < 3; ++i) {
            const AttemptReport& attempt = result.attempts()[i];
            EXPECT_EQ(attempt.threshold, thresholds[i]);
            EXPECT_FALSE(attempt.extended);
            EXPECT_FALSE(attempt.success);
            EXPECT_GT(attempt.status, 0);
            EXPECT_FALSE(attempt.stage.empty());
        }
    }
}

TEST(ReadBarcode, ExtendedAttemptsRunOnlyWhenAskedAndOnlyAfterClassicFailures) {
    const cv::Mat blank(40, 50, CV_8UC1, cv::Scalar(255));
    const Result classic =
        readBarcode(viewOf(blank, PixelFormat::Grey), Symbology::Aztec, ReadOptions{false});
    const Result extended = readBarcode(viewOf(blank, PixelFormat::Grey), Symbology::Aztec);
    ASSERT_EQ(classic.attempts().size(), 3U);
    ASSERT_GE(extended.attempts().size(), 3U);
    for (std::size_t i = 0; i < extended.attempts().size(); ++i) {
        // Entries 0 to 2 must be classic and everything from index 3 on extended, which fixes the
        // order as well as the flag.
        EXPECT_EQ(extended.attempts()[i].extended, i >= 3);
    }
    // A classic success leaves the extended attempts out.
    const cv::Mat aztec = loadBgr(kSamples[0].file);
    // Read with default options, so extended attempts were allowed; a count of 3 shows that none
    // was added.
    EXPECT_EQ(readBarcode(viewOf(aztec, PixelFormat::BGR), Symbology::Aztec).attempts().size(), 3U);
}

// Corners in the caller's coordinates (rows from the top): they frame the symbol's dark pixels.
TEST(ReadBarcode, PositionFramesTheSymbolInTopDownCoordinates) {
    for (const std::size_t index : {std::size_t{0}, std::size_t{1}}) {
        const Sample& sample = kSamples[index];
        SCOPED_TRACE(sample.file);
        // The symbol in the upper part of a taller picture, so that a bottom-up row count shows.
        const cv::Mat bgr = loadBgr(sample.file);
        // Twice the height with white below. In a picture 100 rows high, a corner at row 20 stays
        // at 20 in the 200-row one, but would come out as 179 if rows were counted from the
        // bottom.
        cv::Mat tall(bgr.rows * 2, bgr.cols, CV_8UC3, cv::Scalar::all(255));
        bgr.copyTo(tall(cv::Rect(0, 0, bgr.cols, bgr.rows)));
        const Result result = readBarcode(viewOf(tall, PixelFormat::BGR), sample.symbology);
        ASSERT_TRUE(result.valid());
        ASSERT_TRUE(result.hasPosition());
        cv::Mat grey;
        cv::cvtColor(tall, grey, cv::COLOR_BGR2GRAY);
        // The comparison gives a mask with 255 at the dark pixels and 0 elsewhere, and
        // boundingRect encloses the non-zero ones.
        cv::Mat dark = grey < 128;
        const cv::Rect box = cv::boundingRect(dark);
        // Starting from the opposite extremes lets the first corner set all four values. Only the
        // extremes are compared, so the order of the corners does not matter.
        int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
        for (const Point& corner : result.position()) {
            minX = std::min(minX, corner.x);
            maxX = std::max(maxX, corner.x);
            minY = std::min(minY, corner.y);
            maxY = std::max(maxY, corner.y);
        }
        const int tolerance = 6;  // a module: a decoder may report module centres
        EXPECT_NEAR(minX, box.x, tolerance);
        // The box's width counts pixels, so the last dark column is x + width - 1; the same holds
        // for the last row.
        EXPECT_NEAR(maxX, box.x + box.width - 1, tolerance);
        EXPECT_NEAR(minY, box.y, tolerance);
        EXPECT_NEAR(maxY, box.y + box.height - 1, tolerance);
    }
}

TEST(ReadBarcode, UnreadableViewsGiveAnErrorAndNoAttempt) {
    // Enough for 8 rows of 8 pixels at 3 bytes each, the largest layout that the 8x8 cases
    // describe.
    const std::vector<std::uint8_t> pixels(64 * 3, 255);
    const std::uint8_t* data = pixels.data();
    struct Case {
        ImageView view;
        ImageError error;
    };
    // The stride cases sit just below the limit: 8 grey pixels need 8 bytes and get 7, 8 BGR
    // pixels need 24 and get 23. In the last case the row needs 3 * INT_MAX bytes; wrapped to 32
    // bits that would be 2147483645, less than the stride given, so the check has to be made in a
    // wider type.
    const std::vector<Case> cases = {
        {ImageView(), ImageError::NullData},
        {ImageView(nullptr, 8, 8, 8), ImageError::NullData},
        {ImageView(data, 0, 8, 8), ImageError::BadSize},
        {ImageView(data, 8, 0, 8), ImageError::BadSize},
        {ImageView(data, -8, 8, 8), ImageError::BadSize},
        {ImageView(data, 8, -1, 8), ImageError::BadSize},
        {ImageView(data, 8, 8, 7), ImageError::StrideTooSmall},
        {ImageView(data, 8, 8, -8), ImageError::StrideTooSmall},
        {ImageView(data, 8, 8, 23, PixelFormat::BGR), ImageError::StrideTooSmall},
        {ImageView(data, 8, 8, 8, PixelFormat::RGB), ImageError::StrideTooSmall},
        {ImageView(data, 8, 8, 24, static_cast<PixelFormat>(7)), ImageError::UnknownFormat},
        {ImageView(data, INT_MAX, 1, INT_MAX, PixelFormat::BGR), ImageError::StrideTooSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.error));
        const Result result = readBarcode(c.view, Symbology::DataMatrix);
        EXPECT_EQ(result.error(), c.error);
        EXPECT_FALSE(result.valid());
        EXPECT_TRUE(result.attempts().empty());
        // The result still names the symbology that was asked for, even though no attempt was
        // made.
        EXPECT_EQ(result.symbology(), Symbology::DataMatrix);
        EXPECT_NE(std::string(toString(c.error)), "");
    }
    // The smallest readable views: one pixel of each layout.
    for (const PixelFormat format : {PixelFormat::Grey, PixelFormat::BGR, PixelFormat::RGB}) {
        // The stride equals the channel count, the tightest one row of one pixel allows. Such a
        // view is readable but too small for a symbol, hence no error and no valid result.
        const Result result =
            readBarcode(ImageView(data, 1, 1, channelsOf(format), format), Symbology::Aztec);
        EXPECT_EQ(result.error(), ImageError::None);
        EXPECT_FALSE(result.valid());
    }
}

// The budget is checked from the view's size alone, before any attempt.
TEST(ReadBarcode, ViewsBeyondThePixelBudgetAreRefused) {
    const std::vector<std::uint8_t> pixels(64, 255);
    const ImageView view(pixels.data(), 8, 8, 8);
    ReadOptions options;
    // 2 to the power 28 is 268435456 pixels, for example a picture of 16384 x 16384.
    EXPECT_EQ(options.maxPixels, std::uint64_t{1} << 28);
    // The view has 8 * 8 = 64 pixels, so 63 is one too few and 64 just enough: the limit itself is
    // still allowed.
    options.maxPixels = 63;
    const Result refused = readBarcode(view, Symbology::Aztec, options);
    EXPECT_EQ(refused.error(), ImageError::TooLarge);
    EXPECT_TRUE(refused.attempts().empty());
    EXPECT_NE(std::string(toString(ImageError::TooLarge)), "");
    options.maxPixels = 64;
    const Result read = readBarcode(view, Symbology::Aztec, options);
    EXPECT_EQ(read.error(), ImageError::None);
    EXPECT_FALSE(read.attempts().empty());
}

TEST(ReadBarcode, NamesAndVersion) {
    EXPECT_STREQ(toString(Symbology::Aztec), "aztec");
    EXPECT_STREQ(toString(Symbology::DataMatrix), "datamatrix");
    EXPECT_STREQ(toString(Symbology::Pdf417), "pdf417");
    // Compares the version the library reports with the macro this test was compiled with, so the
    // two have to change together.
    EXPECT_STREQ(libraryVersion(), PLEXORE_VERSION_STRING);
    // None is the error whose text is empty; the tests above require some text for each error they
    // provoke.
    EXPECT_STREQ(toString(ImageError::None), "");
}

}  // namespace
}  // namespace plexore
