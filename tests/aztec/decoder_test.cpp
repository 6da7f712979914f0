#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "aztec/aztec_decoder.h"
#include "aztec/aztec_symbol_packer.h"
#include "aztec/aztec_test_symbol.h"
#include "aztec/decode_aztec.h"
#include "support/rs_encoder.h"

namespace plexore::aztec {
namespace {

using test::Placement;
using test::SymbolLayout;

// Upper-mode symbols of a text of capital letters and spaces.
std::vector<test::TextSymbol> upperSymbols(const std::string& text) {
    std::vector<test::TextSymbol> symbols;
    for (char c : text) {
        // 'A' becomes 2 and 'Z' 27. Any other character gives a code with a different meaning, so
        // test texts must keep to capitals and spaces.
        symbols.push_back(test::sym(c == ' ' ? 1 : c - 'A' + 2));
    }
    return symbols;
}

// A valid symbol holding `text`: data codewords, check codewords filling the rest of the layers.
std::vector<std::vector<bool>> textSymbol(const SymbolLayout& s, const std::string& text) {
    // These widths hold up to 22 layers; more would need 12-bit codewords. The total rounds down:
    // one compact layer has 104 bits, so 17 codewords of 6 bits, and the 2 bits left over stay
    // light. The text must pack into fewer codewords than the total, or no check codewords remain.
    const int width = s.layers <= 2 ? 6 : s.layers <= 8 ? 8 : 10;
    const int polynomial = width == 6 ? 0x43 : width == 8 ? 0x12D : 0x409;
    const auto data = test::packSymbols(upperSymbols(text), width);
    const int total = test::totalBits(s) / width;
    const auto block =
        testing::RsEncoder(width, polynomial).encode(data, total - static_cast<int>(data.size()));
    return test::symbolModules(s, static_cast<int>(data.size()), test::bitsOfCodewords(s, block, width));
}

struct Decoded {
    int status;
    std::string text;
    PointI corners[4];
};

Decoded decodePicture(testing::AsciiPicture& picture) {
    Decoded out{};
    const ScanImage image = picture.image();
    // The filler makes a write by a failing call visible. After a failure the text may have no
    // terminator, so exactly four bytes are copied instead of reading up to a zero.
    std::vector<char> text(kTextCapacity, '\x7f');
    out.status =
        decodeAztec(picture.take(), 0, 0, image.width - 1, image.height - 1, out.corners, text.data());
    out.text = out.status == 0 ? std::string(text.data()) : std::string(text.data(), 4);
    return out;
}

TEST(AztecDecoder, ReadsDrawnSymbolsOfBothFamiliesInEveryQuarterTurn) {
    struct Case {
        bool compact;
        int layers;
        int modulePixels;
    };
    // Compact symbols need 4 pixels per module: at 3 the finder contour's one-pixel inset is too large
    // a share of the compact ring step.
    const Case cases[] = {{true, 1, 4},  {true, 2, 4},  {true, 4, 5},  {false, 1, 4},
                          {false, 3, 3}, {false, 5, 4}, {false, 7, 3}, {false, 11, 3}};
    const std::string text = "HELLO AZTEC";
    for (const Case& c : cases) {
        // The layer counts cover all three codeword widths of textSymbol. Full-range symbols from
        // 5 layers on also reach past the reference grid line at 16 (5 layers have radius 18), so
        // their data has to be read around it.
        const auto modules = textSymbol({c.compact, c.layers}, text);
        for (int turns = 0; turns < 4; ++turns) {
            auto picture = test::renderSymbol(modules, {c.modulePixels, 3, turns, false});
            const Decoded d = decodePicture(picture);
            EXPECT_EQ(d.status, 0) << (c.compact ? "compact" : "full") << " L" << c.layers << " turn "
                                   << turns;
            EXPECT_EQ(d.text, text) << (c.compact ? "compact" : "full") << " L" << c.layers << " turn "
                                    << turns;
        }
    }
}

TEST(AztecDecoder, CornersAreTheSymbolsOuterCornersFromTheStartOfTheFirstRingSide) {
    // Compact, 1 layer: 15 x 15 modules of 4 pixels after 3 modules of quiet zone, upright, so the
    // symbol spans pixels 12..71 in both directions; corner 0 is the top left (the highest row).
    const auto modules = textSymbol({true, 1}, "AB");
    auto picture = test::renderSymbol(modules, {4, 3, 0, false});
    const Decoded d = decodePicture(picture);
    ASSERT_EQ(d.status, 0);
    // The side is (15 + 2 * 3) * 4 = 84 pixels, and rows count from the bottom, so the top edge is
    // at 84 - 12 = 72. The far edges are given as 72, one past the last dark pixel 71, and the
    // tolerance of 1 accepts either. The corners run clockwise as seen.
    const PointI expected[4] = {{12, 84 - 12}, {72, 84 - 12}, {72, 12}, {12, 12}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(d.corners[k].x, expected[k].x, 1) << "corner " << k;
        EXPECT_NEAR(d.corners[k].y, expected[k].y, 1) << "corner " << k;
    }
}

TEST(AztecDecoder, SamplesEveryDataModuleInCollectionOrder) {
    struct Case {
        bool compact;
        int layers;
        int turns;
    };
    const Case cases[] = {{true, 3, 0}, {true, 4, 1}, {false, 2, 2}, {false, 6, 3}, {false, 10, 0}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const SymbolLayout layout{c.compact, c.layers};
        std::vector<int> bits(test::totalBits(layout));
        for (int& b : bits) {
            b = static_cast<int>(random() & 1);
        }
        auto picture = test::renderSymbol(test::symbolModules(layout, 5, bits), {4, 3, c.turns, false});
        const ScanImage image = picture.image();
        // The stages are called one by one because run() would report just a failure for random
        // data, while the detection keeps the sampled bits for comparison.
        auto decoder = std::make_unique<AztecDecoder>(picture.take());
        ASSERT_EQ(decoder->findBullseye({0, 0, image.width - 1, image.height - 1}), AztecStatus::Ok);
        AztecDetection detection;
        ASSERT_EQ(decoder->detect(c.compact, detection), AztecStatus::Ok);
        EXPECT_EQ(detection.compact, c.compact);
        EXPECT_EQ(detection.layers, c.layers);
        EXPECT_EQ(detection.dataCodewords, 5);
        // Random data fails correction, but only after every layer has been sampled.
        std::string text;
        EXPECT_EQ(decodeDetection(detection, text), AztecStatus::DataUncorrectable);
        // This has to stop the test on a mismatch, since the loop below indexes both lists by the
        // same k.
        ASSERT_EQ(detection.bits.size(), bits.size()) << "L" << c.layers;
        int wrong = 0;
        for (std::size_t k = 0; k < bits.size(); ++k) {
            wrong += detection.bits[k] != bits[k];
        }
        EXPECT_EQ(wrong, 0) << (c.compact ? "compact" : "full") << " L" << c.layers << " turn " << c.turns;
    }
}

TEST(AztecDecoder, MirroredSymbolFailsTheTurnTestAndWritesNothing) {
    for (bool compact : {true, false}) {
        const auto modules = textSymbol({compact, 2}, "MIRROR");
        auto picture = test::renderSymbol(modules, {4, 3, 0, true});
        const ScanImage image = picture.image();
        auto decoder = std::make_unique<AztecDecoder>(picture.take());
        // run() is merely required to fail here. The exact reason is asked of detect() below, for
        // the family that was drawn, using the bullseye already located in this decoder.
        ASSERT_NE(decoder->run({0, 0, image.width - 1, image.height - 1}).status, AztecStatus::Ok);
        // The attempt of the symbol's own family gets as far as the turn test.
        AztecDetection detection;
        // Clockwise from the corner with three dark marks, an upright symbol has 3, 2, 1, 0.
        // Mirrored it has 3, 0, 1, 2, an order no quarter turn can produce.
        EXPECT_EQ(decoder->detect(compact, detection), AztecStatus::OrientationWinding);
        auto again = test::renderSymbol(modules, {4, 3, 0, true});
        const Decoded d = decodePicture(again);
        EXPECT_NE(d.status, 0);
        EXPECT_EQ(d.text, std::string(4, '\x7f'));  // the caller's buffer is untouched
    }
}

TEST(AztecDecoder, WithTheExtendedReachAMirroredSymbolReadsInEveryQuarterTurnAtItsPlace) {
    struct Case {
        bool compact;
        int layers;
    };
    const Case cases[] = {{true, 1}, {true, 3}, {false, 1}, {false, 4}, {false, 6}};
    const std::string text = "SEEN FROM BEHIND";
    constexpr int kPixels = 4;
    constexpr int kQuiet = 3;
    for (const Case& c : cases) {
        const auto modules = textSymbol({c.compact, c.layers}, text);
        const int side = static_cast<int>(modules.size());
        for (int turns = 0; turns < 4; ++turns) {
            SCOPED_TRACE((c.compact ? "compact L" : "full L") + std::to_string(c.layers) + " turn " +
                         std::to_string(turns));
            auto picture = test::renderSymbol(modules, {kPixels, kQuiet, turns, true});
            const ScanImage image = picture.image();
            DecoderOptions options;
            options.extendedReach = true;
            const DecodedSymbol read =
                decodeAztecSymbol(picture.take(), {0, 0, image.width - 1, image.height - 1}, options);
            ASSERT_EQ(read.status, 0);
            EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), text);
            // The corners lie at the symbol's corners in the picture as given, not in the mirrored
            // one (within half a module, as the tracked corners of an upright symbol).
            for (const PointI& corner : read.corners) {
                for (const int v : {corner.x, corner.y}) {
                    const bool atAnEdge = std::abs(v - kQuiet * kPixels) <= kPixels / 2 ||
                                          std::abs(v - (kQuiet + side) * kPixels) <= kPixels / 2;
                    EXPECT_TRUE(atAnEdge) << v;
                }
            }
        }
    }
}

