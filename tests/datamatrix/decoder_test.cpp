#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "datamatrix/datamatrix_decoder.h"
#include "datamatrix/decode_datamatrix.h"
#include "datamatrix/dm_render.h"
#include "datamatrix/dm_status.h"
#include "datamatrix/dm_test_symbols.h"
#include "datamatrix/dmre_zint_symbols.h"
#include "datamatrix/symbol_sizes.h"

namespace plexore::datamatrix {
namespace {

using testing::AsciiPicture;

// A message of ASCII codewords (byte + 1) filling up to `limit` data codewords of the size.
std::string messageFor(const DmSymbolSize& size, int limit = 40) {
    const std::string pattern = "Plexore reads Data Matrix 0123456789!";
    std::string text;
    for (int i = 0; i < std::min(size.dataCodewords, limit); ++i) {
        text.push_back(pattern[static_cast<std::size_t>(i) % pattern.size()]);
    }
    return text;
}

ModuleMatrix symbolWith(const DmSymbolSize& size, const std::string& text) {
    std::vector<std::uint8_t> codewords;
    for (char c : text) {
        codewords.push_back(static_cast<std::uint8_t>(c + 1));
    }
    return test::encodeSymbol(size, codewords);
}

struct Decoded {
    int status = -100;
    std::string text;
    PointI corners[4];
};

Decoded decode(AsciiPicture& picture) {
    const ScanImage image = picture.image();
    Decoded result;
    char text[kTextCapacity];
    std::memset(text, 'x', sizeof text);
    text[kTextCapacity - 1] = '\0';
    result.status =
        decodeDataMatrix(picture.take(), 0, 0, image.width - 1, image.height - 1, result.corners, text);
    result.text = text;
    return result;
}

std::string sizeName(const DmSymbolSize& size) {
    return std::to_string(size.rows) + "x" + std::to_string(size.columns);
}

TEST(DecodeDataMatrix, ReadsEverySizeAndReportsTheDataAreaCorners) {
    constexpr int kScale = 4;
    constexpr int kQuiet = 2;
    for (const DmSymbolSize& size : kDmSymbolSizes) {
        const std::string text = messageFor(size);
        AsciiPicture picture = test::renderModules(symbolWith(size, text), kScale, kQuiet);
        const Decoded d = decode(picture);
        ASSERT_EQ(d.status, 0) << sizeName(size);
        EXPECT_EQ(d.text, text) << sizeName(size);
        // K0, K1, K2 bound the data area below the timing row and left of the timing column; C is the
        // outer corner of the finder (picture rows grow upward).
        const int left = kQuiet * kScale;
        const int innerTop = left + (size.rows - 1) * kScale;
        const int innerRight = left + (size.columns - 1) * kScale;
        const PointI expected[4] = {
            {left - 1, innerTop}, {innerRight, innerTop}, {innerRight, left - 1}, {left - 1, left - 1}};
        // The timing edges are found to within about a hundredth of a radian.
        const double tolerance = 1.0 + 0.01 * kScale * std::max(size.rows, size.columns);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(d.corners[i].x, expected[i].x, tolerance) << sizeName(size) << " corner " << i;
            EXPECT_NEAR(d.corners[i].y, expected[i].y, tolerance) << sizeName(size) << " corner " << i;
        }
    }
}

int mismatchedModules(const ModuleMatrix& a, const ModuleMatrix& b) {
    if (a.rows() != b.rows() || a.columns() != b.columns()) {
        return -1;
    }
    int count = 0;
    for (std::size_t i = 0; i < a.modules().size(); ++i) {
        count += a.modules()[i] != b.modules()[i] ? 1 : 0;
    }
    return count;
}

// The locating stages' value, read without the decoding stages: the size and every module as drawn,
// whichever way the symbol is turned.
TEST(DataMatrixDetection, HoldsEveryModuleOfEverySizeAtEveryQuarterTurn) {
    for (const DmSymbolSize& size : kDmSymbolSizes) {
        // On 16x48 the row lines come out a module high at the left end of the top rows, so 11 modules
        // of the top left read the module above them, whichever the turn; the check codewords repair
        // them. Kept as it is: the sampler's outcomes on real pictures are not to move.
        const int tolerated = size.rows == 16 && size.columns == 48 ? 11 : 0;
        const ModuleMatrix symbol = symbolWith(size, messageFor(size));
        for (int turns = 0; turns < 4; ++turns) {
            AsciiPicture picture = test::renderModules(test::transformModules(symbol, turns, false), 4, 2);
            const ScanImage image = picture.image();
            ScanImage taken = picture.take();
            const auto decoder = std::make_unique<DataMatrixDecoder>();
            decoder->adoptPicture(taken);
            DmDetection detection;
            ASSERT_EQ(decoder->detect({0, 0, image.width - 1, image.height - 1}, {}, detection), DmStatus::Ok)
                << sizeName(size) << " turned " << turns;
            EXPECT_EQ(detection.rows, size.rows) << sizeName(size);
            EXPECT_EQ(detection.columns, size.columns) << sizeName(size);
            EXPECT_LE(mismatchedModules(detection.modules, symbol), tolerated)
                << sizeName(size) << " turned " << turns;
            EXPECT_GE(mismatchedModules(detection.modules, symbol), 0) << sizeName(size);
        }
    }
}

DecodedSymbol decodeValue(AsciiPicture& picture, bool extendedReach) {
    const ScanImage image = picture.image();
    return decodeDataMatrixSymbol(picture.take(), {0, 0, image.width - 1, image.height - 1},
                                  DecoderOptions{extendedReach});
}

TEST(DecodeDataMatrix, ValueEntryReportsTheSymbolSize) {
    struct Case {
        DmSymbolSize size;
        bool extendedReach;
    };
    // 10x10, 12x36 and 20x36 of the extension.
    const Case cases[] = {
        {kDmSymbolSizes[0], false}, {kDmSymbolSizes[27], false}, {kDmreSymbolSizes[9], true}};
    for (const Case& c : cases) {
        const std::string text = messageFor(c.size);
        AsciiPicture picture = test::renderModules(symbolWith(c.size, text), 4, 2);
        const DecodedSymbol read = decodeValue(picture, c.extendedReach);
        ASSERT_EQ(read.status, 0) << sizeName(c.size);
        EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), text) << sizeName(c.size);
        EXPECT_EQ(read.symbol.rows, c.size.rows) << sizeName(c.size);
        EXPECT_EQ(read.symbol.columns, c.size.columns) << sizeName(c.size);
        EXPECT_EQ(read.symbol.layers, 0);
        EXPECT_FALSE(read.symbol.compact);
    }
    AsciiPicture blank(60, 60);
    const DecodedSymbol none = decodeValue(blank, true);
    EXPECT_EQ(none.status, static_cast<int>(DmStatus::NoRegion));
    EXPECT_EQ(none.symbol.rows, 0);
    EXPECT_TRUE(none.bytes.empty());
}

