// The recognition driver with scripted stand-in decoders: threshold attempts, row order, strides,
// symbology selection, exception handling and where the text is published.

#include "window/recognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_images.h"

namespace plexore::testing {
namespace {

// What a stand-in decoder saw in one call.
struct SeenPicture {
    std::int32_t width = 0;
    std::int32_t stride = 0;
    std::int32_t height = 0;
    std::uint8_t ownsData = 0;
    std::uint8_t format = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<std::uint8_t> rows;  // the first `width` bytes of each row, row 0 first
    bool holdsDark() const { return std::find(rows.begin(), rows.end(), 0) != rows.end(); }
    std::uint8_t at(int x, int y) const { return rows[static_cast<std::size_t>(y * width + x)]; }
};

// One scripted answer: a status and a text, or an exception.
struct Answer {
    int status = 1;
    std::string text;
    bool raise = false;
};

// A decoder that records every picture and answers from a script (or by a rule when the script is
// empty: success with "dark" when the picture holds a dark pixel). It releases each picture it gets.
class ScriptedDecoder {
  public:
    explicit ScriptedDecoder(std::vector<Answer> script = {}) : script_(std::move(script)) {}

    SymbolDecoder entry() {
        return [this](ScanImage picture, SearchRect rect, const DecoderOptions& options) {
            options_.push_back(options);
            return decode(picture, rect.x0, rect.y0, rect.x1, rect.y1);
        };
    }
    const std::vector<DecoderOptions>& options() const { return options_; }
    const std::vector<SeenPicture>& seen() const { return seen_; }

  private:
    DecodedSymbol decode(ScanImage picture, int x0, int y0, int x1, int y1) {
        ScanImageGuard guard(picture);
        seen_.push_back(record(picture, x0, y0, x1, y1));
        Answer answer{1, "", false};
        if (script_.empty()) {
            answer = seen_.back().holdsDark() ? Answer{0, "dark", false} : Answer{1, "", false};
        } else if (seen_.size() <= script_.size()) {
            answer = script_[seen_.size() - 1];
        }
        if (answer.raise) {
            throw std::runtime_error("stand-in failure");
        }
        DecodedSymbol symbol;
        symbol.status = answer.status;
        symbol.corners[0] = PointI{x0 + 1, y0 + 2};
        symbol.bytes.assign(answer.text.begin(), answer.text.end());
        return symbol;
    }

    static SeenPicture record(const ScanImage& picture, int x0, int y0, int x1, int y1) {
        SeenPicture seen{picture.width,
                         picture.stride,
                         picture.height,
                         picture.ownsData,
                         picture.format,
                         x0,
                         y0,
                         x1,
                         y1,
                         {}};
        for (int y = 0; y < picture.height; ++y) {
            const std::uint8_t* row = picture.data + static_cast<std::ptrdiff_t>(y) * picture.stride;
            seen.rows.insert(seen.rows.end(), row, row + picture.width);
        }
        return seen;
    }

