// The recognition: a colour picture and its grey conversion read alike, attempt by attempt; and with
// scripted stand-in decoders every classic attempt recorded, repeated pictures, the extended attempts'
// turn, failing decoders, and the picture handed to a decoder.

#include "reader/recognition.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "reader/attempt_picture.h"
#include "reader/opencv_adapter.h"
#include "support/scripted_decoder.h"
#include "support/test_images.h"

namespace plexore::testing {
namespace {

// The two runs are held against each other attempt by attempt, not just by their final text, so a
// difference in one threshold step shows even when both end with the same symbol. Only the Aztec
// row on the PDF417 sample is expected to find nothing, which also compares the attempts of a
// search without success.
TEST(Recognize, AGreyPictureGetsTheAttemptsOfItsColourOriginal) {
    struct Case {
        const char* file;
        SymbologyMode mode;
    };
    // The samples read; the Aztec row on the PDF417 sample reads nothing and runs the extended list.
    for (const Case c : {Case{"samples/datamatrix-18x18.png", SymbologyMode::DataMatrix},
                         Case{"samples/pdf417-3x17.png", SymbologyMode::Pdf417},
                         Case{"samples/pdf417-3x17.png", SymbologyMode::Aztec}}) {
        SCOPED_TRACE(c.file);
        const cv::Mat colour = loadColourImage(c.file);
        ASSERT_FALSE(colour.empty());
        cv::Mat grey;
        convertToGrey(colour, grey);
        const SymbologyRow* row = symbologyForMode(standardSymbologies(), c.mode);
        AttemptPlan plan;
        plan.extendedOn = true;
        const Recognition fromColour = recognize(colour, row, plan);
        const Recognition fromGrey = recognize(grey, row, plan);
        ASSERT_GE(fromColour.attempts.size(), 3u);
        // This must stop the test on a mismatch: the loop below indexes both lists with the colour
        // run's count and would read past the end of a shorter grey list.
        ASSERT_EQ(fromGrey.attempts.size(), fromColour.attempts.size());
        EXPECT_EQ(fromGrey.chosen, fromColour.chosen);
        EXPECT_EQ(fromColour.found(), c.mode != SymbologyMode::Aztec);
        for (std::size_t i = 0; i < fromColour.attempts.size(); ++i) {
            const AttemptRecord& a = fromColour.attempts[i];
            const AttemptRecord& b = fromGrey.attempts[i];
            EXPECT_EQ(a.end, b.end) << i;
            EXPECT_EQ(a.symbol.status, b.symbol.status) << i;
            EXPECT_EQ(a.symbol.bytes, b.symbol.bytes) << i;
            // Corners are compared without a tolerance, because both runs should hand the decoder
            // the very same pixels and so leave no room for rounding differences.
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(a.symbol.corners[k].x, b.symbol.corners[k].x) << i;
                EXPECT_EQ(a.symbol.corners[k].y, b.symbol.corners[k].y) << i;
            }
        }
    }
}

// Gives one entry per recorded attempt, in the order they ran, whether it was decoded, repeated or
// failed. The tests use it to tell which attempts ran.
std::vector<double> thresholdsOf(const Recognition& recognition) {
    std::vector<double> thresholds;
    for (const AttemptRecord& attempt : recognition.attempts) {
        thresholds.push_back(attempt.attempt.threshold);
    }
    return thresholds;
}

TEST(Recognize, RecordsEveryClassicAttemptAndChoosesTheLastSuccess) {
    // Each answer is a status, a text and whether the decoder fails, and one is used up per
    // decode. Status 0 is the success, so only the second of these attempts is ok.
    ScriptedDecoder decoder({{3, "junk", false}, {0, "second", false}, {9, "", false}});
    // The row refers to this decoder and not to a copy, since the calls are read back from it
    // afterwards. Both the decoder and the table have to outlive the recognition.
    const std::vector<SymbologyRow> table = aztecOnly(decoder);
    // A uniform 200 lies above all three thresholds (128, 80 and 180), so the plain picture would
    // come out the same each time and the later attempts would be repeats. Distinct pictures make
    // every scripted answer count.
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
    // The failure after the success, status 9, does not displace it: the choice stays at index 1
    // although a third attempt ran.
    EXPECT_EQ(recognition.chosen, 1);
    ASSERT_NE(recognition.result(), nullptr);
    EXPECT_EQ(std::string(recognition.result()->bytes.begin(), recognition.result()->bytes.end()), "second");
    EXPECT_EQ(recognition.result()->corners[0].x, 1);  // the decoder's corners, as given
    EXPECT_EQ(recognition.result()->corners[0].y, 2);
}

// With reuse the decoder is asked once, and attempts 1 and 2 take over its "one" with status 0.
// They count as successes too, so the last one, index 2, is chosen in both runs. Only the text
// tells them apart: "one" when reused, "three" when each attempt is decoded.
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

// Whether a binary picture holds only 0 and 255 (only such pictures are taken for one another).
bool onlyTwoValues(const cv::Mat& binary) {
    for (int y = 0; y < binary.rows; ++y) {
        const std::uint8_t* row = binary.ptr<std::uint8_t>(y);
        for (int x = 0; x < binary.cols; ++x) {
            if (row[x] != 0 && row[x] != 255) {
                return false;
            }
        }
    }
    return true;
}

TEST(Recognize, RepeatedAttemptsAreExactlyThoseWhosePictureAnEarlierAttemptMade) {
    // Black and white samples (the three thresholds make one picture), the same with a grey band that
    // only the lowest threshold leaves light (the first and third alike), and seeded texture (all
    // differ), read as every symbology with the extended attempts: an attempt repeats an earlier
    // outcome exactly when an earlier attempt with the same reach made the same two-valued picture,
    // and the classic outcomes are those of decoding every attempt.
    std::vector<cv::Mat> pictures;
    for (const char* file :
         {"samples/aztec-compact-L3.png", "samples/datamatrix-18x18.png", "samples/pdf417-3x17.png"}) {
        cv::Mat sample = loadColourImage(file);
        ASSERT_FALSE(sample.empty()) << file;
        pictures.push_back(sample);
        // A cv::Mat copy shares its pixels, so without the clone the band would also be painted
        // into the plain sample already in the list.
        cv::Mat banded = sample.clone();
        // The band covers the middle third. Its value 100 is above 80 but below 128 and 180, so
        // attempt 1 sees it light while attempts 0 and 2 see it dark and make the same picture.
        banded(cv::Rect(0, sample.rows / 3, sample.cols, sample.rows / 3)).setTo(cv::Scalar(100, 100, 100));
        pictures.push_back(banded);
    }
    // The generator's sequence for a given seed is fixed by the C++ standard, and taking it modulo
    // 256 avoids the distributions, whose results may differ between libraries. The texture is
    // therefore the same everywhere.
    std::mt19937 random(3);
    cv::Mat texture(120, 161, CV_8UC3);
    for (int y = 0; y < texture.rows; ++y) {
        for (int x = 0; x < texture.cols; ++x) {
            const auto grey = static_cast<std::uint8_t>(random() % 256);
            texture.at<cv::Vec3b>(y, x) = cv::Vec3b(grey, grey, grey);
        }
    }
    pictures.push_back(texture);
    int repeated = 0;
    int decoded = 0;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        cv::Mat grey;
        convertToGrey(pictures[p], grey);
        for (const SymbologyMode mode :
             {SymbologyMode::Aztec, SymbologyMode::DataMatrix, SymbologyMode::Pdf417}) {
            SCOPED_TRACE(::testing::Message() << "picture " << p << " mode " << static_cast<int>(mode));
            const SymbologyRow* row = symbologyForMode(standardSymbologies(), mode);
            AttemptPlan plan;
            plan.extendedOn = true;
            // Both runs use the same grey picture, row and attempts; only the reuse switch changes
            // in between, so any difference in outcome comes from reuse.
            const Recognition reused = recognize(grey, row, plan);
            plan.reuseSamePicture = false;
            const Recognition each = recognize(grey, row, plan);
            std::vector<cv::Mat> binaries;
            for (std::size_t i = 0; i < reused.attempts.size(); ++i) {
                const AttemptRecord& record = reused.attempts[i];
                // The picture is rebuilt here from the recorded attempt, independently of the
                // recognition's own bookkeeping. One is added per attempt, repeated or not, so
                // that the indexes of both lists stay in step.
                binaries.push_back(prepareAttemptPicture(grey, record.attempt));
                bool made = false;
                // The order of the conditions matters: sizes are compared before the pixels,
                // because OpenCV throws when comparing matrices of different size. Checking only
                // picture i for two values is enough, as an equal picture j then has them too.
                for (std::size_t j = 0; j < i && !made; ++j) {
                    made = reused.attempts[j].end == AttemptEnd::Decoded &&
                           reused.attempts[j].attempt.decoder.extendedReach ==
                               record.attempt.decoder.extendedReach &&
                           binaries[j].size() == binaries[i].size() && onlyTwoValues(binaries[i]) &&
                           cv::countNonZero(binaries[j] != binaries[i]) == 0;
                }
                // Equality checks both directions: a decode that could have been saved fails here,
                // and so does an outcome reused for a picture that differs.
                EXPECT_EQ(record.repeated, made) << "attempt " << i;
                repeated += record.repeated ? 1 : 0;
                decoded += record.repeated ? 0 : 1;
            }
            for (std::size_t i = 0; i < classicAttempts().size(); ++i) {
                ASSERT_LT(i, each.attempts.size());
                EXPECT_EQ(reused.attempts[i].symbol.status, each.attempts[i].symbol.status) << i;
                EXPECT_EQ(reused.attempts[i].symbol.bytes, each.attempts[i].symbol.bytes) << i;
            }
        }
    }
    // These totals guard against an empty proof: if nothing had been repeated, or everything had,
    // the comparisons above would have exercised one side only.
    EXPECT_GT(repeated, 0);
    EXPECT_GT(decoded, 0);
}

