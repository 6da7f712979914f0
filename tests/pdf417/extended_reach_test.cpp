// The PDF417 reach beyond the classic decoding, end to end through the value entry: compact
// symbols, rows cut off, a half turn, and correction by the symbol's level; never a wrong text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "pdf417/decode_pdf417.h"
#include "pdf417/pdf417_status.h"
#include "pdf417/symbol_renderer.h"
#include "pdf417/zint_symbol.h"

namespace plexore::pdf417 {
namespace {

using testing::alphaCodewords;
using testing::SymbolLayout;

// A text that fills the symbol's data room.
std::string payloadFor(const SymbolLayout& s) {
    const int room = s.rows * s.columns - (2 << s.eccLevel) - 1;
    std::string text;
    for (int i = 0; static_cast<int>(text.size()) < 2 * room - 1; ++i) {
        text.push_back(i % 6 == 5 ? ' ' : static_cast<char>('A' + i * 7 % 26));
    }
    return text;
}

ScanImage render(const SymbolLayout& s, std::string& text) {
    text = payloadFor(s);
    return testing::renderSymbol(testing::symbolCodewords(alphaCodewords(text), s), s);
}

ScanImage copyOf(const ScanImage& src) {
    ScanImage img = src;
    img.data = allocatePixels(static_cast<std::size_t>(src.stride) * src.height);
    std::memcpy(img.data, src.data, static_cast<std::size_t>(src.stride) * src.height);
    return img;
}

DecodedSymbol decodeWith(const ScanImage& picture, bool extended) {
    DecoderOptions options;
    options.extendedReach = extended;
    return decodePdf417Symbol(copyOf(picture), SearchRect{0, 0, picture.width - 1, picture.height - 1},
                              options);
}

std::string textOf(const DecodedSymbol& d) {
    return std::string(d.bytes.begin(), d.bytes.end());
}

TEST(ExtendedReach, ReadsCompactSymbols) {
    const SymbolLayout layouts[] = {
        {3, 1, 0, 3, 4, 3, true},  {6, 3, 1, 2, 3, 3, true},  {12, 8, 3, 2, 3, 4, true},
        {5, 30, 2, 2, 4, 3, true}, {20, 4, 5, 3, 3, 3, true}, {30, 2, 2, 4, 2, 2, true},
    };
    for (const SymbolLayout& s : layouts) {
        std::string text;
        ScanImage picture = render(s, text);
        const DecodedSymbol classic = decodeWith(picture, false);
        EXPECT_NE(classic.status, 0) << s.rows << "x" << s.columns;
        const DecodedSymbol d = decodeWith(picture, true);
        EXPECT_EQ(d.status, 0) << s.rows << "x" << s.columns;
        EXPECT_EQ(textOf(d), text) << s.rows << "x" << s.columns;
        EXPECT_TRUE(d.symbol.compact);
        EXPECT_EQ(d.symbol.rows, s.rows);
        EXPECT_EQ(d.symbol.columns, s.columns);
        EXPECT_EQ(d.symbol.ecLevel, std::to_string(s.eccLevel));
        releaseScanImage(picture);
    }
}

// Rows cut off at either end become erasures: level 4 (32 check codewords, 30 usable) on 4 data
// columns carries up to 7 missing rows.
TEST(ExtendedReach, RecoversRowsCutOffWithinTheLevel) {
    const SymbolLayout s{18, 4, 4, 3, 3, 4};
    std::string text;
    ScanImage picture = render(s, text);
    const struct {
        int top, bottom;
        bool reads;
    } cases[] = {{1, 0, true}, {2, 0, true}, {4, 0, true},  {0, 3, true},
                 {3, 3, true}, {4, 3, true}, {0, 8, false}, {5, 3, false}};
    for (const auto& c : cases) {
        ScanImage cut = testing::cutRows(picture, s, c.top, c.bottom);
        const DecodedSymbol classic = decodeWith(cut, false);
        EXPECT_NE(classic.status, 0) << c.top << "/" << c.bottom;
        const DecodedSymbol d = decodeWith(cut, true);
        if (c.reads) {
            EXPECT_EQ(d.status, 0) << c.top << "/" << c.bottom;
            EXPECT_EQ(textOf(d), text) << c.top << "/" << c.bottom;
            EXPECT_EQ(d.symbol.rows, s.rows);
        } else {
            EXPECT_NE(d.status, 0) << c.top << "/" << c.bottom;
            EXPECT_TRUE(d.bytes.empty());
        }
        releaseScanImage(cut);
    }
    releaseScanImage(picture);
}

// Start and stop patterns drawn on for rows past the declared count (codewords 0, the indicators
// counting on), with and without a quiet zone, rows 2 or 3 modules high, upright and turned half: the
// declared rows are the symbol and the text is theirs.
TEST(ExtendedReach, ReadsTheDeclaredRowsOfASymbolDrawnWithMoreRows) {
    const SymbolLayout layouts[] = {
        {4, 6, 2, 4, 3, 0, false, 2}, {4, 6, 2, 4, 3, 4, false, 2}, {6, 3, 1, 3, 2, 0, false, 1},
        {9, 4, 3, 3, 3, 0, false, 4}, {5, 5, 2, 3, 2, 2, true, 3},
    };
    for (const SymbolLayout& s : layouts) {
        std::string text;
        ScanImage picture = render(s, text);
        ScanImage turned = testing::turnHalf(picture);
        for (const ScanImage* p : {&picture, &turned}) {
            const DecodedSymbol d = decodeWith(*p, true);
            EXPECT_EQ(d.status, 0) << s.rows << "+" << s.extraRows << (p == &turned ? " turned" : "");
            EXPECT_EQ(textOf(d), text) << s.rows << "+" << s.extraRows;
            EXPECT_EQ(d.symbol.rows, s.rows);
        }
        releaseScanImage(picture);
        releaseScanImage(turned);
    }
}

// Symbols of few, low rows that one scan line of the usual spacing crosses (a blurred symbol loses
// its top and bottom lines too): read through closer scan lines, upright and turned half.
TEST(ExtendedReach, ReadsSymbolsOfFewLowRows) {
    const SymbolLayout layouts[] = {
        {3, 2, 1, 3, 3, 4, true},
        {3, 3, 2, 3, 3, 4},
        {4, 2, 1, 2, 3, 4, true},
        {3, 5, 1, 2, 4, 3},
    };
    for (const SymbolLayout& s : layouts) {
        std::string text;
        ScanImage picture = render(s, text);
        ScanImage turned = testing::turnHalf(picture);
        for (const ScanImage* p : {&picture, &turned}) {
            const int symbolHeight = s.rows * s.rowHeight * s.module;
            ASSERT_LT(symbolHeight, 40) << "at most two scan lines of the usual spacing cross it";
            const DecodedSymbol d = decodeWith(*p, true);
            EXPECT_EQ(d.status, 0) << s.rows << "x" << s.columns << (p == &turned ? " turned" : "");
            EXPECT_EQ(textOf(d), text) << s.rows << "x" << s.columns;
        }
        releaseScanImage(picture);
        releaseScanImage(turned);
    }
}

// Cut off at the right: the stop pattern alone, or with the right row indicator and the last one or
// two data columns (12 or 24 codewords: level 4 carries them as erasures, level 1 does not); a
// compact symbol's end bar. The last
// column read is the right row indicator or data as the indicators say; the columns past the cut
// are erasures.
TEST(ExtendedReach, ReadsSymbolsCutOffAtTheRight) {
    const struct {
        SymbolLayout s;
        int columnsKept;  // columns of 17 modules after the start pattern
        bool reads;
    } cases[] = {
        {{12, 5, 4, 3, 3, 4}, 6, true},  {{12, 5, 4, 3, 3, 4}, 5, true},       {{12, 5, 4, 3, 3, 4}, 4, true},
        {{12, 5, 1, 3, 3, 4}, 4, false}, {{12, 5, 4, 3, 3, 4, true}, 6, true},
    };
    for (const auto& c : cases) {
        std::string text;
        ScanImage whole = render(c.s, text);
        const int width = (c.s.quiet + 17 * (1 + c.columnsKept)) * c.s.module;
        ScanImage cut = testing::keepColumns(whole, width);
        EXPECT_NE(decodeWith(cut, false).status, 0) << c.columnsKept;
        const DecodedSymbol d = decodeWith(cut, true);
        if (c.reads) {
            EXPECT_EQ(d.status, 0) << c.columnsKept << " level " << c.s.eccLevel;
            EXPECT_EQ(textOf(d), text) << c.columnsKept;
            EXPECT_EQ(d.symbol.columns, c.s.columns);
        } else {
            EXPECT_NE(d.status, 0) << c.columnsKept << " level " << c.s.eccLevel;
        }
        releaseScanImage(whole);
        releaseScanImage(cut);
    }
}

// Level 5 carries 64 check codewords: 25 wrong codewords are beyond the classic 5 corrections but
// within the level's budget (2 * 25 <= 62).
TEST(ExtendedReach, CorrectsByTheSymbolsLevel) {
    const SymbolLayout s{20, 6, 5, 2, 3, 3};
    std::string text;
    payloadFor(s);
    text = payloadFor(s);
    std::vector<std::int32_t> codewords = testing::symbolCodewords(alphaCodewords(text), s);
    std::mt19937 rng(3);
    for (int e = 0; e < 25; ++e) {
        const std::size_t at = 1 + rng() % (codewords.size() - 1);
        codewords[at] = (codewords[at] + 1 + static_cast<std::int32_t>(rng() % 900)) % 929;
    }
    ScanImage picture = testing::renderSymbol(codewords, s);
    EXPECT_NE(decodeWith(picture, false).status, 0);
    const DecodedSymbol d = decodeWith(picture, true);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(textOf(d), text);
    releaseScanImage(picture);
}

// Upright, the corners are the symbol's outer corners (row 0 at the largest y); turned half a turn
// the same symbol reads with the corners turned with it.
TEST(ExtendedReach, ReportsCornersUprightAndTurnedHalf) {
    const SymbolLayout s{9, 3, 2, 3, 3, 5};
    std::string text;
    ScanImage upright = render(s, text);
    const int q = s.quiet * s.module;
    const int right = upright.width - q - 1;
    const int top = upright.height - q - 1;
    const PointI expected[4] = {{q, top}, {right, top}, {right, q}, {q, q}};
    const DecodedSymbol d = decodeWith(upright, true);
    ASSERT_EQ(d.status, 0);
    for (const PointI& c : decodeWith(upright, false).corners) {
        EXPECT_TRUE(c.x == 0 && c.y == 0);  // the classic decoding reports none
    }
    ScanImage turned = testing::turnHalf(upright);
    EXPECT_EQ(decodeWith(turned, false).status, static_cast<int>(Pdf417Status::TooFewPatternHits));
    const DecodedSymbol t = decodeWith(turned, true);
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(textOf(t), text);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(d.corners[i].x, expected[i].x, 2) << i;
        EXPECT_NEAR(d.corners[i].y, expected[i].y, 2) << i;
        EXPECT_NEAR(t.corners[i].x, upright.width - 1 - expected[i].x, 2) << i;
        EXPECT_NEAR(t.corners[i].y, upright.height - 1 - expected[i].y, 2) << i;
    }
    releaseScanImage(upright);
    releaseScanImage(turned);
}

// Noise, damage, cuts and odd shapes with the reach on: a text is the symbol's or there is none.
TEST(ExtendedReach, NeverDeliversAWrongText) {
    std::mt19937 rng(41);
    int reads = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::string text;
        ScanImage picture;
        if (trial % 5 == 0) {
            const int w = 20 + static_cast<int>(rng() % 300);
            const int h = 20 + static_cast<int>(rng() % 300);
            picture = ScanImage{nullptr, w, (w + 3) / 4 * 4, h, 1, 1};
            picture.data = allocatePixels(static_cast<std::size_t>(picture.stride) * h);
            for (int i = 0; i < picture.stride * h; ++i) {
                picture.data[i] = (rng() % 3 == 0) ? 0 : 255;
            }
        } else {
            SymbolLayout s{3 + static_cast<int>(rng() % 20),
                           1 + static_cast<int>(rng() % 8),
                           static_cast<int>(rng() % 4),
                           2 + static_cast<int>(rng() % 2),
                           3,
                           2,
                           trial % 3 == 0};
            while (s.eccLevel > 0 && (2 << s.eccLevel) >= s.rows * s.columns - 1) {
                --s.eccLevel;  // room for the length descriptor and some data
            }
            ScanImage clean = render(s, text);
            picture =
                trial % 4 == 0 ? testing::turn(clean, static_cast<double>(rng() % 30) - 15.0, 10) : clean;
            if (picture.data != clean.data) {
                releaseScanImage(clean);
            }
            const int flips = static_cast<int>(rng() % 800);
            for (int f = 0; f < flips; ++f) {
                const std::size_t at = rng() % (static_cast<std::size_t>(picture.stride) * picture.height);
                picture.data[at] = static_cast<std::uint8_t>(255 - picture.data[at]);
            }
        }
        const DecodedSymbol d = decodeWith(picture, true);
        if (d.ok()) {
            ++reads;
            EXPECT_EQ(textOf(d), text) << "trial " << trial;
        } else {
            EXPECT_TRUE(d.bytes.empty()) << "trial " << trial;
        }
        releaseScanImage(picture);
    }
    EXPECT_GT(reads, 100);  // the damage leaves most symbols readable: the check is not vacuous
}

