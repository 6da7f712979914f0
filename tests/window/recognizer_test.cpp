// What the window publishes of a recognition, with scripted stand-in decoders: threshold attempts, row
// order, strides, symbology selection at each attempt, exception handling and where the text goes.

#include "window/recognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "support/scripted_decoder.h"
#include "support/test_images.h"

namespace plexore::testing {
namespace {

// Console mode makes a success land in resultText, where a test can compare it. The earlier text
// and count are seeded so that a run that publishes nothing can be told from one that does.
// previousText must fit in resultText together with its closing NUL.
void prepareConsoleState(AppState& state, const char* previousText, std::int32_t previousFrames) {
    state.mode = SymbologyMode::Aztec;
    state.consoleMode = true;
    std::strcpy(state.resultText.data(), previousText);
    state.successFrames = previousFrames;
}

TEST(PublishRecognition, GreyLevelDecidesWhichThresholdAttemptsSeeTheSymbol) {
    // A dark square of the given grey on a light background of 230: dark at threshold t when grey <= t.
    struct Case {
        int grey;
        std::vector<bool> darkAt;  // attempts 128, 80, 180 in this order
    };
    // The greys lie on both sides of each threshold: 80 is still dark in all three attempts, 81 is
    // light at 80, 129 is light at 128 as well, and 181 is light everywhere.
    const std::vector<Case> cases = {
        {0, {true, true, true}},     {80, {true, true, true}},     {81, {true, false, true}},
        {128, {true, false, true}},  {129, {false, false, true}},  {150, {false, false, true}},
        {180, {false, false, true}}, {181, {false, false, false}},
    };
    for (const Case& c : cases) {
        cv::Mat image = uniformColourImage(12, 10, 230);
        image(cv::Rect(3, 2, 4, 4)).setTo(cv::Scalar(c.grey, c.grey, c.grey));
        // The added marker pixels make the three thresholded pictures differ. Without them a
        // square of grey 0 would look the same at 128, 80 and 180, would be decoded only once, and
        // the count of 3 below would fail.
        image = withDistinctAttempts(image);
        const Answer read{0, "dark", false};
        const Answer missed{1, "", false};
        // The scripted answers follow darkAt, so an attempt succeeds exactly where its picture
        // should show the square.
        ScriptedDecoder decoder(
            {c.darkAt[0] ? read : missed, c.darkAt[1] ? read : missed, c.darkAt[2] ? read : missed});
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "before", 0);
        publishRecognition(&image, state, aztecOnly(decoder));
        ASSERT_EQ(decoder.seen().size(), 3u) << c.grey;
        // The square covers columns 3 to 6 and image rows 2 to 5, so the point checked lies inside
        // it. With a height of 10, image row 4 becomes 10 - 1 - 4 = 5.
        for (std::size_t i = 0; i < 3; ++i) {
            // Image row 4 is the decoder's row 5 (rows reversed).
            EXPECT_EQ(decoder.seen()[i].at(4, 5) == 0, c.darkAt[i]) << "grey " << c.grey << " attempt " << i;
        }
        const bool found = std::find(c.darkAt.begin(), c.darkAt.end(), true) != c.darkAt.end();
        // Only grey 181 is read by no attempt; there the seeded text and the count of 0 must
        // survive.
        EXPECT_STREQ(state.resultText.data(), found ? "dark" : "before") << c.grey;
        EXPECT_EQ(state.successFrames.load(), found ? kSuccessFrames : 0) << c.grey;
    }
}

TEST(PublishRecognition, LastSuccessfulAttemptsTextStands) {
    struct Case {
        std::vector<Answer> script;
        std::string text;
        std::int32_t frames;
    };
    // The failed answer carries a text too, so publishing it by mistake would show in the result.
    const Answer fail{3, "junk", false};
    // A true in the last field makes the decoder throw. That attempt counts as failed and the
    // others still run, so "first" stands after a later exception and "after exception" is still
    // reached. A status other than 0 is a failure whether negative or positive, as -1 and 7 show.
    const std::vector<Case> cases = {
        {{fail, fail, {0, "third", false}}, "third", kSuccessFrames},
        {{fail, {0, "second", false}, fail}, "second", kSuccessFrames},
        {{{0, "first", false}, {0, "second", false}, {0, "third", false}}, "third", kSuccessFrames},
        {{{0, "first", false}, {0, "", false}, fail}, "", kSuccessFrames},  // an empty text is a success
        {{{0, "first", false}, {0, "x", true}, fail}, "first", kSuccessFrames},
        {{{0, "x", true}, fail, {0, "after exception", false}}, "after exception", kSuccessFrames},
        {{fail, {-1, "x", false}, {7, "x", false}}, "previous", 9},  // nothing published at all
    };
    for (const Case& c : cases) {
        ScriptedDecoder decoder(c.script);
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "previous", 9);
        // Grey 200 is light at all three thresholds, so only the markers keep the attempts apart
        // and let each one take its own answer from the script.
        const cv::Mat image = withDistinctAttempts(uniformColourImage(8, 8, 200));
        publishRecognition(&image, state, aztecOnly(decoder));
        // A success does not end the attempts: all three run in each case, which is why a later
        // text can replace an earlier one.
        EXPECT_EQ(decoder.seen().size(), 3u) << c.text;
        EXPECT_STREQ(state.resultText.data(), c.text.c_str());
        EXPECT_EQ(state.successFrames.load(), c.frames) << c.text;
    }
}

