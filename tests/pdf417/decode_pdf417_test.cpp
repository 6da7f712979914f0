/*
 * Runs the PDF417 reader end to end on pictures drawn in memory and checks status, text and
 * corners. Most tests take a SymbolLayout, build a text that fills it, render it, perhaps turn or
 * damage the pixels, and pass the picture through one helper that calls decodePdf417. The last two
 * tests let zint make the symbol and call decodePdf417Symbol instead, so that raw data bytes can
 * be compared too; they are skipped where zint is absent. Pictures handed to the decoder are not
 * released here, so a test that needs its pixels again decodes a copy or a derived picture and
 * releases the original itself.
 */
#include "pdf417/decode_pdf417.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>

#include "pdf417/pdf417_status.h"
#include "pdf417/symbol_renderer.h"
#include "pdf417/zint_symbol.h"

namespace plexore::pdf417 {
namespace {

using testing::alphaCodewords;
using testing::SymbolLayout;

// Builds a text that just fills the symbol. Text compaction packs two characters into a codeword,
// so 2 * room - 1 characters take up all the room, the last codeword being half used. For 10 rows,
// 5 columns and level 2, room is 50 - 8 - 1 = 41 and the text has 81 characters.
std::string payloadFor(const SymbolLayout& s) {
    // Level n has 2 << n correction codewords, and one more codeword holds the length. Small
    // layouts leave nothing: 3 rows, 1 column, level 0 gives 3 - 2 - 1 = 0.
    const int room = s.rows * s.columns - (2 << s.eccLevel) - 1;  // codewords for data
    std::string text;
    // The size is cast to int because the limit can be negative. With room 0 the limit is -1 and
    // the text stays empty; in an unsigned comparison -1 would become a huge limit.
    for (int i = 0; static_cast<int>(text.size()) < 2 * room - 1; ++i) {
        // Steps of 5 through the alphabet with a space at each seventh place (AFKPUZ, space,
        // J...), so neighbouring codewords differ and a misplaced one shows up in the text.
        text.push_back(i % 7 == 6 ? ' ' : static_cast<char>('A' + i * 5 % 26));
    }
    return text;
}

// The defaults match no real result: -100 is not among the statuses the tests accept, and
// cornersZero starts false, so a decoding that never ran cannot pass.
struct Outcome {
    int status = -100;
    std::string text;
    bool cornersZero = false;
};

Outcome decode(ScanImage picture) {
    Outcome out;
    // Corners and text start with recognisable values, so zero corners or the right text can only
    // come from the call having written them.
    PointI corners[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    char text[kTextCapacity] = "untouched";
    // The search rectangle includes its last column and line, hence width - 1 and height - 1 for
    // the whole picture.
    out.status = decodePdf417(picture, 0, 0, picture.width - 1, picture.height - 1, corners, text);
    out.text = text;
    out.cornersZero = true;
    for (const PointI& c : corners) {
        out.cornersZero = out.cornersZero && c.x == 0 && c.y == 0;
    }
    return out;
}

// Hands the text back through the reference, so the caller can compare it with what was decoded.
ScanImage renderWithText(const SymbolLayout& s, std::string& text) {
    text = payloadFor(s);
    return testing::renderSymbol(testing::symbolCodewords(alphaCodewords(text), s), s);
}

TEST(DecodePdf417, ReadsRenderedSymbolsOfManyShapes) {
    // Values are rows, columns, correction level, pixels per module, row height in modules and
    // quiet zone in modules.
    const SymbolLayout layouts[] = {
        {3, 1, 0, 2, 6, 2},    // smallest: 3 rows, 1 column, 2 pixel modules
        {10, 5, 2, 3, 3, 4},   // ordinary
        {6, 30, 3, 2, 5, 3},   // widest
        {90, 2, 4, 2, 3, 2},   // tallest
        {30, 20, 8, 2, 2, 3},  // highest correction level, short rows
        {7, 3, 1, 5, 4, 2},    // large modules
    };
    for (const SymbolLayout& s : layouts) {
        std::string text;
        const Outcome out = decode(renderWithText(s, text));
        EXPECT_EQ(out.status, 0) << s.rows << "x" << s.columns << " level " << s.eccLevel;
        EXPECT_EQ(out.text, text) << s.rows << "x" << s.columns;
        EXPECT_TRUE(out.cornersZero);
    }
}

TEST(DecodePdf417, CorrectsADamagedCodeword) {
    const SymbolLayout s{9, 4, 2, 3, 3, 3};
    std::string text;
    ScanImage picture = renderWithText(s, text);
    // Fill the first data codeword of row 4 with dark pixels on every one of its lines.
    const int x0 = (s.quiet + 34) * s.module;
    // x0 lies past the quiet zone, the 17 modules of the start pattern and the 17 of the left row
    // indicator: (3 + 34) * 3 = 111. Lines are stored bottom first, so a line counted from the top
    // is subtracted from height - 1. One lost codeword is well within the 8 correction codewords
    // of level 2.
    for (int py = 0; py < s.rowHeight * s.module; ++py) {
        const int y = picture.height - 1 - (s.quiet * s.module + 4 * s.rowHeight * s.module + py);
        std::memset(picture.data + y * picture.stride + x0, 0, 17 * s.module);
    }
    const Outcome out = decode(picture);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.text, text);
}

TEST(DecodePdf417, FailsCleanlyOnPicturesItCannotRead) {
    const SymbolLayout s{6, 3, 1, 3, 3, 3};
    std::string text;
    ScanImage upright = renderWithText(s, text);
    ScanImage blank = upright;
    // Copying the struct copied the pointer too, so blank needs pixels of its own; painting the
    // shared ones white would also wipe upright, which is still to be turned and mirrored below.
    blank.data = allocatePixels(static_cast<std::size_t>(blank.stride) * blank.height);
    std::memset(blank.data, 255, static_cast<std::size_t>(blank.stride) * blank.height);
    // 19 pixels wide, one short of the limit, in lines of 20 bytes.
    ScanImage tiny{allocatePixels(20 * 100), 19, 20, 100, 1, 1};
    std::memset(tiny.data, 255, 20 * 100);
    ScanImage twoRows =
        testing::renderSymbol(testing::symbolCodewords(alphaCodewords("AB"), SymbolLayout{2, 3, 0, 3, 8, 3}),
                              SymbolLayout{2, 3, 0, 3, 8, 3});
    // A wide symbol only 36 pixels high: two scan rows meet it, and a data codeword that passes for
    // a start pattern pairs with the true one on the same row. The walk would run along that row and
    // cannot place its points on the upright stop line.
    std::string shallowText;
    ScanImage shallow = renderWithText(SymbolLayout{6, 30, 3, 2, 3, 3}, shallowText);
    const struct {
        const char* name;
        ScanImage picture;
        int status;  // expected exact status, or 999 for any failure
    } cases[] = {
        {"turned half", testing::turnHalf(upright), static_cast<int>(Pdf417Status::TooFewPatternHits)},
        {"mirrored", testing::mirrorColumns(upright), 999},
        {"blank", blank, static_cast<int>(Pdf417Status::TooFewPatternHits)},
        {"source below 20 pixels", tiny, static_cast<int>(Pdf417Status::BadScanParameters)},
        {"two rows", twoRows, static_cast<int>(Pdf417Status::TooFewRows)},
        {"no pixels", ScanImage{}, static_cast<int>(Pdf417Status::BadScanParameters)},
        {"start line across the stop line", shallow, static_cast<int>(Pdf417Status::StopLineUnsolvable)},
    };
    for (const auto& c : cases) {
        const Outcome out = decode(c.picture);
        if (c.status == 999) {
            EXPECT_NE(out.status, 0) << c.name;
        } else {
            EXPECT_EQ(out.status, c.status) << c.name;
        }
        EXPECT_TRUE(out.cornersZero) << c.name;
    }
    releaseScanImage(upright);
}

TEST(DecodePdf417, ReadsSymbolsTurnedWellBelowAQuarter) {
    const SymbolLayout s{12, 4, 2, 3, 3, 4};
    std::string text;
    ScanImage upright = renderWithText(s, text);
    for (const double degrees : {-12.0, -4.0, 3.0, 9.0}) {
        const Outcome out = decode(testing::turn(upright, degrees, 40));
        EXPECT_EQ(out.status, 0) << degrees;
        EXPECT_EQ(out.text, text) << degrees;
    }
    releaseScanImage(upright);
}

// Noise, damaged symbols and odd shapes: every outcome is a clean status, never a crash (the
// sanitizer build checks the memory side).
TEST(DecodePdf417, SurvivesRandomAndDamagedPictures) {
    // 6 and 8 are left out on purpose of the check: a decoding that returns either of them, or the
    // default -100, fails the test.
    const int knownStatuses[] = {0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14, -1, -2, -3, -4};
    auto isKnown = [&](int status) {
        for (int d : knownStatuses) {
            if (d == status) {
                return true;
            }
        }
        return false;
    };
    // The fixed seed and plain remainders give the same 40 pictures on each run, so a failing
    // trial number can be repeated.
    std::mt19937 rng(31);
    for (int trial = 0; trial < 40; ++trial) {
        ScanImage picture;
        if (trial % 4 == 0) {
            const int w = 1 + static_cast<int>(rng() % 300);
            const int h = 1 + static_cast<int>(rng() % 300);
            // The stride is the width rounded up to a multiple of four, for example 5 to 8.
            picture = ScanImage{nullptr, w, (w + 3) / 4 * 4, h, 1, 1};
            picture.data = allocatePixels(static_cast<std::size_t>(picture.stride) * h);
            for (int i = 0; i < picture.stride * h; ++i) {
                picture.data[i] = (rng() % 3 == 0) ? 0 : 255;
            }
        } else {
            // Braced values are evaluated from left to right, which keeps the order of the random
            // draws fixed.
            const SymbolLayout s{3 + static_cast<int>(rng() % 20),
                                 1 + static_cast<int>(rng() % 8),
                                 static_cast<int>(rng() % 3),
                                 2 + static_cast<int>(rng() % 2),
                                 3,
                                 2};
            std::string text;
            ScanImage clean = renderWithText(s, text);
            picture =
                trial % 3 == 0 ? testing::turn(clean, static_cast<double>(rng() % 40) - 20.0, 10) : clean;
            // An unturned picture shares its pixels with clean, so clean may be released only when
            // turn made a new picture.
            if (picture.data != clean.data) {
                releaseScanImage(clean);
            }
            const int flips = static_cast<int>(rng() % 2000);
            for (int f = 0; f < flips; ++f) {
                // Positions run over stride * height, so bytes beyond the width can be hit as
                // well, and a byte hit twice gets its old value back.
                const std::size_t at = rng() % (static_cast<std::size_t>(picture.stride) * picture.height);
                picture.data[at] = static_cast<std::uint8_t>(255 - picture.data[at]);
            }
        }
        const Outcome out = decode(picture);
        EXPECT_TRUE(isKnown(out.status)) << "trial " << trial << " status " << out.status;
        EXPECT_TRUE(out.cornersZero);
        EXPECT_LT(out.text.size(), static_cast<std::size_t>(kTextCapacity));
    }
}

TEST(DecodePdf417, TwoDecodingsOnTwoThreadsDoNotMeet) {
    const SymbolLayout a{12, 6, 3, 2, 3, 3};
    const SymbolLayout b{5, 9, 1, 3, 3, 3};
    std::string textA;
    std::string textB;
    ScanImage pictureA = renderWithText(a, textA);
    ScanImage pictureB = renderWithText(b, textB);
    Outcome outA;
    Outcome outB;
    std::thread first([&] {
        for (int i = 0; i < 3; ++i) {
            // Each round decodes fresh pixels, as decode is given the picture for good; the
            // originals are only read until both threads have ended.
            ScanImage copy = pictureA;
            copy.data = allocatePixels(static_cast<std::size_t>(copy.stride) * copy.height);
            std::memcpy(copy.data, pictureA.data, static_cast<std::size_t>(copy.stride) * copy.height);
            outA = decode(copy);
        }
    });
    std::thread second([&] {
        for (int i = 0; i < 3; ++i) {
            ScanImage copy = pictureB;
            copy.data = allocatePixels(static_cast<std::size_t>(copy.stride) * copy.height);
            std::memcpy(copy.data, pictureB.data, static_cast<std::size_t>(copy.stride) * copy.height);
            outB = decode(copy);
        }
    });
    // Both joins must come before the checks, since each thread writes its own outcome without a
    // lock.
    first.join();
    second.join();
    EXPECT_EQ(outA.status, 0);
    EXPECT_EQ(outA.text, textA);
    EXPECT_EQ(outB.status, 0);
    EXPECT_EQ(outB.text, textB);
    releaseScanImage(pictureA);
    releaseScanImage(pictureB);
}

// zint symbols read through the value entry: the text keeps the console's convention (bytes as
// hexadecimal, numbers framed), the data holds the bytes and digits themselves.
TEST(DecodePdf417, GivesTheDataBesideTheConventionalText) {
    if (!testing::zintInstalled()) {
        GTEST_SKIP() << "zint is not installed";
    }
    const struct {
        const char* input;  // zint's escaped input
        std::string text;
        // Where the data holds a zero byte the string is built with its length, 10; from the bare
        // literal it would end after AB.
        std::string data;
    } cases[] = {
        {"AB\\x00\\x01\\xFF\\xFE\\x80xyz", "41420001FFFE8078797A",
         std::string("AB\0\x01\xFF\xFE\x80xyz", 10)},
        {"Lot 12345678901234567890 ok", "Lot Number $$$ 12345678901234567890$$$\r ok",
         "Lot 12345678901234567890 ok"},
        {"plain text, 7 words", "plain text, 7 words", "plain text, 7 words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::vector<std::string> rows =
            testing::zintModuleRows(std::string("-b PDF417 --binary --esc -d '") + c.input + "'");
        // Stops before drawing if zint gave no usable rows.
        ASSERT_GE(rows.size(), 3u);
        ScanImage picture = testing::drawModuleRows(rows, 3, 3);
        const DecodedSymbol d =
            decodePdf417Symbol(picture, SearchRect{0, 0, picture.width - 1, picture.height - 1});
        ASSERT_EQ(d.status, 0);
        EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), c.text);
        EXPECT_EQ(std::string(d.data.begin(), d.data.end()), c.data);
    }
}

// Sentences with accented letters (ISO-8859-1 bytes): zint shifts each such byte out of text
// compaction, or latches to bytes for a run of them, and the text before and after must read in
// its own sub-mode. Seeded: the same sentences every run.
TEST(DecodePdf417, ReadsSentencesWithAccentedLettersExactly) {
    if (!testing::zintInstalled()) {
        GTEST_SKIP() << "zint is not installed";
    }
    // Some literals are split after an accented byte because a hex escape swallows all hex digits
    // that follow: \xE9 directly before an e would read as \xE9e.
    const char* sentences[] = {
        "kilo of na\xEFv",
        "Caf\xE9 cr\xE8me br\xFBl\xE9"
        "e, s'il vous pla\xEEt.",
        "\xC9t\xE9 \xE0 Montr\xE9"
        "al: 23 \xB0"
        "C",
        "Stra\xDF"
        "e in M\xFCnchen, \xD6sterreich & Z\xFCrich",
        "se\xF1or Pe\xF1"
        "a, a\xF1o 2024; ni\xF1o!",
        "co\xF6perate na\xEFve fa\xE7"
        "ade \xA9 \xBD price",
        "\xC5ngstr\xF6m \xE6\xF8\xE5 \xC6\xD8\xC5 (kl. 14:30)",
    };
    std::mt19937 rng(913);
    std::vector<std::string> inputs(std::begin(sentences), std::end(sentences));
    // The remainders 7 and 9 below are the lengths of these two strings without their closing
    // zero; change them together.
    const char accented[] = "\xE0\xE9\xEF\xF6\xFC\xDF\xC7";
    const char plain[] = "aZ 9.,;|~";
    for (int i = 0; i < 12; ++i) {  // random mixes of both kinds of character
        std::string mix;
        for (int c = 0; c < 20; ++c) {
            mix.push_back(rng() % 3 == 0 ? accented[rng() % 7] : plain[rng() % 9]);
        }
        inputs.push_back(mix);
    }
    for (const std::string& input : inputs) {
        std::string escaped;
        // The byte must be unsigned: where char is signed, 0xE9 would be widened to FFFFFFE9 and
        // overflow the two digits. Escaping all bytes also keeps the apostrophe of s'il from
        // closing the quotes around the zint argument.
        for (const unsigned char c : input) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            escaped += hex;
        }
        SCOPED_TRACE(escaped);
        const std::vector<std::string> rows =
            testing::zintModuleRows("-b PDF417 --binary --esc -d '" + escaped + "'");
        ASSERT_GE(rows.size(), 3u);
        ScanImage picture = testing::drawModuleRows(rows, 3, 3);
        const DecodedSymbol d =
            decodePdf417Symbol(picture, SearchRect{0, 0, picture.width - 1, picture.height - 1});
        ASSERT_EQ(d.status, 0);
        EXPECT_EQ(std::string(d.data.begin(), d.data.end()), input);
    }
}

}  // namespace
}  // namespace plexore::pdf417