// Compact symbols made by zint (when installed), drawn from its module dump at 4 pixels per module
// with rows 3 modules high, read with the reach on in all four quarter turns' share this decoder
// takes: upright and half a turn.
TEST(ExtendedReach, ReadsZintCompactSymbols) {
    if (!testing::zintInstalled()) {
        GTEST_SKIP() << "zint is not installed";
    }
    const std::string text = "PLEXORE READS COMPACT SYMBOLS OF MANY WIDTHS";
    for (const int columns : {1, 2, 4, 7, 12}) {
        const std::vector<std::string> rows =
            testing::zintModuleRows("-b PDF417COMP --cols=" + std::to_string(columns) + " -d '" + text + "'");
        ASSERT_GE(rows.size(), 3u) << columns;
        ScanImage picture = testing::drawModuleRows(rows, 4, 3);
        ScanImage turned = testing::turnHalf(picture);
        for (const ScanImage* p : {&picture, &turned}) {
            const DecodedSymbol d = decodeWith(*p, true);
            EXPECT_EQ(d.status, 0) << columns << " columns" << (p == &turned ? ", turned" : "");
            EXPECT_EQ(textOf(d), text) << columns;
            EXPECT_TRUE(d.symbol.compact);
            EXPECT_EQ(d.symbol.columns, columns);
        }
        releaseScanImage(picture);
        releaseScanImage(turned);
    }
}