TEST(PublishRecognition, DecoderGetsOwnedPictureWithRowsReversedAndStrideRounded) {
    // Width 13 (not a multiple of 4); only the top row of the image is dark.
    cv::Mat image = uniformColourImage(13, 5, 255);
    image.row(0).setTo(cv::Scalar(0, 0, 0));
    // This single pixel in image row 1 must arrive in decoder row 5 - 1 - 1 = 3, still in column
    // 12. It shows that the columns are not reversed along with the rows.
    image.at<cv::Vec3b>(1, 12) = cv::Vec3b(0, 0, 0);
    image = withDistinctAttempts(image);
    ScriptedDecoder decoder;
    AppState state;
    state.extendedRecognition = false;  // the classic attempts are what these tests are about
    prepareConsoleState(state, "", 0);
    publishRecognition(&image, state, aztecOnly(decoder));
    ASSERT_EQ(decoder.seen().size(), 3u);
    // The first picture seen is the one thresholded at 128.
    const SeenPicture& seen = decoder.seen()[0];
    EXPECT_EQ(seen.width, 13);
    // The stride is the width rounded up to a multiple of 4, so 13 becomes 16, while the width
    // itself stays 13.
    EXPECT_EQ(seen.stride, 16);
    EXPECT_EQ(seen.height, 5);
    EXPECT_EQ(seen.ownsData, 1);
    EXPECT_EQ(seen.format, 1);
    // The corners of the search rectangle are inclusive: width 13 and height 5 end at 12 and 4.
    EXPECT_EQ(std::vector<int>({seen.x0, seen.y0, seen.x1, seen.y1}), std::vector<int>({0, 0, 12, 4}));
    for (int x = 0; x < 13; ++x) {
        EXPECT_EQ(seen.at(x, 4), 0) << x;                  // the image's top row is the decoder's last row
        EXPECT_EQ(seen.at(x, 0), x == 12 ? 0 : 255) << x;  // the markers: 100 dark at 128, 150 light
    }
    EXPECT_EQ(seen.at(12, 3), 0);
    EXPECT_EQ(seen.at(11, 3), 255);
}