    std::vector<Answer> script_;
    std::vector<SeenPicture> seen_;
    std::vector<DecoderOptions> options_;
};

void prepareConsoleState(AppState& state, const char* previousText, std::int32_t previousFrames) {
    state.mode = SymbologyMode::Aztec;
    state.consoleMode = true;
    std::strcpy(state.resultText.data(), previousText);
    state.successFrames = previousFrames;
}

// The standard rows with the given decoders in place of the real ones (none: the row has no decoder).
std::vector<SymbologyRow> tableWith(SymbolDecoder aztec, SymbolDecoder dataMatrix = {}, SymbolDecoder pdf417 = {}) {
    const SymbologyTable standard = standardSymbologies();
    std::vector<SymbologyRow> table(standard.begin(), standard.end());
    table[0].decode = std::move(aztec);
    table[1].decode = std::move(dataMatrix);
    table[2].decode = std::move(pdf417);
    return table;
}

std::vector<SymbologyRow> aztecOnly(ScriptedDecoder& decoder) {
    return tableWith(decoder.entry());
}

SymbolDecoder failingDecoder(std::function<void()> sideEffect) {
    return [sideEffect](ScanImage picture, SearchRect, const DecoderOptions&) {
        releaseScanImage(picture);
        sideEffect();
        DecodedSymbol symbol;
        symbol.status = 1;
        return symbol;
    };
}

// Greys the two bottom-right pixels to 100 and 150, so that the attempts at 128, 80 and 180 see
// three different binary pictures and each of them reaches the decoder.
cv::Mat withDistinctAttempts(cv::Mat image) {
    image.at<cv::Vec3b>(image.rows - 1, image.cols - 1) = cv::Vec3b(100, 100, 100);
    image.at<cv::Vec3b>(image.rows - 1, image.cols - 2) = cv::Vec3b(150, 150, 150);
    return image;
}

TEST(RecognizeImage, GreyLevelDecidesWhichThresholdAttemptsSeeTheSymbol) {
    // A dark square of the given grey on a light background of 230: dark at threshold t when grey <= t.
    struct Case {
        int grey;
        std::vector<bool> darkAt;  // attempts 128, 80, 180 in this order
    };
    const std::vector<Case> cases = {
        {0, {true, true, true}},     {80, {true, true, true}},     {81, {true, false, true}},
        {128, {true, false, true}},  {129, {false, false, true}},  {150, {false, false, true}},
        {180, {false, false, true}}, {181, {false, false, false}},
    };
    for (const Case& c : cases) {
        cv::Mat image = uniformColourImage(12, 10, 230);
        image(cv::Rect(3, 2, 4, 4)).setTo(cv::Scalar(c.grey, c.grey, c.grey));
        image = withDistinctAttempts(image);
        const Answer read{0, "dark", false};
        const Answer missed{1, "", false};
        ScriptedDecoder decoder({c.darkAt[0] ? read : missed, c.darkAt[1] ? read : missed,
                                 c.darkAt[2] ? read : missed});
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "before", 0);
        recognizeImage(&image, state, aztecOnly(decoder));
        ASSERT_EQ(decoder.seen().size(), 3u) << c.grey;
        for (std::size_t i = 0; i < 3; ++i) {
            // Image row 4 is the decoder's row 5 (rows reversed).
            EXPECT_EQ(decoder.seen()[i].at(4, 5) == 0, c.darkAt[i]) << "grey " << c.grey << " attempt " << i;
        }
        const bool found = std::find(c.darkAt.begin(), c.darkAt.end(), true) != c.darkAt.end();
        EXPECT_STREQ(state.resultText.data(), found ? "dark" : "before") << c.grey;
        EXPECT_EQ(state.successFrames.load(), found ? kSuccessFrames : 0) << c.grey;
    }
}

TEST(RecognizeImage, LastSuccessfulAttemptsTextStands) {
    struct Case {
        std::vector<Answer> script;
        std::string text;
        std::int32_t frames;
    };
    const Answer fail{3, "junk", false};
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
        const cv::Mat image = withDistinctAttempts(uniformColourImage(8, 8, 200));
        recognizeImage(&image, state, aztecOnly(decoder));
        EXPECT_EQ(decoder.seen().size(), 3u) << c.text;
        EXPECT_STREQ(state.resultText.data(), c.text.c_str());
        EXPECT_EQ(state.successFrames.load(), c.frames) << c.text;
    }
}