TEST(AztecDecoder, OfTwoSymbolsAlikeTheExtendedReachReadsTheOneInTheMiddleOfTheSearch) {
    // Two full-range symbols side by side and an empty stretch as wide as one of them: the middle of
    // the whole picture is the middle symbol's centre, whichever side the empty stretch is on.
    const auto left = test::renderSymbol(textSymbol({false, 2}, "LEFT ONE"), {4, 3, 0, false});
    const auto right = test::renderSymbol(textSymbol({false, 2}, "RIGHT ONE"), {4, 3, 1, false});
    const int side = left.image().width;
    for (const bool emptyFirst : {false, true}) {
        for (const bool extended : {false, true}) {
            SCOPED_TRACE(std::string(emptyFirst ? "empty, left, right" : "left, right, empty") +
                         (extended ? ", extended" : ", classic"));
            testing::AsciiPicture picture(3 * side, side);
            const int offset = emptyFirst ? side : 0;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    picture.set(offset + x, y, left.at(x, y));
                    picture.set(offset + side + x, y, right.at(x, y));
                }
            }
            const ScanImage image = picture.image();
            DecoderOptions options;
            options.extendedReach = extended;
            const DecodedSymbol read =
                decodeAztecSymbol(picture.take(), {0, 0, image.width - 1, image.height - 1}, options);
            if (!extended) {
                // Only one symbol may be in view of the classic search.
                EXPECT_EQ(read.status, static_cast<int>(AztecStatus::NoBullseye));
                continue;
            }
            ASSERT_EQ(read.status, 0);
            EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()),
                      emptyFirst ? "LEFT ONE" : "RIGHT ONE");
        }
    }
}