TEST(PublishRecognition, ModeSelectsTheDecoderAndUnknownModesCallNone) {
    struct Case {
        std::int32_t mode;
        std::vector<std::size_t> calls;  // aztec, data matrix, pdf417
    };
    // Modes 0, 1 and 2 each send all three attempts to one decoder. Values just outside that range
    // and one further off must reach none, and must leave the seeded text and count alone.
    const std::vector<Case> cases = {
        {0, {3, 0, 0}}, {1, {0, 3, 0}}, {2, {0, 0, 3}}, {-1, {0, 0, 0}}, {3, {0, 0, 0}}, {-7, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // These decoders get no script and supply their own answer, which is the "dark" expected
        // below.
        ScriptedDecoder aztec;
        ScriptedDecoder dataMatrix;
        ScriptedDecoder pdf417;
        const std::vector<SymbologyRow> decoders =
            tableWith(aztec.entry(), dataMatrix.entry(), pdf417.entry());
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "kept", 4);
        state.mode = static_cast<SymbologyMode>(c.mode);
        const cv::Mat image = withDistinctAttempts(imageWithDarkSquare(9, 9, 2, 2, 3));
        publishRecognition(&image, state, decoders);
        EXPECT_EQ(aztec.seen().size(), c.calls[0]) << c.mode;
        EXPECT_EQ(dataMatrix.seen().size(), c.calls[1]) << c.mode;
        EXPECT_EQ(pdf417.seen().size(), c.calls[2]) << c.mode;
        const bool called = c.mode >= 0 && c.mode <= 2;
        EXPECT_STREQ(state.resultText.data(), called ? "dark" : "kept") << c.mode;
        EXPECT_EQ(state.successFrames.load(), called ? kSuccessFrames : 4) << c.mode;
    }
}

TEST(PublishRecognition, ModeIsReadAfreshAtEveryAttempt) {
    AppState state;
    state.extendedRecognition = false;  // the classic attempts are what these tests are about
    prepareConsoleState(state, "", 0);
    ScriptedDecoder dataMatrix;
    int aztecCalls = 0;
    const std::vector<SymbologyRow> decoders =
        tableWith(failingDecoder([&] {
                      ++aztecCalls;
                      state.mode = SymbologyMode::DataMatrix;  // as a menu change would
                  }),
                  dataMatrix.entry());
    const cv::Mat image = withDistinctAttempts(uniformColourImage(6, 6, 255));
    publishRecognition(&image, state, decoders);
    EXPECT_EQ(aztecCalls, 1);
    EXPECT_EQ(dataMatrix.seen().size(), 2u);
}

TEST(PublishRecognition, ConsoleModeFillsResultTextAndWindowModeOnlyPublishes) {
    for (const bool console : {true, false}) {
        // The failure in the middle leaves two successes. resultText can only show the last of
        // them, while publishText receives both, in the order of the attempts.
        ScriptedDecoder decoder({{0, "one", false}, {1, "", false}, {0, "three", false}});
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "untouched", 0);
        // This has to come after prepareConsoleState, which turns console mode on.
        state.consoleMode = console;
        std::vector<std::string> published;
        state.publishText = [&](const char* text) { published.emplace_back(text); };
        const cv::Mat image = withDistinctAttempts(uniformColourImage(7, 3, 255));
        publishRecognition(&image, state, aztecOnly(decoder));
        EXPECT_EQ(state.successFrames.load(), kSuccessFrames);
        if (console) {
            EXPECT_STREQ(state.resultText.data(), "three");
            // publishText is set in both runs, so the empty list proves that console mode does not
            // call it.
            EXPECT_TRUE(published.empty());
        } else {
            EXPECT_STREQ(state.resultText.data(), "untouched");
            EXPECT_EQ(published, std::vector<std::string>({"one", "three"}));
        }
    }
}