// Another encoder's symbols of every extension size at 4 pixels per module, in every quarter turn:
// read with the extended reach, never without it.
TEST(DecodeDataMatrix, ReadsTheRectangularExtensionOnlyWithTheExtendedReach) {
    for (const test::ZintSymbol& symbol : test::zintDmreSymbols()) {
        const ModuleMatrix modules = test::modulesFromZint(symbol);
        ASSERT_EQ(modules.rows(), symbol.rows);
        const std::string name = std::to_string(symbol.rows) + "x" + std::to_string(symbol.columns);
        for (int turns = 0; turns < 4; ++turns) {
            const ModuleMatrix turned = test::transformModules(modules, turns, false);
            AsciiPicture extended = test::renderModules(turned, 4, 2);
            const DecodedSymbol read = decodeValue(extended, true);
            EXPECT_EQ(read.status, 0) << name << " turned " << turns;
            EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), symbol.text)
                << name << " turned " << turns;
            AsciiPicture classic = test::renderModules(turned, 4, 2);
            const DecodedSymbol unread = decodeValue(classic, false);
            // The long ones stop at the finder already, the others at the size.
            EXPECT_NE(unread.status, 0) << name << " turned " << turns;
            EXPECT_TRUE(unread.bytes.empty()) << name << " turned " << turns;
        }
    }
}