TEST(Recognize, ExtendedAttemptsRunOnlyWhenSwitchedOnAndNoClassicAttemptSucceeded) {
    // None of these thresholds occurs among the classic 128, 80 and 180, so the list of thresholds
    // alone shows which extended attempts ran.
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
    // A classic success at index 1 does not cut the classic attempts short, but it keeps the
    // extended ones from starting. The extended ones do stop early: three classic failures and one
    // extended failure put the success at index 4, and the sixth answer stays unused. A chosen
    // index of -1 means that none succeeded.
    const std::vector<Case> cases = {
        {"off", false, {fail, fail, fail, read}, {128, 80, 180}, -1},
        {"classic success", true, {fail, read, fail, read}, {128, 80, 180}, 1},
        {"stops at the first success",
         true,
         {fail, fail, fail, fail, read, read},
         {128, 80, 180, 100, 150},
         4},
        {"none succeeds", true, {fail, fail, fail, fail, fail, fail}, {128, 80, 180, 100, 150, 200}, -1},
    };
    for (const Case& c : cases) {
        ScriptedDecoder decoder(c.script);
        const std::vector<SymbologyRow> table = aztecOnly(decoder);
        AttemptPlan plan;
        plan.extended = extended;
        plan.extendedOn = c.on;
        // With reuse off each attempt takes the next scripted answer, so position in the script
        // and attempt index agree.
        plan.reuseSamePicture = false;
        const Recognition recognition =
            recognize(withDistinctAttempts(uniformColourImage(8, 8, 230)), &table[0], plan);
        EXPECT_EQ(thresholdsOf(recognition), c.thresholds) << c.name;
        EXPECT_EQ(recognition.chosen, c.chosen) << c.name;
        // The decoder notes its options once per call. The first three calls are the classic ones,
        // so the extended reach must begin exactly at index 3; cases without extended attempts end
        // before it.
        for (std::size_t i = 0; i < decoder.options().size(); ++i) {
            EXPECT_EQ(decoder.options()[i].extendedReach, i >= 3) << c.name << " " << i;
        }
    }
}