TEST(PublishRecognition, AttemptsWithTheSamePictureAndDecoderAreDecodedOnceAndRepeatTheOutcome) {
    struct Case {
        const char* name;
        cv::Mat image;
        std::vector<Answer> script;
        std::size_t calls;
        std::vector<std::string> published;
    };
    const Answer fail{2, "junk", false};
    cv::Mat middleGrey = imageWithDarkSquare(8, 8, 1, 1, 3);
    middleGrey.at<cv::Vec3b>(6, 6) = cv::Vec3b(100, 100, 100);  // dark at 128 and 180, light at 80
    // These pictures go without markers on purpose. One made only of 0 and 255 is the same at 128,
    // 80 and 180, so a single call serves all three attempts and its success is published three
    // times. The pixel of grey 100 sets the attempt at 80 apart, which makes two calls. Each
    // script holds just as many answers as calls are expected.
    const std::vector<Case> cases = {
        {"black and white",
         imageWithDarkSquare(8, 8, 1, 1, 3),
         {{0, "one", false}},
         1,
         {"one", "one", "one"}},
        {"black and white, failing", imageWithDarkSquare(8, 8, 1, 1, 3), {fail}, 1, {}},
        // The third attempt repeats the first one's outcome, not the second's.
        {"first and third alike", middleGrey, {{0, "first", false}, fail}, 2, {"first", "first"}},
        {"first and third alike, second read", middleGrey, {fail, {0, "second", false}}, 2, {"second"}},
    };
    for (const Case& c : cases) {
        ScriptedDecoder decoder(c.script);
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "", 0);
        // Window mode records each publication, so repeated outcomes can be counted; resultText
        // would show only the last one.
        state.consoleMode = false;
        std::vector<std::string> published;
        state.publishText = [&](const char* text) { published.emplace_back(text); };
        publishRecognition(&c.image, state, aztecOnly(decoder));
        EXPECT_EQ(decoder.seen().size(), c.calls) << c.name;
        EXPECT_EQ(published, c.published) << c.name;
    }
}

TEST(PublishRecognition, AKeptWorkspaceReachesEveryAttemptAndChangesNoText) {
    // A camera loop hands its workspace to frame after frame: each attempt's decoder gets its finder.
    ReadWorkspace workspace;
    // Declared outside the loop, so it collects the options of both frames.
    ScriptedDecoder decoder;
    for (int frame = 0; frame < 2; ++frame) {
        AppState state;
        state.extendedRecognition = false;
        prepareConsoleState(state, "", 0);
        const cv::Mat image = withDistinctAttempts(imageWithDarkSquare(9, 9, 2, 2, 3));
        publishRecognition(&image, state, aztecOnly(decoder), &workspace);
    }
    // Two frames with three attempts each make 6 calls, and all of them must carry the finder of
    // the one workspace.
    ASSERT_EQ(decoder.options().size(), 6U);
    for (const DecoderOptions& options : decoder.options()) {
        EXPECT_EQ(options.regionFinder, workspace.regionFinder());
    }
    // The real decoders over a sequence of pictures, each symbol after a busy seeded texture (which
    // leaves the most regions and points behind), with the extended attempts: the same texts and
    // counts through one kept workspace as through fresh storage.
    struct Picture {
        SymbologyMode mode;
        cv::Mat image;
    };
    // The fixed seed gives the same texture on each run, so a failure can be repeated.
    std::mt19937 random(11);
    // Both sides are multiples of 3, which gives 80 by 107 blocks, so no block's rectangle runs
    // past the edge, which OpenCV would reject.
    cv::Mat texture(240, 321, CV_8UC3);
    for (int y = 0; y < texture.rows; y += 3) {
        for (int x = 0; x < texture.cols; x += 3) {
            const auto grey = static_cast<std::uint8_t>(random() % 256);
            texture(cv::Rect(x, y, 3, 3)).setTo(cv::Scalar(grey, grey, grey));
        }
    }
    std::vector<Picture> pictures;
    const std::pair<SymbologyMode, const char*> samples[] = {
        {SymbologyMode::Aztec, "samples/aztec-compact-L3.png"},
        {SymbologyMode::DataMatrix, "samples/datamatrix-18x18.png"},
        {SymbologyMode::Pdf417, "samples/pdf417-3x17.png"}};
    for (const auto& [mode, file] : samples) {
        // Copying a cv::Mat shares its pixels, so the three texture entries are one picture. This
        // relies on recognition leaving its source unchanged.
        pictures.push_back({mode, texture});
        pictures.push_back({mode, loadColourImage(file)});
        ASSERT_FALSE(pictures.back().image.empty()) << file;
    }
    // Each picture gets a new AppState, so the workspace is the only thing passed from one to the
    // next. The frame count joins the list after each picture, so a lost success shows up as well
    // as a wrong text.
    const auto texts = [&](ReadWorkspace* kept) {
        std::vector<std::string> published;
        for (const Picture& picture : pictures) {
            AppState state;
            state.mode = picture.mode;
            state.publishText = [&](const char* text) { published.emplace_back(text); };
            publishRecognition(&picture.image, state, kept);
            published.push_back("frames " + std::to_string(state.successFrames.load()));
        }
        return published;
    };
    const std::vector<std::string> fresh = texts(nullptr);
    // Two equal lists of failures would satisfy the comparison below, so exactly three of the six
    // pictures must succeed first.
    EXPECT_EQ(std::count(fresh.begin(), fresh.end(), "frames " + std::to_string(kSuccessFrames)), 3);
    EXPECT_EQ(texts(&workspace), fresh);
}