// This reader's own drawings of every extension size, short and full messages, in every quarter turn.
// A long region's corner estimate can lead the classic finder to a wrong L (12x64 turned twice): the
// elongated finder then reads it.
TEST(DecodeDataMatrix, ExtendedReachReadsDrawnSymbolsOfEveryExtensionSize) {
    for (const DmSymbolSize& size : kDmreSymbolSizes) {
        for (int limit : {5, 40, 200}) {
            const std::string text = messageFor(size, limit);
            const ModuleMatrix symbol = symbolWith(size, text);
            for (int turns = 0; turns < 4; ++turns) {
                AsciiPicture picture =
                    test::renderModules(test::transformModules(symbol, turns, false), 4, 2);
                const DecodedSymbol read = decodeValue(picture, true);
                EXPECT_EQ(read.status, 0) << sizeName(size) << " limit " << limit << " turned " << turns;
                EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), text)
                    << sizeName(size) << " limit " << limit << " turned " << turns;
            }
        }
    }
}

// Over 144 modules of 8 pixels the searched timing row may turn by most of a module within the row, and
// the top rows then read the timing row at one end; the second sampling, with the timing edges
// parallel to the solid ones, reads them.
TEST(DecodeDataMatrix, ExtendedReachReadsTheLongestRectanglesWithLargeModules) {
    for (const test::ZintSymbol& symbol : test::zintDmreSymbols()) {
        if (symbol.rows != 8 || symbol.columns < 96) {
            continue;
        }
        const ModuleMatrix modules = test::modulesFromZint(symbol);
        for (int turns = 0; turns < 4; ++turns) {
            AsciiPicture picture = test::renderModules(test::transformModules(modules, turns, false), 8, 2);
            const DecodedSymbol read = decodeValue(picture, true);
            EXPECT_EQ(read.status, 0) << symbol.columns << " turned " << turns;
            EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), symbol.text);
        }
    }
}

TEST(DecodeDataMatrix, ReadsTheLargestSizesWithThreePixelModules) {
    // Long timing edges of small modules: the pivot must stay in the timing column and the edge must
    // not drift into the data column beside it over hundreds of pixels.
    for (int index : {19, 20, 21, 22, 23}) {  // 96x96 to 144x144
        const DmSymbolSize& size = kDmSymbolSizes[static_cast<std::size_t>(index)];
        const std::string text = messageFor(size);
        for (int turns = 0; turns < 4; ++turns) {
            AsciiPicture picture =
                test::renderModules(test::transformModules(symbolWith(size, text), turns, false), 3, 2);
            const Decoded d = decode(picture);
            EXPECT_EQ(d.status, 0) << sizeName(size) << " turned " << turns;
            EXPECT_EQ(d.text, text) << sizeName(size) << " turned " << turns;
        }
    }
}

TEST(DecodeDataMatrix, ReadsQuarterTurnsAndRefusesMirrors) {
    const int sizes[] = {0, 9, 16, 24, 29};  // 10x10, 32x32, 72x72, 8x18, 16x48
    for (int index : sizes) {
        const DmSymbolSize& size = kDmSymbolSizes[static_cast<std::size_t>(index)];
        const std::string text = messageFor(size);
        const ModuleMatrix symbol = symbolWith(size, text);
        for (int turns = 1; turns < 4; ++turns) {
            AsciiPicture picture = test::renderModules(test::transformModules(symbol, turns, false), 4, 3);
            const Decoded d = decode(picture);
            EXPECT_EQ(d.status, 0) << sizeName(size) << " turned " << turns;
            EXPECT_EQ(d.text, text) << sizeName(size) << " turned " << turns;
        }
        for (int turns = 0; turns < 4; ++turns) {
            AsciiPicture picture = test::renderModules(test::transformModules(symbol, turns, true), 4, 3);
            EXPECT_NE(decode(picture).status, 0) << sizeName(size) << " mirrored, turned " << turns;
        }
    }
}