TEST(Recognize, AttemptsWithoutADecoderOrWithAFailingOneEndSoAndFindNothing) {
    const cv::Mat image = withDistinctAttempts(uniformColourImage(8, 8, 230));
    // Without a row the attempts are still recorded, each ending as NoDecoder, so a caller sees
    // three entries and not an empty list.
    const Recognition none = recognize(image, nullptr);
    ASSERT_EQ(none.attempts.size(), 3u);
    for (const AttemptRecord& attempt : none.attempts) {
        EXPECT_EQ(attempt.end, AttemptEnd::NoDecoder);
        EXPECT_STREQ(attempt.statusName, "NoDecoder");
    }
    EXPECT_FALSE(none.found());
    EXPECT_EQ(none.result(), nullptr);

    // The answers carry status 0 and a text, which would be a success if the decoder did not fail.
    // The failure has to win over the status for nothing to be found.
    ScriptedDecoder decoder({{0, "x", true}, {0, "x", true}, {0, "x", true}});
    const std::vector<SymbologyRow> table = aztecOnly(decoder);
    const Recognition failing = recognize(image, &table[0]);
    ASSERT_EQ(failing.attempts.size(), 3u);
    EXPECT_EQ(failing.attempts[0].end, AttemptEnd::Failed);
    EXPECT_STREQ(failing.attempts[0].statusName, "DecoderFailed");
    EXPECT_FALSE(failing.found());

    // Pictures that cannot be used give no attempts at all, unlike a missing decoder: an empty
    // one, one with 16-bit pixels and one with four channels.
    EXPECT_TRUE(recognize(cv::Mat(), &table[0]).attempts.empty());
    EXPECT_TRUE(recognize(cv::Mat(4, 4, CV_16UC1, cv::Scalar(0)), &table[0]).attempts.empty());
    EXPECT_TRUE(recognize(cv::Mat(4, 4, CV_8UC4, cv::Scalar(0)), &table[0]).attempts.empty());
}