TEST(RecognizeImage, DecoderGetsOwnedPictureWithRowsReversedAndStrideRounded) {
    // Width 13 (not a multiple of 4); only the top row of the image is dark.
    cv::Mat image = uniformColourImage(13, 5, 255);
    image.row(0).setTo(cv::Scalar(0, 0, 0));
    image.at<cv::Vec3b>(1, 12) = cv::Vec3b(0, 0, 0);
    image = withDistinctAttempts(image);
    ScriptedDecoder decoder;
    AppState state;
    state.extendedRecognition = false;  // the classic attempts are what these tests are about
    prepareConsoleState(state, "", 0);
    recognizeImage(&image, state, aztecOnly(decoder));
    ASSERT_EQ(decoder.seen().size(), 3u);
    const SeenPicture& seen = decoder.seen()[0];
    EXPECT_EQ(seen.width, 13);
    EXPECT_EQ(seen.stride, 16);
    EXPECT_EQ(seen.height, 5);
    EXPECT_EQ(seen.ownsData, 1);
    EXPECT_EQ(seen.format, 1);
    EXPECT_EQ(std::vector<int>({seen.x0, seen.y0, seen.x1, seen.y1}), std::vector<int>({0, 0, 12, 4}));
    for (int x = 0; x < 13; ++x) {
        EXPECT_EQ(seen.at(x, 4), 0) << x;  // the image's top row is the decoder's last row
        EXPECT_EQ(seen.at(x, 0), x == 12 ? 0 : 255) << x;  // the markers: 100 dark at 128, 150 light
    }
    EXPECT_EQ(seen.at(12, 3), 0);
    EXPECT_EQ(seen.at(11, 3), 255);
}

TEST(RecognizeImage, ModeSelectsTheDecoderAndUnknownModesCallNone) {
    struct Case {
        std::int32_t mode;
        std::vector<std::size_t> calls;  // aztec, data matrix, pdf417
    };
    const std::vector<Case> cases = {
        {0, {3, 0, 0}}, {1, {0, 3, 0}}, {2, {0, 0, 3}}, {-1, {0, 0, 0}}, {3, {0, 0, 0}}, {-7, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        ScriptedDecoder aztec;
        ScriptedDecoder dataMatrix;
        ScriptedDecoder pdf417;
        const std::vector<SymbologyRow> decoders = tableWith(aztec.entry(), dataMatrix.entry(), pdf417.entry());
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "kept", 4);
        state.mode = static_cast<SymbologyMode>(c.mode);
        const cv::Mat image = withDistinctAttempts(imageWithDarkSquare(9, 9, 2, 2, 3));
        recognizeImage(&image, state, decoders);
        EXPECT_EQ(aztec.seen().size(), c.calls[0]) << c.mode;
        EXPECT_EQ(dataMatrix.seen().size(), c.calls[1]) << c.mode;
        EXPECT_EQ(pdf417.seen().size(), c.calls[2]) << c.mode;
        const bool called = c.mode >= 0 && c.mode <= 2;
        EXPECT_STREQ(state.resultText.data(), called ? "dark" : "kept") << c.mode;
        EXPECT_EQ(state.successFrames.load(), called ? kSuccessFrames : 4) << c.mode;
    }
}

TEST(RecognizeImage, ModeIsReadAfreshAtEveryAttempt) {
    AppState state;
    state.extendedRecognition = false;  // the classic attempts are what these tests are about
    prepareConsoleState(state, "", 0);
    ScriptedDecoder dataMatrix;
    int aztecCalls = 0;
    const std::vector<SymbologyRow> decoders = tableWith(failingDecoder([&] {
                                                          ++aztecCalls;
                                                          state.mode = SymbologyMode::DataMatrix;  // as a menu change would
                                                      }),
                                                      dataMatrix.entry());
    const cv::Mat image = withDistinctAttempts(uniformColourImage(6, 6, 255));
    recognizeImage(&image, state, decoders);
    EXPECT_EQ(aztecCalls, 1);
    EXPECT_EQ(dataMatrix.seen().size(), 2u);
}

TEST(RecognizeImage, ConsoleModeFillsResultTextAndWindowModeOnlyPublishes) {
    for (const bool console : {true, false}) {
        ScriptedDecoder decoder({{0, "one", false}, {1, "", false}, {0, "three", false}});
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "untouched", 0);
        state.consoleMode = console;
        std::vector<std::string> published;
        state.publishText = [&](const char* text) { published.emplace_back(text); };
        const cv::Mat image = withDistinctAttempts(uniformColourImage(7, 3, 255));
        recognizeImage(&image, state, aztecOnly(decoder));
        EXPECT_EQ(state.successFrames.load(), kSuccessFrames);
        if (console) {
            EXPECT_STREQ(state.resultText.data(), "three");
            EXPECT_TRUE(published.empty());
        } else {
            EXPECT_STREQ(state.resultText.data(), "untouched");
            EXPECT_EQ(published, std::vector<std::string>({"one", "three"}));
        }
    }
}