TEST(AztecDecoder, TwoCornersWithEqualMarksAreAmbiguous) {
    // One dark module added at the bottom-left corner matches the single one at the bottom right.
    for (bool compact : {true, false}) {
        const SymbolLayout layout{compact, 1};
        auto modules = textSymbol(layout, "TIE");
        const int radius = test::symbolRadius(layout);
        const int ring = test::modeRingRadius(compact);
        // The first index is the row: this is x = -ring, y = ring - 1, the mirror image of the
        // mark at the bottom right. The corner counts become 3, 2, 1, 1. The mode message stops at
        // ring - 2, so none of its bits change.
        modules[ring - 1 + radius][-ring + radius] = true;
        auto picture = test::renderSymbol(modules, {4, 3, 0, false});
        const ScanImage image = picture.image();
        auto decoder = std::make_unique<AztecDecoder>(picture.take());
        ASSERT_NE(decoder->run({0, 0, image.width - 1, image.height - 1}).status, AztecStatus::Ok);
        AztecDetection detection;
        EXPECT_EQ(decoder->detect(compact, detection), AztecStatus::OrientationAmbiguous);
    }
}

TEST(AztecDecoder, ModeMessageOfMoreLayersThanTrackedEndsTheAttemptCleanly) {
    // An 11-layer drawing whose mode message claims 12 layers.
    SymbolLayout drawn{false, 11};
    // Eleven layers is as far as the drawing helper goes: it leaves room for the grid line at 16
    // but not for the one at 32, which a twelfth layer would run into.
    auto modules = test::symbolModules(drawn, 100, std::vector<int>(test::totalBits(drawn), 0));
    const SymbolLayout claimed{false, 12};
    const auto message = test::modeMessageBits(claimed, 100);
    // Redraw the mode ring with the claimed message.
    const int radius = test::symbolRadius(drawn);
    std::size_t next = 0;
    // This must follow the same path as the mode message in symbolModules: from -r + 2 to r - 2
    // with r = 7, clockwise from the top left. Position 0 lies on the reference grid and is
    // skipped, which leaves 10 modules a side and 40 in all, one for each message bit.
    for (int side = 0; side < 4; ++side) {
        for (int along = -5; along <= 5; ++along) {
            int x = along;
            int y = -7;
            for (int turn = 0; turn < side; ++turn) {
                std::swap(x, y);
                x = -x;
            }
            if (along != 0) {
                modules[y + radius][x + radius] = message[next++] != 0;
            }
        }
    }
    auto picture = test::renderSymbol(modules, {3, 3, 0, false});
    const ScanImage image = picture.image();
    auto decoder = std::make_unique<AztecDecoder>(picture.take());
    ASSERT_NE(decoder->run({0, 0, image.width - 1, image.height - 1}).status, AztecStatus::Ok);
    AztecDetection detection;
    EXPECT_EQ(decoder->detect(false, detection), AztecStatus::DataUncorrectable);
    EXPECT_EQ(detection.layers, 12);
    EXPECT_TRUE(detection.bits.empty());  // nothing sampled
}