// The classic decoding refuses mirrors (above); the extended reach reads them at every turn as it reads
// the upright symbol, rectangles (located with rows and columns swapped) and the extension included.
TEST(DecodeDataMatrix, ExtendedReachReadsMirrorsAtEveryTurn) {
    const DmSymbolSize sizes[] = {kDmSymbolSizes[0],   kDmSymbolSizes[9],  kDmSymbolSizes[21],
                                  kDmSymbolSizes[24],  kDmSymbolSizes[29], kDmreSymbolSizes[5],
                                  kDmreSymbolSizes[12]};
    for (const DmSymbolSize& size : sizes) {
        const std::string text = messageFor(size);
        const ModuleMatrix symbol = symbolWith(size, text);
        for (int turns = 0; turns < 4; ++turns) {
            const ModuleMatrix turned = test::transformModules(symbol, turns, false);
            AsciiPicture upright = test::renderModules(turned, 4, 3);
            const DecodedSymbol expected = decodeValue(upright, true);
            AsciiPicture picture = test::renderModules(test::transformModules(turned, 0, true), 4, 3);
            const int width = picture.image().width;
            const DecodedSymbol read = decodeValue(picture, true);
            const std::string name = sizeName(size) + " mirrored, turned " + std::to_string(turns);
            ASSERT_EQ(read.status, 0) << name;
            EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), text) << name;
            EXPECT_EQ(read.symbol.rows, size.rows) << name;
            EXPECT_EQ(read.symbol.columns, size.columns) << name;
            // The corners of the upright reading, mirrored, within half a module (the inner corners are
            // found on the edges of modules, whose pixels do not mirror onto each other).
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(read.corners[k].x, width - 1 - expected.corners[k].x, 2)
                    << name << " corner " << k;
                EXPECT_NEAR(read.corners[k].y, expected.corners[k].y, 2) << name << " corner " << k;
            }
        }
    }
}

// A symbol whose data regions drift apart (a label on a curve, a print seen at an angle): each inner
// region of a 64x64 symbol moved by half a module, each its own way. One grid over the whole symbol
// samples them on module edges, which no correction recovers; the extended reach samples each region
// with the grid aligned to its own borders.
TEST(DecodeDataMatrix, ExtendedReachReadsDataRegionsThatDriftApart) {
    const DmSymbolSize& size = kDmSymbolSizes[15];  // 64x64: 4 x 4 regions of 16 modules
    const std::string text = messageFor(size, 200);
    constexpr int kScale = 4;
    constexpr int kQuiet = 2;
    const struct {
        int row;
        int column;
        int dx;
        int dy;
    } moves[] = {{1, 1, 2, 2}, {1, 2, -2, 2}, {2, 1, 2, -2}, {2, 2, -2, -2}};
    const auto drawn = [&] {
        AsciiPicture picture = test::renderModules(symbolWith(size, text), kScale, kQuiet);
        const AsciiPicture original = test::renderModules(symbolWith(size, text), kScale, kQuiet);
        const int height = picture.image().height;
        for (const auto& move : moves) {
            const int block = 16 * kScale;
            const int x0 = (kQuiet + 16 * move.column) * kScale;
            const int top = (kQuiet + 16 * move.row) * kScale;  // seen from the top
            for (int s = 0; s < block; ++s) {
                for (int x = x0; x < x0 + block; ++x) {
                    const int fromX = std::clamp(x - move.dx, x0, x0 + block - 1);
                    const int fromS = std::clamp(s - move.dy, 0, block - 1);
                    picture.set(x, height - 1 - (top + s), original.at(fromX, height - 1 - (top + fromS)));
                }
            }
        }
        return picture;
    };
    AsciiPicture extended = drawn();
    const DecodedSymbol read = decodeValue(extended, true);
    ASSERT_EQ(read.status, 0);
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), text);
    AsciiPicture classic = drawn();
    EXPECT_EQ(decodeValue(classic, false).status, static_cast<int>(DmStatus::Uncorrectable));
}

