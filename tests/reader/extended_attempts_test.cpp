// The extended attempts: how each kind makes its binary picture, the gates, the PDF417 bar look, and
// the first-success run over the lists with a stand-in decoder.

#include "reader/extended_attempts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "aztec/aztec_status.h"
#include "datamatrix/dm_status.h"
#include "pdf417/bar_evidence.h"
#include "pdf417/pdf417_status.h"
#include "reader/opencv_adapter.h"

namespace plexore::testing {
namespace {

// The standard row of a mode; a row without decoder, attempts or evidence for a mode none has.
const SymbologyRow& rowOf(SymbologyMode mode) {
    static const SymbologyRow kNone{};
    const SymbologyRow* row = symbologyForMode(standardSymbologies(), mode);
    return row != nullptr ? *row : kNone;
}

std::uint32_t barPatternEvidence(const cv::Mat& grey) {
    return pdf417::barPatternEvidence(greyPixels(grey));
}

// 3 x 2 grey picture with a dark top-left pixel, everything else light.
cv::Mat cornerPicture() {
    cv::Mat grey(2, 3, CV_8UC1, cv::Scalar(220));
    grey.at<std::uint8_t>(0, 0) = 20;
    return grey;
}

Attempt globalAttempt() {
    Attempt attempt;
    attempt.binarisation = Binarisation::GlobalThreshold;
    attempt.threshold = 128.0;
    return attempt;
}

// Positions of the dark pixels of a binary picture, as (x, y).
std::vector<cv::Point> darkPixels(const cv::Mat& binary) {
    std::vector<cv::Point> dark;
    for (int y = 0; y < binary.rows; ++y) {
        for (int x = 0; x < binary.cols; ++x) {
            if (binary.at<std::uint8_t>(y, x) == 0) {
                dark.emplace_back(x, y);
            }
        }
    }
    return dark;
}

// Light picture with dark and light squares of `cell` pixels over `area`.
cv::Mat checkered(cv::Size size, cv::Rect area, int cell) {
    cv::Mat grey(size, CV_8UC1, cv::Scalar(230));
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            if (((x - area.x) / cell + (y - area.y) / cell) % 2 == 0) {
                grey.at<std::uint8_t>(y, x) = 20;
            }
        }
    }
    return grey;
}

