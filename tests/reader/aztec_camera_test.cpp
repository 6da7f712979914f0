// Aztec symbols as a hand-held camera sees a small print: 3 to 4 pixels per module, turned by any
// angle, out of focus, low in contrast, with sensor noise. Blur shrinks the bullseye's centre
// module (a point) sooner than its rings (lines), which the candidate detector must allow; and
// symbols of one or two layers then lose their tracked layers. Pictures are made at test time from
// a seed, symbols by the test encoder.

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "aztec/aztec_symbol_packer.h"
#include "aztec/aztec_test_symbol.h"
#include "reader/candidate_attempts.h"
#include "reader/recognition.h"
#include "reader/symbology.h"
#include "support/rs_encoder.h"

namespace plexore::testing {
namespace {

// A symbol of the layout holding `text` (capital letters and spaces): its data codewords and the
// check codewords that fill the rest of its layers.
std::vector<std::vector<bool>> textSymbol(const test::SymbolLayout& layout, const std::string& text) {
    std::vector<test::TextSymbol> symbols;
    for (const char c : text) {
        symbols.push_back(test::sym(c == ' ' ? 1 : c - 'A' + 2));
    }
    const int width = layout.layers <= 2 ? 6 : layout.layers <= 8 ? 8 : 10;
    const int polynomial = width == 6 ? 0x43 : width == 8 ? 0x12D : 0x409;
    const auto data = test::packSymbols(symbols, width);
    const int total = test::totalBits(layout) / width;
    const auto block = RsEncoder(width, polynomial).encode(data, total - static_cast<int>(data.size()));
    return test::symbolModules(layout, static_cast<int>(data.size()),
                               test::bitsOfCodewords(layout, block, width));
}

struct Photo {
    cv::Mat grey;
    cv::Point2d centre;  // of the bullseye, in the picture
    double module = 0.0;
};

// The symbol drawn at `module` pixels per module, turned by `degrees` about its centre, blurred by
// `blur` modules, its dark and light `contrast` grey levels apart around `middle`, at a random
// place of a camera frame of 800 x 600 pixels under a slope of light, with noise.
Photo cameraPhoto(const std::vector<std::vector<bool>>& modules, double module, double degrees, double blur,
                  int contrast, int middle, std::mt19937& random) {
    constexpr int kFine = 8;  // pixels per module of the drawing the camera picture is made from
    constexpr int kQuiet = 4;
    const int side = static_cast<int>(modules.size());
    const int fineSide = (side + 2 * kQuiet) * kFine;
    const double dark = middle - contrast / 2.0;
    const double light = middle + contrast / 2.0;
    cv::Mat fine(fineSide, fineSide, CV_32FC1, cv::Scalar(light));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (modules[y][x]) {
                fine(cv::Rect((x + kQuiet) * kFine, (y + kQuiet) * kFine, kFine, kFine)).setTo(dark);
            }
        }
    }
    cv::GaussianBlur(fine, fine, cv::Size(), blur * kFine);
    const double scale = module / kFine;
    const int pictureSide = static_cast<int>(std::ceil(fineSide * scale * 1.5));
    const cv::Point2f fineCentre(fineSide / 2.0F, fineSide / 2.0F);
    cv::Mat turn = cv::getRotationMatrix2D(fineCentre, degrees, scale);
    turn.at<double>(0, 2) += pictureSide / 2.0 - fineCentre.x;
    turn.at<double>(1, 2) += pictureSide / 2.0 - fineCentre.y;
    const cv::Size frame(800, 600);
    std::uniform_int_distribution<int> placeX(0, frame.width - pictureSide);
    std::uniform_int_distribution<int> placeY(0, frame.height - pictureSide);
    const cv::Point2d at(placeX(random), placeY(random));
    turn.at<double>(0, 2) += at.x;
    turn.at<double>(1, 2) += at.y;
    cv::Mat picture;
    cv::warpAffine(fine, picture, turn, frame, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(light));
    std::normal_distribution<float> noise(0.0F, 3.0F);
    for (int y = 0; y < picture.rows; ++y) {
        for (int x = 0; x < picture.cols; ++x) {
            const float slope = 0.85F + 0.3F * static_cast<float>(x) / static_cast<float>(frame.width);
            picture.at<float>(y, x) = picture.at<float>(y, x) * slope + noise(random);
        }
    }
    Photo photo;
    picture.convertTo(photo.grey, CV_8UC1);
    photo.centre = {at.x + pictureSide / 2.0, at.y + pictureSide / 2.0};
    photo.module = module;
    return photo;
}

struct Kind {
    bool compact;
    int layers;
    std::string text;
};

const Kind kKinds[] = {{true, 1, "CAMERA"},
                       {true, 2, "SMALL PRINT"},
                       {true, 3, "OUT OF FOCUS"},
                       {true, 4, "TURNED AND BLURRED"},
                       {false, 1, "HELD IN HAND"},
                       {false, 2, "LOW CONTRAST"},
                       {false, 4, "THREE PIXELS A MODULE"},
                       {false, 6, "A PHONE CAMERA PHOTO OF A LABEL"}};

// Each kind at four seeded angles, module sizes and blurs.
constexpr int kPerKind = 4;

TEST(AztecCameraPhotos, BullseyeFoundAtThreeToFourPixelsAModuleBlurredTurnedAndFaint) {
    const SymbologyRow* aztec = symbologyForMode(standardSymbologies(), SymbologyMode::Aztec);
    ASSERT_NE(aztec, nullptr);
    std::mt19937 random(24);
    std::uniform_real_distribution<double> module(3.0, 4.0);
    std::uniform_real_distribution<double> angle(0.0, 360.0);
    std::uniform_real_distribution<double> blur(0.25, 0.35);
    std::uniform_int_distribution<int> contrast(50, 70);
    std::uniform_int_distribution<int> middle(100, 160);
    int pictures = 0;
    int found = 0;
    int read = 0;
    for (const Kind& kind : kKinds) {
        const auto modules = textSymbol({kind.compact, kind.layers}, kind.text);
        for (int k = 0; k < kPerKind; ++k) {
            const Photo photo = cameraPhoto(modules, module(random), angle(random), blur(random),
                                            contrast(random), middle(random), random);
            const std::string label = (kind.compact ? "compact L" : "full L") + std::to_string(kind.layers) +
                                      " picture " + std::to_string(k);
            ++pictures;
            bool near = false;
            for (const Candidate& candidate : findCandidates(SymbologyMode::Aztec, photo.grey)) {
                const double off =
                    std::hypot(candidate.centre.x - photo.centre.x, candidate.centre.y - photo.centre.y);
                near = near || off < 1.5 * photo.module;
            }
            found += near ? 1 : 0;
            AttemptPlan plan;
            plan.extendedOn = true;
            const Recognition recognition = recognize(photo.grey, aztec, plan);
            if (const DecodedSymbol* symbol = recognition.result()) {
                // Never a wrong text, whatever was read.
                EXPECT_EQ(std::string(symbol->bytes.begin(), symbol->bytes.end()), kind.text) << label;
                ++read;
            }
        }
    }
    // Nearly every bullseye is found (30 of the 32 when this was written, 15 before the detector let
    // the centre shrink) and most symbols are read (28; 15 before): a small one read near its
    // correction budget waits for an agreeing second reading and may miss it.
    EXPECT_GE(found, pictures * 7 / 8);
    EXPECT_GE(read, pictures * 3 / 4);
}

}  // namespace
}  // namespace plexore::testing