// Widths 1 to 9 pass through every remainder modulo four, including exact multiples: 4 stays 4,
// while 5 becomes (5 + 3) / 4 * 4 = 8.
TEST(PackGreyImage, StrideIsWidthRoundedUpToFourAndRowsAreCopied) {
    for (int width = 1; width <= 9; ++width) {
        // A view into a wider image, so the source's row step differs from its width.
        cv::Mat wide(3, 20, CV_8UC1);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 20; ++x) {
                // The values run from 0 to 59, so they fit a byte and no two pixels are alike. A
                // pixel taken from the wrong row or column cannot go unnoticed.
                wide.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>(y * 20 + x);
            }
        }
        const cv::Mat grey = wide(cv::Rect(1, 0, width, 3));
        ScanImage picture = packGreyImage(grey);
        // The guard is set up before the first ASSERT, which leaves the test at once when it
        // fails.
        ScanImageGuard guard(picture);
        ASSERT_NE(picture.data, nullptr);
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.stride, (width + 3) / 4 * 4) << width;
        EXPECT_EQ(picture.height, 3);
        EXPECT_EQ(picture.ownsData, 1);
        EXPECT_EQ(picture.format, 1);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < width; ++x) {
                // The view starts at column 1, hence the added one: row 2, column 3 holds 2 * 20 +
                // 3 + 1 = 44. The target is indexed by its own stride, and the padding bytes past
                // the width are left unchecked.
                EXPECT_EQ(picture.data[y * picture.stride + x], y * 20 + x + 1)
                    << width << " " << x << "," << y;
            }
        }
    }
}

TEST(PackGreyImage, RefusesImagesThatAreNotOneChannelBytes) {
    // A default cv::Mat reports the type of one-channel bytes, so the empty picture has to be
    // refused for being empty; a check of the type would let it through.
    for (const cv::Mat& image : {cv::Mat(), cv::Mat(4, 4, CV_8UC3), cv::Mat(4, 4, CV_16UC1)}) {
        const ScanImage picture = packGreyImage(image);
        EXPECT_EQ(picture.data, nullptr);
        EXPECT_EQ(picture.ownsData, 0);
    }
}

}  // namespace
}  // namespace plexore::testing