TEST(ExtendedPicture, OrientationAndPolarityMoveTheDarkCorner) {
    struct Case {
        const char* name;
        bool inverted;
        bool mirrored;
        int quarterTurns;
        cv::Size size;
        std::vector<cv::Point> dark;
    };
    const std::vector<cv::Point> allButCorner{{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    const Case cases[] = {
        {"as it stands", false, false, 0, {3, 2}, {{0, 0}}},
        {"quarter turn clockwise", false, false, 1, {2, 3}, {{1, 0}}},
        {"half turn", false, false, 2, {3, 2}, {{2, 1}}},
        {"three quarters", false, false, 3, {2, 3}, {{0, 2}}},
        {"mirrored", false, true, 0, {3, 2}, {{2, 0}}},
        {"mirrored, then a quarter turn", false, true, 1, {2, 3}, {{1, 2}}},
        {"inverted", true, false, 0, {3, 2}, allButCorner},
    };
    for (const Case& c : cases) {
        Attempt attempt = globalAttempt();
        attempt.inverted = c.inverted;
        attempt.mirrored = c.mirrored;
        attempt.quarterTurns = c.quarterTurns;
        const cv::Mat binary = prepareAttemptPicture(cornerPicture(), attempt);
        EXPECT_EQ(binary.size(), c.size) << c.name;
        EXPECT_EQ(darkPixels(binary), c.dark) << c.name;
    }
}

TEST(ExtendedPicture, PointsOfTheBinaryPictureMapBackToTheGreyPicture) {
    // A dark pixel at (x, y) of a 7 x 4 picture, through every transform: the binary picture's dark
    // pixel (its centre, for scaled ones) maps back to (x, y).
    cv::Mat grey(4, 7, CV_8UC1, cv::Scalar(230));
    const cv::Point dark{5, 1};
    grey.at<std::uint8_t>(dark) = 10;
    for (int turns = 0; turns < 4; ++turns) {
        for (bool mirrored : {false, true}) {
            for (int scale : {1, 3}) {
                Attempt attempt = globalAttempt();
                attempt.quarterTurns = turns;
                attempt.mirrored = mirrored;
                attempt.scale = scale;
                attempt.pad = 2;
                const std::vector<cv::Point> found = darkPixels(prepareAttemptPicture(grey, attempt));
                ASSERT_FALSE(found.empty());
                cv::Point centre{0, 0};
                for (const cv::Point& p : found) {
                    centre += p;
                }
                centre /= static_cast<int>(found.size());
                EXPECT_EQ(sourcePoint(centre, attempt, grey.size()), dark)
                    << turns << " turns, mirrored " << mirrored << ", scale " << scale;
            }
        }
    }
}

TEST(ExtendedPicture, PadIsLightAndScalingKeepsTheSymbolWhereItWas) {
    cv::Mat grey(10, 10, CV_8UC1, cv::Scalar(230));
    grey(cv::Rect(0, 0, 4, 4)).setTo(10);  // a dark block touching the border
    Attempt attempt = globalAttempt();
    attempt.pad = 3;
    attempt.scale = 2;
    const cv::Mat binary = prepareAttemptPicture(grey, attempt);
    ASSERT_EQ(binary.size(), cv::Size(32, 32));
    EXPECT_EQ(binary.at<std::uint8_t>(0, 0), 255);    // the pad
    EXPECT_EQ(binary.at<std::uint8_t>(5, 5), 255);    // still the pad, scaled
    EXPECT_EQ(binary.at<std::uint8_t>(10, 10), 0);    // the block's centre
    EXPECT_EQ(binary.at<std::uint8_t>(25, 25), 255);  // the light ground
    EXPECT_EQ(cv::countNonZero(binary == 0), 8 * 8);  // the block exactly, no ringing past 128
}

TEST(ExtendedPicture, OtsuSeparatesAPictureThatTheClassicThresholdsDoNot) {
    // Dark 190, light 250: above every classic threshold, so the classic attempts see all light.
    cv::Mat grey(20, 20, CV_8UC1, cv::Scalar(250));
    grey(cv::Rect(5, 5, 6, 6)).setTo(190);
    Attempt attempt;
    attempt.binarisation = Binarisation::Otsu;
    const cv::Mat binary = prepareAttemptPicture(grey, attempt);
    EXPECT_EQ(cv::countNonZero(binary == 0), 36);
    EXPECT_EQ(binary.at<std::uint8_t>(7, 7), 0);
    // A picture of one grey level stays light, not dark at its own threshold.
    for (int level : {0, 128, 255}) {
        EXPECT_EQ(cv::countNonZero(prepareAttemptPicture(cv::Mat(8, 8, CV_8UC1, cv::Scalar(level)), attempt)),
                  64);
    }
}

TEST(ExtendedPicture, AdaptiveThresholdFollowsUnevenLightAndLeavesFlatAreasLight) {
    // Light falling from 250 on the left to 70 on the right, with a dark mark 40 below its ground on
    // each side: no global threshold keeps both marks dark and the ground light.
    cv::Mat grey(64, 128, CV_8UC1);
    for (int x = 0; x < grey.cols; ++x) {
        grey.col(x).setTo(250 - (180 * x) / (grey.cols - 1));
    }
    cv::Mat marked = grey.clone();
    marked(cv::Rect(10, 28, 6, 6)) -= 40;
    marked(cv::Rect(110, 28, 6, 6)) -= 40;
    Attempt attempt;
    attempt.binarisation = Binarisation::AdaptiveMean;
    const cv::Mat binary = prepareAttemptPicture(marked, attempt);
    EXPECT_EQ(binary.at<std::uint8_t>(30, 12), 0);
    EXPECT_EQ(binary.at<std::uint8_t>(30, 112), 0);
    EXPECT_EQ(binary.at<std::uint8_t>(5, 64), 255);
    EXPECT_EQ(binary.at<std::uint8_t>(60, 120), 255);
    // The unmarked ramp gives no dark pixel at all: the offset keeps smooth light changes light.
    EXPECT_EQ(cv::countNonZero(prepareAttemptPicture(grey, attempt) == 0), 0);
}

TEST(ExtendedPicture, AdaptiveBlockIsAnEighthOfTheLongSideAndOdd) {
    EXPECT_EQ(adaptiveBlockSize({640, 480}), 81);
    EXPECT_EQ(adaptiveBlockSize({480, 640}), 81);
    EXPECT_EQ(adaptiveBlockSize({100, 50}), 13);
    EXPECT_EQ(adaptiveBlockSize({10, 10}), 3);
    EXPECT_EQ(adaptiveBlockSize({1, 1}), 3);
}

TEST(ExtendedPicture, APlainGlobalAttemptIsTheClassicPicture) {
    cv::Mat grey(30, 40, CV_8UC1);
    cv::randu(grey, 0, 256);
    for (double threshold : {128.0, 80.0, 180.0}) {
        Attempt attempt;
        attempt.threshold = threshold;
        EXPECT_TRUE(attempt.keepsGeometry());
        cv::Mat classic;
        cv::threshold(grey, classic, threshold, 255.0, cv::THRESH_BINARY);
        EXPECT_EQ(cv::countNonZero(prepareAttemptPicture(grey, attempt) != classic), 0) << threshold;
    }
}

TEST(ExtendedLists, EveryAttemptReachesFurtherAndDiffersFromTheClassicOnes) {
    for (SymbologyMode mode : {SymbologyMode::Aztec, SymbologyMode::DataMatrix, SymbologyMode::Pdf417}) {
        const auto attempts = extendedAttempts(&rowOf(mode));
        EXPECT_FALSE(attempts.empty());
        for (const Attempt& attempt : attempts) {
            EXPECT_TRUE(attempt.decoder.extendedReach);
            EXPECT_FALSE(attempt.binarisation == Binarisation::GlobalThreshold && attempt.keepsGeometry() &&
                         !attempt.inverted);
            EXPECT_GE(attempt.scale, 1);
            EXPECT_LE(attempt.scale, 4);
        }
    }
    EXPECT_TRUE(extendedAttempts(&rowOf(SymbologyMode::None)).empty());
}

TEST(ExtendedGates, StatusesThatShowASymbol) {
    struct Case {
        SymbologyMode mode;
        int status;
        bool shows;
    };
    const Case cases[] = {
        {SymbologyMode::Aztec, static_cast<int>(AztecStatus::Ok), true},
        {SymbologyMode::Aztec, static_cast<int>(AztecStatus::NoBullseye), false},
        {SymbologyMode::Aztec, static_cast<int>(AztecStatus::NoFinderRing), false},
        {SymbologyMode::Aztec, static_cast<int>(AztecStatus::NoCorners), true},
        {SymbologyMode::Aztec, static_cast<int>(AztecStatus::OrientationAmbiguous), true},
        {SymbologyMode::Aztec, static_cast<int>(AztecStatus::DataUncorrectable), true},
        {SymbologyMode::DataMatrix, static_cast<int>(datamatrix::DmStatus::Exception), false},
        {SymbologyMode::DataMatrix, static_cast<int>(datamatrix::DmStatus::NoRegion), false},
        {SymbologyMode::DataMatrix, static_cast<int>(datamatrix::DmStatus::NotASymbolSize), false},
        {SymbologyMode::DataMatrix, static_cast<int>(datamatrix::DmStatus::NoSolidCorner), false},
        {SymbologyMode::DataMatrix, static_cast<int>(datamatrix::DmStatus::Uncorrectable), true},
        {SymbologyMode::DataMatrix, static_cast<int>(datamatrix::DmStatus::CodewordsFailed), true},
        {SymbologyMode::DataMatrix, static_cast<int>(datamatrix::DmStatus::SamplingFailed), true},
        {SymbologyMode::Pdf417, static_cast<int>(Pdf417Status::TooFewPatternHits), false},
        {SymbologyMode::Pdf417, static_cast<int>(Pdf417Status::NoStopEdges), false},
        {SymbologyMode::Pdf417, static_cast<int>(Pdf417Status::RowCountOutOfRange), true},
        {SymbologyMode::Pdf417, static_cast<int>(Pdf417Status::Uncorrectable), true},
        {SymbologyMode::None, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(showsSymbol(rowOf(c.mode), c.status), c.shows)
            << static_cast<int>(c.mode) << " status " << c.status;
    }
}

TEST(ExtendedGates, SizeAndEvidencePerOrientation) {
    Attempt attempt;
    attempt.quarterTurns = 1;
    const cv::Size frame{640, 480};
    const cv::Size small{kSmallPictureSide, 200};
    const cv::Size tiny{kTinyPictureSide, kTinyPictureSide};
    const std::uint32_t thisWay = 1U << 1;
    const std::uint32_t otherWays = ~thisWay;

    attempt.gate = Gate::Always;
    EXPECT_TRUE(gateOpen(attempt, frame, 0));
    attempt.gate = Gate::Evidence;
    EXPECT_FALSE(gateOpen(attempt, small, otherWays));
    EXPECT_TRUE(gateOpen(attempt, frame, thisWay));
    attempt.gate = Gate::SmallOrEvidence;
    EXPECT_FALSE(gateOpen(attempt, frame, otherWays));
    EXPECT_TRUE(gateOpen(attempt, frame, thisWay));
    EXPECT_TRUE(gateOpen(attempt, small, 0));
    EXPECT_FALSE(gateOpen(attempt, {small.width + 1, 10}, 0));
    attempt.gate = Gate::Tiny;
    EXPECT_TRUE(gateOpen(attempt, tiny, 0));
    EXPECT_FALSE(gateOpen(attempt, {tiny.width, tiny.height + 1}, ~0U));
    // The no-quiet-zone gate: a dark edge, and the upscaled picture no longer than a camera frame.
    attempt.gate = Gate::NoQuietZone;
    attempt.scale = 4;
    EXPECT_TRUE(gateOpen(attempt, {kNoQuietZoneUpscaledSide / 4, 20}, kEdgeEvidence));
    EXPECT_FALSE(gateOpen(attempt, {kNoQuietZoneUpscaledSide / 4 + 1, 20}, kEdgeEvidence));
    EXPECT_FALSE(gateOpen(attempt, {20, 20}, ~kEdgeEvidence));
    attempt.scale = 2;
    EXPECT_TRUE(gateOpen(attempt, {20, kNoQuietZoneUpscaledSide / 2}, kEdgeEvidence));
    attempt.scale = 1;
    attempt.mirrored = true;  // mirrored is an orientation of its own
    attempt.gate = Gate::Evidence;
    EXPECT_FALSE(gateOpen(attempt, small, thisWay));
    EXPECT_TRUE(gateOpen(attempt, small, 1U << 5));
}

// A light picture with rows of a bar pattern (module widths, dark first) at `module` pixels,
// starting at x = 20, over rows 20..79.
cv::Mat barPicture(const std::vector<int>& modules, int module) {
    cv::Mat grey(100, 200, CV_8UC1, cv::Scalar(235));
    int x = 20;
    bool dark = true;
    for (int width : modules) {
        if (dark) {
            grey(cv::Rect(x, 20, width * module, 60)).setTo(25);
        }
        x += width * module;
        dark = !dark;
    }
    return grey;
}

TEST(BarLook, FindsStartAndStopPatternsInEveryOrientation) {
    const std::vector<int> start{8, 1, 1, 1, 1, 1, 1, 3, 1};  // the last dark run closes the space
    const std::vector<int> stop{7, 1, 1, 3, 1, 1, 1, 2, 1};
    const std::uint32_t forward = (1U << 0) | (1U << 6);
    const std::uint32_t backward = (1U << 2) | (1U << 4);
    const std::uint32_t across = (1U << 1) | (1U << 3) | (1U << 5) | (1U << 7);
    for (const auto& modules : {start, stop}) {
        for (int module : {2, 3, 5}) {
            const cv::Mat grey = barPicture(modules, module);
            EXPECT_EQ(barPatternEvidence(grey), forward) << module;
            cv::Mat turned;
            cv::rotate(grey, turned, cv::ROTATE_180);
            EXPECT_EQ(barPatternEvidence(turned), backward) << module;
            cv::flip(grey, turned, 1);
            EXPECT_EQ(barPatternEvidence(turned), backward) << module;
            cv::rotate(grey, turned, cv::ROTATE_90_CLOCKWISE);
            EXPECT_EQ(barPatternEvidence(turned), across) << module;
            cv::rotate(grey, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
            EXPECT_EQ(barPatternEvidence(turned), across) << module;
        }
    }
}

TEST(BarLook, IgnoresEvenStripesBlankPicturesAndTooFewLines) {
    EXPECT_EQ(barPatternEvidence(barPicture({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 3)), 0U);
    EXPECT_EQ(barPatternEvidence(barPicture({8, 1, 8, 1, 8, 1, 8, 1, 8}, 3)), 0U);
    EXPECT_EQ(barPatternEvidence(cv::Mat(480, 640, CV_8UC1, cv::Scalar(200))), 0U);
    EXPECT_EQ(barPatternEvidence(cv::Mat()), 0U);
    // A pattern only two lines high is no symbol.
    cv::Mat thin(100, 200, CV_8UC1, cv::Scalar(235));
    barPicture({8, 1, 1, 1, 1, 1, 1, 3, 1}, 3)(cv::Rect(0, 20, 200, 3)).copyTo(thin(cv::Rect(0, 50, 200, 3)));
    EXPECT_EQ(barPatternEvidence(thin), 0U);
}

// A stand-in decoder: records the size of each picture and answers from a script (status per call;
// failing with `otherwise` once the script runs out).
struct ScriptedExtendedDecoder {
    std::vector<int> script;
    int otherwise = 1;
    std::vector<cv::Size> seen;

    // Runs the symbology's list on `grey` with this decoder.
    ExtendedOutcome run(const cv::Mat& grey, SymbologyMode mode, std::uint32_t evidence) {
        return runExtendedAttempts(extendedAttempts(&rowOf(mode)), rowOf(mode), grey.size(), evidence,
                                   [this, &grey](const Attempt& a) {
                                       seen.push_back(prepareAttemptPicture(grey, a).size());
                                       DecodedSymbol symbol;
                                       symbol.status =
                                           seen.size() <= script.size() ? script[seen.size() - 1] : otherwise;
                                       if (symbol.ok()) {
                                           symbol.bytes = {'o', 'k'};
                                       }
                                       return symbol;
                                   });
    }
};

TEST(ExtendedRun, CameraFramesWithoutEvidencePayNothing) {
    const cv::Mat frame(480, 640, CV_8UC1, cv::Scalar(200));
    struct Case {
        SymbologyMode mode;
        int attempts;
    };
    for (const Case c : {Case{SymbologyMode::Aztec, 0}, Case{SymbologyMode::DataMatrix, 0},
                         Case{SymbologyMode::Pdf417, 0}, Case{SymbologyMode::None, 0}}) {
        ScriptedExtendedDecoder decoder;
        const ExtendedOutcome outcome = decoder.run(frame, c.mode, 0);
        EXPECT_EQ(outcome.attemptsRun, c.attempts);
        EXPECT_EQ(outcome.attempt, -1);
        EXPECT_FALSE(outcome.symbol.ok());
    }
}

TEST(ExtendedRun, AnAttemptThatShowsASymbolOpensTheGatedAttemptsOfItsOrientation) {
    // A large Data Matrix photo: a classic attempt sampled a grid (evidence as it stands), so the
    // gated attempts of that orientation run; the x3 one (not tiny) does not, nor do the turned and
    // mirrored ones (evidence counts per orientation).
    const cv::Mat photo(700, 700, CV_8UC1, cv::Scalar(200));
    ScriptedExtendedDecoder decoder{{}, static_cast<int>(datamatrix::DmStatus::NoRegion), {}};
    const ExtendedOutcome outcome = decoder.run(photo, SymbologyMode::DataMatrix, 1U);
    const cv::Size plain{700, 700};
    const cv::Size doubled{1400, 1400};
    const cv::Size paddedDoubled{1464, 1464};
    EXPECT_EQ(decoder.seen, (std::vector<cv::Size>{plain, doubled, plain, doubled, paddedDoubled, plain}));
    EXPECT_EQ(outcome.attemptsRun, 6);

    // Without evidence a large photo gets nothing.
    ScriptedExtendedDecoder none{{}, static_cast<int>(datamatrix::DmStatus::Uncorrectable), {}};
    EXPECT_EQ(none.run(photo, SymbologyMode::DataMatrix, 0).attemptsRun, 0);
}

TEST(ExtendedRun, SmallPicturesRunEveryAttemptInOrderUntilTheFirstSuccess) {
    // Without the edge evidence: every attempt but the no-quiet-zone ones.
    const cv::Mat small(200, 100, CV_8UC1, cv::Scalar(200));
    const auto attempts = extendedAttempts(&rowOf(SymbologyMode::DataMatrix));
    std::vector<Attempt> expectedRun;
    for (const Attempt& a : attempts) {
        if (a.gate != Gate::NoQuietZone) {
            expectedRun.push_back(a);
        }
    }
    ASSERT_LT(expectedRun.size(), attempts.size());
    ScriptedExtendedDecoder failing;
    EXPECT_EQ(failing.run(small, SymbologyMode::DataMatrix, 0).attemptsRun,
              static_cast<int>(expectedRun.size()));
    ASSERT_EQ(failing.seen.size(), expectedRun.size());
    for (std::size_t i = 0; i < expectedRun.size(); ++i) {
        const Attempt& a = expectedRun[i];
        const bool across = a.quarterTurns % 2 == 1;
        const cv::Size expected{((across ? 200 : 100) + 2 * a.pad) * a.scale,
                                ((across ? 100 : 200) + 2 * a.pad) * a.scale};
        EXPECT_EQ(failing.seen[i], expected) << i;
    }
    // With it the no-quiet-zone attempts come first, each where its upscaled picture stays small
    // enough: 200 pixels are upscaled two times, not four.
    ScriptedExtendedDecoder edged;
    EXPECT_EQ(edged.run(small, SymbologyMode::DataMatrix, kEdgeEvidence).attemptsRun,
              static_cast<int>(expectedRun.size()) + 1);
    ASSERT_FALSE(edged.seen.empty());
    EXPECT_EQ(edged.seen[0], cv::Size((100 + 16) * 2, (200 + 16) * 2));

    ScriptedExtendedDecoder third{{1, 1, 0}, 1, {}};
    const ExtendedOutcome outcome = third.run(small, SymbologyMode::DataMatrix, 0);
    EXPECT_EQ(outcome.attempt, 4);  // the list's fifth: the two no-quiet-zone attempts were passed over
    EXPECT_EQ(outcome.attemptsRun, 3);
    EXPECT_EQ(third.seen.size(), 3U);
    EXPECT_EQ(outcome.symbol.bytes, (std::vector<std::uint8_t>{'o', 'k'}));
}

TEST(ExtendedRun, OnLargePicturesTheInterludeRunsOnceBeforeTheFirstCostlyAttempt) {
    // A Data Matrix picture with evidence as it stands: the attempts that run, in order, and where
    // the interlude (the candidate stage) comes among them. Pictures are not made: only sizes count.
    const auto attempts = extendedAttempts(&rowOf(SymbologyMode::DataMatrix));
    struct Case {
        cv::Size size;
        bool interludeReads;
    };
    for (const Case c : {Case{{700, 700}, false}, Case{{1500, 1500}, false}, Case{{2500, 2500}, false},
                         Case{{1500, 1500}, true}, Case{{4000, 3000}, true}}) {
        std::vector<const Attempt*> order;  // the attempts run; null where the interlude ran
        const ExtendedOutcome outcome = runExtendedAttempts(
            attempts, rowOf(SymbologyMode::DataMatrix), c.size, 1U,
            [&](const Attempt& a) {
                order.push_back(&a);
                DecodedSymbol failed;
                failed.status = static_cast<int>(datamatrix::DmStatus::Uncorrectable);
                return failed;
            },
            [&] {
                order.push_back(nullptr);
                return c.interludeReads;
            });
        const auto interlude = std::find(order.begin(), order.end(), nullptr);
        const auto firstCostly = std::find_if(order.begin(), order.end(), [&](const Attempt* a) {
            return a != nullptr && costlyPicture(*a, c.size);
        });
        const double pixels = static_cast<double>(c.size.area());
        SCOPED_TRACE(::testing::Message() << c.size << (c.interludeReads ? " read" : ""));
        EXPECT_EQ(std::count(order.begin(), order.end(), nullptr), outcome.interludeRan ? 1 : 0);
        if (pixels * 4 <= kCostlyPicturePixels) {  // no attempt of the list upscales beyond it
            EXPECT_FALSE(outcome.interludeRan);
            EXPECT_EQ(firstCostly, order.end());
            continue;
        }
        ASSERT_TRUE(outcome.interludeRan);
        EXPECT_EQ(outcome.interludeRead, c.interludeReads);
        // Every attempt before the interlude is cheap, and the one after it (if any) is costly.
        EXPECT_TRUE(std::none_of(order.begin(), interlude,
                                 [&](const Attempt* a) { return costlyPicture(*a, c.size); }));
        if (c.interludeReads) {
            EXPECT_EQ(interlude + 1, order.end());  // a read ends the run
            EXPECT_EQ(outcome.attempt, -1);
        } else {
            ASSERT_NE(interlude + 1, order.end());
            EXPECT_TRUE(costlyPicture(**(interlude + 1), c.size));
            EXPECT_EQ(outcome.attemptsRun + 1, static_cast<int>(order.size()));
        }
        // A whole picture beyond the bound as it stands: the interlude comes first.
        EXPECT_EQ(interlude == order.begin(), pixels > kCostlyPicturePixels);
    }
}

TEST(ExtendedRun, BarsStandingAcrossOpenOnlyTheQuarterTurnedPdf417Attempts) {
    // PDF417 at a frame's size: only what the evidence opens runs. The bar look saw patterns
    // across: the four quarter turns (two of them mirrored) at the plain threshold, then the two
    // doubled quarter turns; nothing as it stands, half turned or upside down.
    const cv::Mat frame(480, 640, CV_8UC1, cv::Scalar(200));
    const std::uint32_t across = (1U << 1) | (1U << 3) | (1U << 5) | (1U << 7);
    ScriptedExtendedDecoder decoder{{}, static_cast<int>(Pdf417Status::Uncorrectable), {}};
    const ExtendedOutcome outcome = decoder.run(frame, SymbologyMode::Pdf417, across);
    const cv::Size plain{480, 640};
    const cv::Size doubled{960, 1280};
    EXPECT_EQ(decoder.seen, (std::vector<cv::Size>{plain, plain, plain, plain, doubled, doubled}));
    EXPECT_EQ(outcome.attemptsRun, 6);

    ScriptedExtendedDecoder none;
    EXPECT_EQ(none.run(frame, SymbologyMode::Pdf417, 0).attemptsRun, 0);
}

TEST(ExtendedRun, ClassicEvidenceCombinesStatusesAndTheBarLook) {
    const cv::Mat blank(100, 200, CV_8UC1, cv::Scalar(235));
    const int noBullseye = static_cast<int>(AztecStatus::NoBullseye);
    const int noCorners = static_cast<int>(AztecStatus::NoCorners);
    EXPECT_EQ(classicEvidence(rowOf(SymbologyMode::Aztec),
                              std::vector<int>{noBullseye, noBullseye, noBullseye}, blank),
              0U);
    EXPECT_EQ(classicEvidence(rowOf(SymbologyMode::Aztec),
                              std::vector<int>{noBullseye, noCorners, noBullseye}, blank),
              1U);
    const int noHits = static_cast<int>(Pdf417Status::TooFewPatternHits);
    cv::Mat bars;
    cv::rotate(barPicture({8, 1, 1, 1, 1, 1, 1, 3, 1}, 3), bars, cv::ROTATE_180);
    EXPECT_EQ(classicEvidence(rowOf(SymbologyMode::Pdf417), std::vector<int>{noHits, noHits, noHits}, bars),
              (1U << 2) | (1U << 4));
    // The bar look is for PDF417 only.
    EXPECT_EQ(classicEvidence(rowOf(SymbologyMode::DataMatrix), std::vector<int>{1, 1, 1}, bars), 0U);
    // An edge through a symbol counts for every symbology, on pictures the no-quiet-zone attempts may
    // upscale.
    const cv::Mat cut = checkered({200, 100}, {0, 0, 200, 100}, 2);
    EXPECT_EQ(classicEvidence(rowOf(SymbologyMode::DataMatrix), std::vector<int>{1, 1, 1}, cut),
              kEdgeEvidence);
    const int wide = kNoQuietZoneUpscaledSide / 2 + 1;
    const cv::Mat large = checkered({wide, 100}, {0, 0, wide, 100}, 2);
    EXPECT_EQ(classicEvidence(rowOf(SymbologyMode::Aztec), std::vector<int>{noBullseye}, large), 0U);
}

TEST(ExtendedGates, AnEdgeCutsThroughASymbolWhereItChangesColourOncePerEightPixels) {
    const cv::Size size{40, 30};  // the outermost ring holds 136 pixels, the one inside it 128
    cv::Mat oneDarkSide(size, CV_8UC1, cv::Scalar(230));
    oneDarkSide.colRange(0, 3).setTo(20);
    struct Case {
        const char* label;
        cv::Mat grey;
        bool expected;
    };
    const Case cases[] = {
        {"blank", cv::Mat(size, CV_8UC1, cv::Scalar(230)), false},
        {"two-pixel modules to the edge", checkered(size, {0, 0, 40, 30}, 2), true},
        {"one-pixel modules inside a pixel of margin", checkered(size, {1, 1, 38, 28}, 1), true},
        {"modules inside a quiet zone of two pixels", checkered(size, {2, 2, 36, 26}, 1), false},
        {"a dark side, as in a photo", oneDarkSide, false},
        {"18 changes, on the top row alone", checkered(size, {0, 0, 34, 1}, 2), true},
        {"16 changes, on the top row alone", checkered(size, {0, 0, 32, 1}, 2), false},
        {"a single row", checkered({40, 1}, {0, 0, 40, 1}, 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(symbolCutByEdge(c.grey), c.expected) << c.label;
    }
    EXPECT_FALSE(symbolCutByEdge(cv::Mat()));
}

}  // namespace
}  // namespace plexore::testing