TEST(PublishRecognition, TheSamePictureForAnotherDecoderIsDecodedAgain) {
    AppState state;
    state.extendedRecognition = false;  // the classic attempts are what these tests are about
    prepareConsoleState(state, "", 0);
    ScriptedDecoder dataMatrix({{0, "matrix", false}});
    int aztecCalls = 0;
    const std::vector<SymbologyRow> decoders = tableWith(failingDecoder([&] {
                                                             ++aztecCalls;
                                                             state.mode = SymbologyMode::DataMatrix;
                                                         }),
                                                         dataMatrix.entry());
    // A uniform picture is the same at all three thresholds. The first attempt fails and switches
    // the mode, the second has the same picture but another decoder and so must decode, and the
    // third repeats the second's outcome. That makes one call for each decoder.
    const cv::Mat image = uniformColourImage(6, 6, 255);
    publishRecognition(&image, state, decoders);
    EXPECT_EQ(aztecCalls, 1);
    EXPECT_EQ(dataMatrix.seen().size(), 1u);
    EXPECT_STREQ(state.resultText.data(), "matrix");
}

TEST(PublishRecognition, PublishedTextIsCutAtItsFirstNulAndAtCapacity) {
    struct Case {
        std::string bytes;
        std::size_t published;
    };
    // The capacity includes the closing NUL, so a text of that length or longer keeps
    // kTextCapacity - 1 characters. The last case needs the explicit length 5, since a plain
    // literal would end at its NUL and never test the cut.
    const std::vector<Case> cases = {
        {std::string(kTextCapacity, 'x'), kTextCapacity - 1},
        {std::string(kTextCapacity + 10, 'x'), kTextCapacity - 1},
        {std::string("ab\0cd", 5), 2},
    };
    for (const Case& c : cases) {
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "", 0);
        const std::vector<SymbologyRow> decoders =
            tableWith([&](ScanImage picture, SearchRect, const DecoderOptions&) {
                // A decoder owns the picture it is given, so this one must release it even though
                // it never looks at it.
                releaseScanImage(picture);
                DecodedSymbol symbol;
                symbol.status = 0;
                // The bytes are handed over whole, with any NUL among them, so the cutting is left
                // to the publishing code.
                symbol.bytes.assign(c.bytes.begin(), c.bytes.end());
                return symbol;
            });
        const cv::Mat image = uniformColourImage(5, 5, 255);
        publishRecognition(&image, state, decoders);
        EXPECT_EQ(std::strlen(state.resultText.data()), c.published) << c.bytes.size();
        EXPECT_EQ(state.successFrames.load(), kSuccessFrames);
    }
}