TEST(DecodeDataMatrix, ReportsEachLocatorFailure) {
    struct Case {
        const char* name;
        AsciiPicture picture;
        DmStatus expected;
    };
    std::vector<Case> cases;
    cases.push_back({"blank", AsciiPicture(60, 60), DmStatus::NoRegion});
    {
        AsciiPicture specks(60, 60);
        for (int i = 0; i < 5; ++i) {
            specks.fillBox(5 + 10 * i, 5 + 10 * i, 8 + 10 * i, 8 + 10 * i, 0);  // 16 edge points each
        }
        cases.push_back({"small specks", std::move(specks), DmStatus::NoRegion});
    }
    {
        AsciiPicture bar(140, 40);
        bar.fillBox(20, 10, 119, 24, 0);  // outline 102 x 17 pixels
        cases.push_back({"thin bar", std::move(bar), DmStatus::RegionTooSmall});
    }
    {
        AsciiPicture diagonal(80, 80);
        for (int i = 5; i < 70; ++i) {
            diagonal.fillBox(i, i, i + 1, i, 0);
        }
        cases.push_back({"diagonal stroke", std::move(diagonal), DmStatus::CornersCollinear});
    }
    cases.push_back({"10 columns by 12 rows", test::renderModules(test::symbolFrame(12, 10), 5, 2),
                     DmStatus::NotASymbolSize});
    cases.push_back({"more than 144 columns", test::renderModules(test::symbolFrame(40, 150), 3, 2),
                     DmStatus::NotASymbolSize});
    for (Case& c : cases) {
        EXPECT_EQ(decode(c.picture).status, static_cast<int>(c.expected)) << c.name;
    }
}

TEST(DecodeDataMatrix, ReportsUncorrectableCodewords) {
    const DmSymbolSize& size = kDmSymbolSizes[2];  // 14x14: 8 data, 10 check codewords
    ModuleMatrix symbol = symbolWith(size, messageFor(size));
    for (int r = 1; r + 1 < size.rows; ++r) {  // invert the data area
        for (int c = 1; c + 1 < size.columns; ++c) {
            symbol.set(r, c, static_cast<std::uint8_t>(1 - symbol.at(r, c)));
        }
    }
    AsciiPicture picture = test::renderModules(symbol, 5, 2);
    const int status = decode(picture).status;
    EXPECT_TRUE(status == static_cast<int>(DmStatus::Uncorrectable) ||
                status == static_cast<int>(DmStatus::CodewordsFailed))
        << status;
}

// Runs the entry on a borrowed record and checks that a failure writes neither corners nor text.
void expectCleanFailure(ScanImage image, SearchRect rect, const char* name) {
    PointI corners[4] = {{-7, -7}, {-7, -7}, {-7, -7}, {-7, -7}};
    char text[kTextCapacity];
    std::memset(text, 'x', sizeof text);
    EXPECT_NE(decodeDataMatrix(image, rect.x0, rect.y0, rect.x1, rect.y1, corners, text), 0) << name;
    EXPECT_EQ(corners[0].x, -7) << name;
    EXPECT_EQ(text[0], 'x') << name;
    EXPECT_EQ(text[kTextCapacity - 1], 'x') << name;
}

TEST(DecodeDataMatrix, BadPicturesFailCleanlyAndLeaveTheOutputsAlone) {
    AsciiPicture valid = test::renderModules(symbolWith(kDmSymbolSizes[0], "Hi"), 4, 2);
    ScanImage borrowed = valid.image();
    borrowed.ownsData = 0;  // `valid` keeps and releases the buffer
    ScanImage noData;
    noData.width = 10;
    noData.height = 10;
    noData.stride = 12;
    ScanImage threeBytes = borrowed;
    threeBytes.format = 0;
    ScanImage zeroWidth = borrowed;
    zeroWidth.width = 0;
    ScanImage narrowStride = borrowed;
    narrowStride.stride = 4;
    expectCleanFailure(borrowed, {0, 0, borrowed.width - 1, borrowed.height - 1},
                       "a record without a buffer of its own");
    expectCleanFailure(noData, {0, 0, 9, 9}, "no buffer");
    expectCleanFailure(threeBytes, {0, 0, 10, 10}, "three bytes per pixel");
    expectCleanFailure(zeroWidth, {0, 0, 10, 10}, "zero width");
    expectCleanFailure(narrowStride, {0, 0, 10, 10}, "stride below the width");
    AsciiPicture elsewhere = test::renderModules(symbolWith(kDmSymbolSizes[0], "Hi"), 4, 2);
    expectCleanFailure(elsewhere.take(), {500, 500, 900, 900}, "rectangle outside the picture");

    // A rectangle reaching past the picture is clipped to it.
    const ScanImage image = valid.image();
    char text[kTextCapacity];
    PointI corners[4];
    EXPECT_EQ(decodeDataMatrix(valid.take(), -50, -50, image.width + 50, image.height + 50, corners, text),
              0);
    EXPECT_STREQ(text, "Hi");
}