TEST(RecognizeImage, AttemptsWithTheSamePictureAndDecoderAreDecodedOnceAndRepeatTheOutcome) {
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
    const std::vector<Case> cases = {
        {"black and white", imageWithDarkSquare(8, 8, 1, 1, 3), {{0, "one", false}}, 1, {"one", "one", "one"}},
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
        state.consoleMode = false;
        std::vector<std::string> published;
        state.publishText = [&](const char* text) { published.emplace_back(text); };
        recognizeImage(&c.image, state, aztecOnly(decoder));
        EXPECT_EQ(decoder.seen().size(), c.calls) << c.name;
        EXPECT_EQ(published, c.published) << c.name;
    }
}

TEST(RecognizeImage, TheSamePictureForAnotherDecoderIsDecodedAgain) {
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
    const cv::Mat image = uniformColourImage(6, 6, 255);
    recognizeImage(&image, state, decoders);
    EXPECT_EQ(aztecCalls, 1);
    EXPECT_EQ(dataMatrix.seen().size(), 1u);
    EXPECT_STREQ(state.resultText.data(), "matrix");
}

TEST(RecognizeImage, PublishedTextIsCutAtItsFirstNulAndAtCapacity) {
    struct Case {
        std::string bytes;
        std::size_t published;
    };
    const std::vector<Case> cases = {
        {std::string(kTextCapacity, 'x'), kTextCapacity - 1},
        {std::string(kTextCapacity + 10, 'x'), kTextCapacity - 1},
        {std::string("ab\0cd", 5), 2},
    };
    for (const Case& c : cases) {
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "", 0);
        const std::vector<SymbologyRow> decoders = tableWith([&](ScanImage picture, SearchRect, const DecoderOptions&) {
            releaseScanImage(picture);
            DecodedSymbol symbol;
            symbol.status = 0;
            symbol.bytes.assign(c.bytes.begin(), c.bytes.end());
            return symbol;
        });
        const cv::Mat image = uniformColourImage(5, 5, 255);
        recognizeImage(&image, state, decoders);
        EXPECT_EQ(std::strlen(state.resultText.data()), c.published) << c.bytes.size();
        EXPECT_EQ(state.successFrames.load(), kSuccessFrames);
    }
}