TEST(PublishRecognition, UnusableSourcesDoNothing) {
    const cv::Mat empty;
    const cv::Mat wideGrey(6, 6, CV_16UC1, cv::Scalar(0));
    const cv::Mat fourChannels(6, 6, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    // The sources are a null pointer, an empty picture, one of 16-bit depth and one of four
    // channels. The cast gives the null the type of its neighbours, without which the loop could
    // not deduce one element type for the list.
    for (const cv::Mat* source : {static_cast<const cv::Mat*>(nullptr), &empty, &wideGrey, &fourChannels}) {
        // All three answers would succeed, so even one attempt that got through would replace
        // "kept" and raise the count.
        ScriptedDecoder decoder({{0, "x", false}, {0, "x", false}, {0, "x", false}});
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "kept", 0);
        publishRecognition(source, state, aztecOnly(decoder));
        EXPECT_TRUE(decoder.seen().empty());
        EXPECT_STREQ(state.resultText.data(), "kept");
        EXPECT_EQ(state.successFrames.load(), 0);
    }
}

TEST(PublishRecognition, SourceIsLeftUnchanged) {
    cv::Mat image = imageWithDarkSquare(10, 10, 1, 1, 4);
    // Three different channel values would reveal a grey conversion written back into the source,
    // which black and white pixels alone would not.
    image.at<cv::Vec3b>(8, 8) = cv::Vec3b(10, 100, 200);
    // clone copies the pixels. A plain copy would share them with image, and the comparison at the
    // end could not fail.
    const cv::Mat copy = image.clone();
    ScriptedDecoder decoder;
    AppState state;
    state.extendedRecognition = false;  // the classic attempts are what these tests are about
    prepareConsoleState(state, "", 0);
    publishRecognition(&image, state, aztecOnly(decoder));
    // NORM_INF is the largest difference in any channel, so 0 means that all the pixels are equal.
    EXPECT_EQ(cv::norm(image, copy, cv::NORM_INF), 0.0);
}

TEST(PublishRecognition, AnySymbologyPublishesTheTextOfEverySymbolOnce) {
    // The three samples side by side on a light ground.
    std::vector<cv::Mat> samples;
    for (const char* file :
         {"samples/aztec-compact-L3.png", "samples/datamatrix-18x18.png", "samples/pdf417-3x17.png"}) {
        samples.push_back(loadColourImage(file));
        ASSERT_FALSE(samples.back().empty()) << file;
    }
    // The width starts with a margin of 40 and adds each sample with 40 after it; the height
    // leaves 40 above and below the tallest one.
    int width = 40;
    int height = 0;
    for (const cv::Mat& sample : samples) {
        width += sample.cols + 40;
        height = std::max(height, sample.rows + 80);
    }
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
    // x grows by the same steps as width did, so each sample's rectangle stays inside the picture
    // with a light gap on both sides.
    int x = 40;
    for (const cv::Mat& sample : samples) {
        // The rectangle must match the sample in size and type. Otherwise copyTo would allocate a
        // new matrix for its target and the picture would stay blank there.
        sample.copyTo(picture(cv::Rect(x, 40, sample.cols, sample.rows)));
        x += sample.cols + 40;
    }
    AppState state;
    // The mode is not set here, because symbols of three kinds have to be found in one picture.
    state.anySymbology = true;
    std::vector<std::string> published;
    state.publishText = [&](const char* text) { published.emplace_back(text); };
    publishRecognition(&picture, state);
    // All the texts come in a single publication, neither one for each symbol nor one for each
    // attempt.
    ASSERT_EQ(published.size(), 1U);
    // The three symbols give three lines, joined by a newline with none after the last.
    EXPECT_EQ(published.front(),
              "Bell Give 2299, vary Rule$ tend PATH\n"
              "Away aged post call THEY wall Test best Mill\" data/ hunt 540) home K\n"
              "9 This@ 31 Dead high");
    EXPECT_EQ(state.successFrames.load(), kSuccessFrames);
}

}  // namespace
}  // namespace plexore::testing