TEST(AztecDecoder, NeedsOneUniqueBullseye) {
    // Plain squares nest no contours; two bullseyes side by side tie for the deepest region.
    testing::AsciiPicture squares(60, 60);
    squares.fillBox(10, 10, 30, 30, 0);
    EXPECT_EQ(decodePicture(squares).status, static_cast<int>(AztecStatus::NoBullseye));

    const auto modules = textSymbol({true, 1}, "AB");
    auto one = test::renderSymbol(modules, {4, 3, 0, false});
    const ScanImage single = one.image();
    // Each half is a complete symbol that could be read alone, so the refusal comes from there
    // being two. `one` is copied from and not taken, so its pixels stay readable.
    testing::AsciiPicture twice(2 * single.width, single.height);
    for (int y = 0; y < single.height; ++y) {
        for (int x = 0; x < single.width; ++x) {
            twice.set(x, y, one.at(x, y));
            twice.set(x + single.width, y, one.at(x, y));
        }
    }
    EXPECT_EQ(decodePicture(twice).status, static_cast<int>(AztecStatus::NoBullseye));
}

TEST(AztecDecoder, RefusesPicturesItCannotReadAndReleasesThem) {
    testing::AsciiPicture colour(40, 40);
    ScanImage image = colour.take();
    image.format = 0;  // three bytes per pixel: not a binarised picture
    PointI corners[4];
    char text[kTextCapacity] = {};
    EXPECT_EQ(decodeAztec(image, 0, 0, 39, 39, corners, text), static_cast<int>(AztecStatus::NoBullseye));

    // Tiny pictures, wholly dark or light, and an empty search rectangle.
    for (int size : {1, 2, 5, 9}) {
        for (std::uint8_t fill : {std::uint8_t{0}, std::uint8_t{255}}) {
            testing::AsciiPicture tiny(size, size, fill);
            EXPECT_EQ(decodeAztec(tiny.take(), 0, 0, size - 1, size - 1, corners, text),
                      static_cast<int>(AztecStatus::NoBullseye));
        }
    }
    testing::AsciiPicture some(30, 30);
    EXPECT_EQ(decodeAztec(some.take(), 20, 20, 10, 10, corners, text),
              static_cast<int>(AztecStatus::NoBullseye));

    // A search rectangle beyond the picture is clipped to it.
    const auto modules = textSymbol({true, 1}, "CLIP");
    auto picture = test::renderSymbol(modules, {4, 3, 0, false});
    // A record without a buffer of its own counts as empty, even around a readable symbol.
    ScanImage borrowed = picture.image();
    borrowed.ownsData = 0;
    // The refused call must leave the buffer alone, because the same picture is taken and decoded
    // right after it.
    EXPECT_EQ(decodeAztec(borrowed, -50, -50, 5000, 5000, corners, text),
              static_cast<int>(AztecStatus::NoBullseye));
    EXPECT_EQ(decodeAztec(picture.take(), -50, -50, 5000, 5000, corners, text), 0);
    EXPECT_STREQ(text, "CLIP");
}