TEST(RecognizeImage, UnusableSourcesDoNothing) {
    const cv::Mat empty;
    const cv::Mat grey(6, 6, CV_8UC1, cv::Scalar(0));
    const cv::Mat fourChannels(6, 6, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    for (const cv::Mat* source : {static_cast<const cv::Mat*>(nullptr), &empty, &grey, &fourChannels}) {
        ScriptedDecoder decoder({{0, "x", false}, {0, "x", false}, {0, "x", false}});
        AppState state;
        state.extendedRecognition = false;  // the classic attempts are what these tests are about
        prepareConsoleState(state, "kept", 0);
        recognizeImage(source, state, aztecOnly(decoder));
        EXPECT_TRUE(decoder.seen().empty());
        EXPECT_STREQ(state.resultText.data(), "kept");
        EXPECT_EQ(state.successFrames.load(), 0);
    }
}

TEST(RecognizeImage, SourceIsLeftUnchanged) {
    cv::Mat image = imageWithDarkSquare(10, 10, 1, 1, 4);
    image.at<cv::Vec3b>(8, 8) = cv::Vec3b(10, 100, 200);
    const cv::Mat copy = image.clone();
    ScriptedDecoder decoder;
    AppState state;
    state.extendedRecognition = false;  // the classic attempts are what these tests are about
    prepareConsoleState(state, "", 0);
    recognizeImage(&image, state, aztecOnly(decoder));
    EXPECT_EQ(cv::norm(image, copy, cv::NORM_INF), 0.0);
}

std::vector<double> thresholdsOf(const Recognition& recognition) {
    std::vector<double> thresholds;
    for (const AttemptRecord& attempt : recognition.attempts) {
        thresholds.push_back(attempt.attempt.threshold);
    }
    return thresholds;
}

TEST(Recognize, RecordsEveryClassicAttemptAndChoosesTheLastSuccess) {
    ScriptedDecoder decoder({{3, "junk", false}, {0, "second", false}, {9, "", false}});
    const std::vector<SymbologyRow> table = aztecOnly(decoder);
    const cv::Mat image = withDistinctAttempts(uniformColourImage(8, 6, 200));
    const Recognition recognition = recognize(image, &table[0]);
    ASSERT_EQ(recognition.attempts.size(), 3u);
    EXPECT_EQ(thresholdsOf(recognition), (std::vector<double>{128.0, 80.0, 180.0}));
    const std::vector<int> statuses{3, 0, 9};
    for (std::size_t i = 0; i < 3; ++i) {
        const AttemptRecord& attempt = recognition.attempts[i];
        EXPECT_EQ(attempt.end, AttemptEnd::Decoded) << i;
        EXPECT_FALSE(attempt.repeated) << i;
        EXPECT_EQ(attempt.symbol.status, statuses[i]) << i;
        EXPECT_EQ(attempt.ok(), i == 1) << i;
        EXPECT_FALSE(decoder.options()[i].extendedReach) << i;
    }
    EXPECT_STREQ(recognition.attempts[0].statusName, "AztecNoCorners");
    EXPECT_STREQ(recognition.attempts[1].statusName, "AztecOk");
    EXPECT_EQ(recognition.chosen, 1);
    ASSERT_NE(recognition.result(), nullptr);
    EXPECT_EQ(std::string(recognition.result()->bytes.begin(), recognition.result()->bytes.end()), "second");
    EXPECT_EQ(recognition.result()->corners[0].x, 1);  // the decoder's corners, as given
    EXPECT_EQ(recognition.result()->corners[0].y, 2);
}

TEST(Recognize, IdenticalPicturesRepeatTheEarlierOutcomeUnlessReuseIsOff) {
    for (const bool reuse : {true, false}) {
        ScriptedDecoder decoder({{0, "one", false}, {0, "two", false}, {0, "three", false}});
        const std::vector<SymbologyRow> table = aztecOnly(decoder);
        AttemptPlan plan;
        plan.reuseSamePicture = reuse;
        const Recognition recognition = recognize(imageWithDarkSquare(8, 8, 1, 1, 3), &table[0], plan);
        ASSERT_EQ(recognition.attempts.size(), 3u) << reuse;
        EXPECT_EQ(decoder.seen().size(), reuse ? 1u : 3u);
        EXPECT_EQ(recognition.chosen, 2) << reuse;
        const std::vector<std::uint8_t>& text = recognition.result()->bytes;
        EXPECT_EQ(std::string(text.begin(), text.end()), reuse ? "one" : "three");
        EXPECT_EQ(recognition.attempts[1].repeated, reuse);
        EXPECT_EQ(recognition.attempts[2].repeated, reuse);
    }
}

TEST(Recognize, ExtendedAttemptsRunOnlyWhenSwitchedOnAndNoClassicAttemptSucceeded) {
    const std::vector<Attempt> extended = {{Binarisation::GlobalThreshold, 100.0, DecoderOptions{true}},
                                           {Binarisation::GlobalThreshold, 150.0, DecoderOptions{true}},
                                           {Binarisation::GlobalThreshold, 200.0, DecoderOptions{true}}};
    const Answer fail{1, "", false};
    const Answer read{0, "read", false};
    struct Case {
        const char* name;
        bool on;
        std::vector<Answer> script;
        std::vector<double> thresholds;
        int chosen;
    };
    const std::vector<Case> cases = {
        {"off", false, {fail, fail, fail, read}, {128, 80, 180}, -1},
        {"classic success", true, {fail, read, fail, read}, {128, 80, 180}, 1},
        {"stops at the first success", true, {fail, fail, fail, fail, read, read}, {128, 80, 180, 100, 150}, 4},
        {"none succeeds", true, {fail, fail, fail, fail, fail, fail}, {128, 80, 180, 100, 150, 200}, -1},
    };
    for (const Case& c : cases) {
        ScriptedDecoder decoder(c.script);
        const std::vector<SymbologyRow> table = aztecOnly(decoder);
        AttemptPlan plan;
        plan.extended = extended;
        plan.extendedOn = c.on;
        plan.reuseSamePicture = false;
        const Recognition recognition = recognize(withDistinctAttempts(uniformColourImage(8, 8, 230)), &table[0], plan);
        EXPECT_EQ(thresholdsOf(recognition), c.thresholds) << c.name;
        EXPECT_EQ(recognition.chosen, c.chosen) << c.name;
        for (std::size_t i = 0; i < decoder.options().size(); ++i) {
            EXPECT_EQ(decoder.options()[i].extendedReach, i >= 3) << c.name << " " << i;
        }
    }
}

TEST(Recognize, AttemptsWithoutADecoderOrWithAFailingOneEndSoAndFindNothing) {
    const cv::Mat image = withDistinctAttempts(uniformColourImage(8, 8, 230));
    const Recognition none = recognize(image, nullptr);
    ASSERT_EQ(none.attempts.size(), 3u);
    for (const AttemptRecord& attempt : none.attempts) {
        EXPECT_EQ(attempt.end, AttemptEnd::NoDecoder);
        EXPECT_STREQ(attempt.statusName, "NoDecoder");
    }
    EXPECT_FALSE(none.found());
    EXPECT_EQ(none.result(), nullptr);

    ScriptedDecoder decoder({{0, "x", true}, {0, "x", true}, {0, "x", true}});
    const std::vector<SymbologyRow> table = aztecOnly(decoder);
    const Recognition failing = recognize(image, &table[0]);
    ASSERT_EQ(failing.attempts.size(), 3u);
    EXPECT_EQ(failing.attempts[0].end, AttemptEnd::Failed);
    EXPECT_STREQ(failing.attempts[0].statusName, "DecoderFailed");
    EXPECT_FALSE(failing.found());

    EXPECT_TRUE(recognize(cv::Mat(), &table[0]).attempts.empty());
    EXPECT_TRUE(recognize(cv::Mat(4, 4, CV_8UC1, cv::Scalar(0)), &table[0]).attempts.empty());
    EXPECT_TRUE(recognizeGrey(image, &table[0]).attempts.empty());
}

TEST(PackGreyImage, StrideIsWidthRoundedUpToFourAndRowsAreCopied) {
    for (int width = 1; width <= 9; ++width) {
        // A view into a wider image, so the source's row step differs from its width.
        cv::Mat wide(3, 20, CV_8UC1);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 20; ++x) {
                wide.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>(y * 20 + x);
            }
        }
        const cv::Mat grey = wide(cv::Rect(1, 0, width, 3));
        ScanImage picture = packGreyImage(grey);
        ScanImageGuard guard(picture);
        ASSERT_NE(picture.data, nullptr);
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.stride, (width + 3) / 4 * 4) << width;
        EXPECT_EQ(picture.height, 3);
        EXPECT_EQ(picture.ownsData, 1);
        EXPECT_EQ(picture.format, 1);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                EXPECT_EQ(picture.data[y * picture.stride + x], y * 20 + x + 1)
                    << width << " " << x << "," << y;
            }
        }
    }
}

TEST(PackGreyImage, RefusesImagesThatAreNotOneChannelBytes) {
    for (const cv::Mat& image : {cv::Mat(), cv::Mat(4, 4, CV_8UC3), cv::Mat(4, 4, CV_16UC1)}) {
        const ScanImage picture = packGreyImage(image);
        EXPECT_EQ(picture.data, nullptr);
        EXPECT_EQ(picture.ownsData, 0);
    }
}

}  // namespace
}  // namespace plexore::testing