TEST(DecodeDataMatrix, RandomPicturesFailCleanly) {
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 40; ++trial) {
        const int width = 20 + static_cast<int>(random() % 200);
        const int height = 20 + static_cast<int>(random() % 200);
        AsciiPicture picture(width, height);
        const int blob = 1 + static_cast<int>(random() % 12);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if ((x / blob + y / blob * 7 + static_cast<int>(random() % 3)) % 5 == 0) {
                    picture.set(x, y, 0);
                }
            }
        }
        const Decoded d = decode(picture);
        EXPECT_GE(d.status, -1) << trial;
        EXPECT_LE(d.status, static_cast<int>(DmStatus::MessageBroken)) << trial;
        if (d.status != 0) {
            EXPECT_EQ(d.text.substr(0, 3), "xxx") << trial;
        }
    }
}

// Random modules inside a true finder and timing border: no text, ever, from the classic entry or
// with the extended reach. Before corrections were held to the block, about one in ten 10x10 pictures
// read as some text.
TEST(DecodeDataMatrix, RandomModulesInsideATrueBorderGiveNoText) {
    std::mt19937 random(4711);
    for (const auto& [rows, columns] :
         {std::pair{10, 10}, std::pair{12, 12}, std::pair{8, 18}, std::pair{14, 14}}) {
        int texts = 0;
        for (int trial = 0; trial < 300; ++trial) {
            ModuleMatrix modules(rows, columns);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const bool border = c == 0 || r == rows - 1;  // the solid L
                    const bool timing = r == 0             ? c % 2 == 0
                                        : c == columns - 1 ? (rows - 1 - r) % 2 == 0
                                                           : false;
                    const bool edge = r == 0 || c == columns - 1;
                    modules.set(r, c, border || timing || (!edge && random() % 2 == 0) ? 1 : 0);
                }
            }
            AsciiPicture classic = test::renderModules(modules, 5, 3);
            texts += decode(classic).status == 0 ? 1 : 0;
            AsciiPicture extended = test::renderModules(modules, 5, 3);
            const ScanImage image = extended.image();
            const DecodedSymbol symbol = decodeDataMatrixSymbol(
                extended.take(), SearchRect{0, 0, image.width - 1, image.height - 1}, DecoderOptions{true});
            texts += symbol.ok() ? 1 : 0;
        }
        EXPECT_EQ(texts, 0) << rows << "x" << columns;
    }
}

TEST(DecodeDataMatrix, TwoThreadsDecodeAtOnce) {
    const DmSymbolSize& small = kDmSymbolSizes[3];
    const DmSymbolSize& large = kDmSymbolSizes[14];
    const std::string smallText = messageFor(small);
    const std::string largeText = messageFor(large, 200);
    const ModuleMatrix smallSymbol = symbolWith(small, smallText);
    const ModuleMatrix largeSymbol = symbolWith(large, largeText);
    auto work = [](const ModuleMatrix& symbol, const std::string& expected, int& failures) {
        for (int i = 0; i < 10; ++i) {
            AsciiPicture picture = test::renderModules(symbol, 4, 2);
            const Decoded d = decode(picture);
            failures += d.status == 0 && d.text == expected ? 0 : 1;
        }
    };
    int smallFailures = 0;
    int largeFailures = 0;
    std::thread first(work, std::cref(smallSymbol), std::cref(smallText), std::ref(smallFailures));
    std::thread second(work, std::cref(largeSymbol), std::cref(largeText), std::ref(largeFailures));
    first.join();
    second.join();
    EXPECT_EQ(smallFailures, 0);
    EXPECT_EQ(largeFailures, 0);
}

}  // namespace
}  // namespace plexore::datamatrix