// A tall symbol: more scan lines cross its patterns than the hit list holds, so the hits stop part
// way up, and the edges are followed from there to the symbol's far end.
TEST(ExtendedReach, ReadsTallSymbolsToTheirFarEnd) {
    if (!testing::zintInstalled()) {
        GTEST_SKIP() << "zint is not installed";
    }
    // Rows of data and few check codewords (level 2): rows lost at the far end are not corrected.
    std::string text;
    while (text.size() < 200) {
        text += "A TALL SYMBOL READ TO ITS FAR END ";
    }
    const struct {
        int rows;
        int rowHeight;  // modules
    } cases[] = {{60, 12}, {80, 9}, {90, 8}};
    for (const auto& c : cases) {
        const std::vector<std::string> rows = testing::zintModuleRows(
            "-b PDF417 --secure=2 --cols=3 --rows=" + std::to_string(c.rows) + " -d '" + text + "'");
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.rows));
        ScanImage picture = testing::drawModuleRows(rows, 3, c.rowHeight);
        ASSERT_GT(picture.height, 2000) << "taller than the hit list and 20 scan steps reach";
        const DecodedSymbol d = decodeWith(picture, true);
        EXPECT_EQ(textOf(d), text) << c.rows << " rows";
        EXPECT_EQ(d.symbol.rows, c.rows);
        releaseScanImage(picture);
    }
}