TEST(AztecDecoder, TwoRecognitionsRunSideBySide) {
    // Each decoder keeps its own working state, so two threads never see each other's tables.
    const std::string texts[2] = {"FIRST THREAD", "SECOND"};
    const SymbolLayout layouts[2] = {{false, 5}, {true, 3}};
    int good[2] = {0, 0};
    std::thread workers[2];
    for (int t = 0; t < 2; ++t) {
        // t is captured by value because the loop changes it while the thread runs; the rest is
        // captured by reference and outlives the threads, which are joined below. Each thread
        // writes just its own slot of good, so no lock is needed.
        workers[t] = std::thread([&, t] {
            const auto modules = textSymbol(layouts[t], texts[t]);
            for (int round = 0; round < 6; ++round) {
                auto picture = test::renderSymbol(modules, {4, 3, round % 4, false});
                const Decoded d = decodePicture(picture);
                // Adds 1 when both status and text are right. The six rounds use turns 0, 1, 2, 3,
                // 0, 1.
                good[t] += d.status == 0 && d.text == texts[t];
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(good[0], 6);
    EXPECT_EQ(good[1], 6);
}

TEST(AztecDecoder, NoisePicturesFailCleanlyWithAndWithoutTheExtendedReach) {
    // Nested squares in the middle give the noise a bullseye to chase.
    auto noisePicture = [](unsigned seed) {
        std::mt19937 random(seed);
        testing::AsciiPicture noise(90, 70);
        for (int y = 0; y < 70; ++y) {
            for (int x = 0; x < 90; ++x) {
                noise.set(x, y, (random() % 3 == 0) ? 0 : 255);
            }
        }
        for (int d = 0; d < 4; ++d) {
            // Draws one-pixel square outlines around (42, 32), dark and light by turns: for d = 0
            // columns 40 to 44 and rows 30 to 34, for d = 3 columns 34 to 50 and rows 24 to 40.
            // Subtracting 10 from k turns the column range into the row range. The pixels between
            // the outlines keep their noise.
            for (int k = 40 - 2 * d; k <= 44 + 2 * d; ++k) {
                const std::uint8_t v = d % 2 == 0 ? 0 : 255;
                noise.set(k, 30 - 2 * d, v);
                noise.set(k, 34 + 2 * d, v);
                noise.set(40 - 2 * d, k - 10, v);
                noise.set(44 + 2 * d, k - 10, v);
            }
        }
        return noise;
    };
    for (unsigned round = 0; round < 20; ++round) {
        auto classic = noisePicture(11 + round);
        EXPECT_NE(decodePicture(classic).status, 0);
        // The same seed gives the same pixels, so both settings are tried on identical noise.
        auto extended = noisePicture(11 + round);
        DecoderOptions options;
        options.extendedReach = true;
        const DecodedSymbol symbol = decodeAztecSymbol(extended.take(), {0, 0, 89, 69}, options);
        EXPECT_FALSE(symbol.ok());
        EXPECT_TRUE(symbol.bytes.empty());
    }
}

}  // namespace
}  // namespace plexore::aztec