// A compact symbol (zint) whose quiet zone after the end bar is two modules, then clutter: seeded
// stripes of 1 to 4 modules to the picture's edge, as a label's print or a textured ground. The end
// bar is found after whole codewords and the symbol read.
TEST(ExtendedReach, ReadsCompactSymbolsWithClutterCloseToTheEndBar) {
    if (!testing::zintInstalled()) {
        GTEST_SKIP() << "zint is not installed";
    }
    const std::string text = "COMPACT SYMBOL, NARROW QUIET ZONE";
    constexpr int kModule = 4;
    constexpr int kQuiet = 4 * kModule;  // drawModuleRows' quiet zone
    constexpr int kClutterModules = 40;
    std::mt19937 random(1417);
    for (const int columns : {2, 3, 5}) {
        const std::vector<std::string> rows =
            testing::zintModuleRows("-b PDF417COMP --cols=" + std::to_string(columns) + " -d '" + text + "'");
        ASSERT_GE(rows.size(), 3u) << columns;
        ScanImage drawn = testing::drawModuleRows(rows, kModule, 3);
        const int symbolEnd = kQuiet + static_cast<int>(rows[0].size()) * kModule;  // after the end bar
        for (int trial = 0; trial < 4; ++trial) {
            ScanImage picture{nullptr, drawn.width + kClutterModules * kModule, 0, drawn.height, 1, 1};
            picture.stride = (picture.width + 3) / 4 * 4;
            picture.data = allocatePixels(static_cast<std::size_t>(picture.stride) * picture.height);
            std::memset(picture.data, 255, static_cast<std::size_t>(picture.stride) * picture.height);
            for (int y = 0; y < drawn.height; ++y) {
                std::memcpy(picture.data + static_cast<std::size_t>(y) * picture.stride,
                            drawn.data + static_cast<std::size_t>(y) * drawn.stride, symbolEnd);
            }
            // Stripes of their own in each band a symbol row high (a ground's texture changes along
            // the symbol; stripes the same in every row to the picture's edge can pass for an end
            // bar before a wide space in every row at once).
            std::uniform_int_distribution<int> width(1, 4);
            const int band = 3 * kModule;
            for (int top = 0; top < picture.height; top += band) {
                bool dark = true;
                for (int x = symbolEnd + 2 * kModule; x < picture.width; dark = !dark) {
                    const int run = std::min(width(random) * kModule, picture.width - x);
                    for (int y = top; y < std::min(top + band, picture.height) && dark; ++y) {
                        std::memset(picture.data + static_cast<std::size_t>(y) * picture.stride + x, 0, run);
                    }
                    x += run;
                }
            }
            const DecodedSymbol d = decodeWith(picture, true);
            EXPECT_EQ(textOf(d), text) << columns << " columns, trial " << trial;
            EXPECT_TRUE(d.symbol.compact) << columns << " columns, trial " << trial;
            releaseScanImage(picture);
        }
        releaseScanImage(drawn);
    }
}

}  // namespace
}  // namespace plexore::pdf417
