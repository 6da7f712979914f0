// Symbols made by an independent encoder (Debian's zint, when installed), drawn at 4 pixels per module
// and read through the value entry. Skipped where zint is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "aztec/aztec_test_symbol.h"
#include "aztec/decode_aztec.h"

namespace plexore::aztec {
namespace {

bool haveZint() {
    return std::system("command -v zint >/dev/null 2>&1") == 0;
}

// The module matrix zint prints for the arguments (rows of hexadecimal digits, first module in the
// top bit), indexed [y][x] of the upright symbol; nothing when zint refuses.
std::optional<std::vector<std::vector<bool>>> zintModules(const std::string& arguments) {
    const std::string command = "zint " + arguments + " --dump 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line;
        for (const char* c = buffer; *c != 0; ++c) {
            if (std::isxdigit(static_cast<unsigned char>(*c))) {
                line += *c;
            }
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    if (pclose(pipe) != 0 || lines.empty()) {
        return std::nullopt;
    }
    const std::size_t side = lines.size();
    std::vector<std::vector<bool>> dark(side, std::vector<bool>(side, false));
    for (std::size_t y = 0; y < side; ++y) {
        if (lines[y].size() * 4 < side) {
            return std::nullopt;
        }
        for (std::size_t x = 0; x < side; ++x) {
            const int nibble = std::stoi(lines[y].substr(x / 4, 1), nullptr, 16);
            dark[y][x] = ((nibble >> (3 - x % 4)) & 1) != 0;
        }
    }
    return dark;
}

// A text of upper-case words and digits of about `length` characters.
std::string payload(int length) {
    static const std::string words = "AZTEC LAYER 0123456789 PLEXORE READER ";
    std::string text;
    while (static_cast<int>(text.size()) < length) {
        text += words;
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

DecodedSymbol readDrawn(const std::vector<std::vector<bool>>& modules, int turns, bool extended,
                        int modulePixels = 4, int spreadPixels = 0) {
    auto picture = test::renderSymbol(modules, {modulePixels, 3, turns, false});
    test::spreadInk(picture, spreadPixels);
    const ScanImage image = picture.image();
    DecoderOptions options;
    options.extendedReach = extended;
    return decodeAztecSymbol(picture.take(), {0, 0, image.width - 1, image.height - 1}, options);
}

struct Generated {
    std::string label;
    std::string arguments;  // for zint
    std::string text;       // expected
    int layers;
    bool compact;
    int side;
};

std::vector<Generated> generatedSymbols() {
    std::vector<Generated> symbols;
    // zint counts compact sizes as versions 1-4 and full-range layers as versions 5-36.
    for (int layers = 1; layers <= 4; ++layers) {
        const std::string text = payload(3 * layers * (layers + 3));
        symbols.push_back({"compact L" + std::to_string(layers),
                           "-b AZTEC --vers=" + std::to_string(layers) + " -d '" + text + "'", text, layers,
                           true, 11 + 4 * layers});
    }
    for (int layers = 1; layers <= 32; ++layers) {
        // About half the symbol's capacity, so the sampling has to be right, not rescued.
        const std::string text = payload(layers * (layers + 7));
        const int side = 15 + 4 * layers + 2 * ((7 + 2 * layers - 1) / 15);
        symbols.push_back({"full L" + std::to_string(layers),
                           "-b AZTEC --vers=" + std::to_string(layers + 4) + " -d '" + text + "'", text,
                           layers, false, side});
    }
    symbols.push_back({"rune 137", "-b AZRUNE -d 137", "137", 0, true, 11});
    symbols.push_back({"rune 0", "-b AZRUNE -d 0", "000", 0, true, 11});
    return symbols;
}

TEST(AztecGeneratedSymbols, EveryLayerCountAndRunesReadInEveryQuarterTurnWithTheExtendedReach) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    for (const Generated& g : generatedSymbols()) {
        SCOPED_TRACE(g.label);
        const auto modules = zintModules(g.arguments);
        ASSERT_TRUE(modules.has_value());
        ASSERT_EQ(static_cast<int>(modules->size()), g.side);
        for (int turns = 0; turns < 4; ++turns) {
            const DecodedSymbol extended = readDrawn(*modules, turns, true);
            ASSERT_TRUE(extended.ok()) << "turn " << turns << " status " << extended.status;
            EXPECT_EQ(std::string(extended.bytes.begin(), extended.bytes.end()), g.text) << "turn " << turns;
            EXPECT_EQ(extended.symbol.rows, g.side);
            EXPECT_EQ(extended.symbol.columns, g.side);
            EXPECT_EQ(extended.symbol.layers, g.layers);
            EXPECT_EQ(extended.symbol.compact, g.compact);
            EXPECT_FALSE(extended.content.readerInit);
            // The classic reading reaches 11 full-range layers and no runes.
            const DecodedSymbol classic = readDrawn(*modules, turns, false);
            const bool classicReach = g.layers >= 1 && (g.compact || g.layers <= 11);
            EXPECT_EQ(classic.ok(), classicReach) << "turn " << turns;
            EXPECT_EQ(classic.bytes, classicReach ? extended.bytes : std::vector<std::uint8_t>{})
                << "turn " << turns;
        }
    }
}

TEST(AztecGeneratedSymbols, NineToElevenLayersReadAtEveryModuleSizeFromThreePixels) {
    // The layer tracking drifts on these at some sizes (3 and 5 pixels among them), and with few
    // check codewords, as here, the drift is not repaired; the extended reach reads them all.
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    for (int layers = 9; layers <= 11; ++layers) {
        const std::string text = payload(3 * layers * (layers + 7));
        const auto modules =
            zintModules("-b AZTEC --vers=" + std::to_string(layers + 4) + " -d '" + text + "'");
        ASSERT_TRUE(modules.has_value());
        for (int pixels = 3; pixels <= 9; ++pixels) {
            const DecodedSymbol symbol = readDrawn(*modules, pixels % 4, true, pixels);
            ASSERT_TRUE(symbol.ok()) << layers << " layers at " << pixels << " px, status " << symbol.status;
            EXPECT_EQ(std::string(symbol.bytes.begin(), symbol.bytes.end()), text);
        }
    }
}

TEST(AztecGeneratedSymbols, ThickAndThinPrintsReadWithTheExtendedReach) {
    // Dark modules grown or thinned by a pixel on every side (a fifth or a quarter of a module) move
    // the finder ring's edge off the module grid: the classic corner blocks miscount, and the grid
    // fitted to the bullseye's light ring reads them.
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    struct Case {
        std::string arguments;
        std::string text;
        int modulePixels;
    };
    const Case cases[] = {{"-b AZTEC --vers=2 -d 'THICK AND THIN'", "THICK AND THIN", 5},
                          {"-b AZTEC --vers=4 -d '" + payload(40) + "'", payload(40), 5},
                          {"-b AZTEC --vers=6 -d 'THICK AND THIN'", "THICK AND THIN", 5},
                          {"-b AZTEC --vers=10 -d '" + payload(90) + "'", payload(90), 4},
                          {"-b AZTEC --vers=13 -d '" + payload(160) + "'", payload(160), 5},
                          {"-b AZTEC --vers=20 -d '" + payload(400) + "'", payload(400), 4}};
    int classicMisses = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto modules = zintModules(c.arguments);
        ASSERT_TRUE(modules.has_value());
        for (const int spread : {1, -1}) {
            for (int turns = 0; turns < 4; ++turns) {
                const DecodedSymbol symbol = readDrawn(*modules, turns, true, c.modulePixels, spread);
                ASSERT_TRUE(symbol.ok())
                    << "spread " << spread << " turn " << turns << " status " << symbol.status;
                EXPECT_EQ(std::string(symbol.bytes.begin(), symbol.bytes.end()), c.text);
                classicMisses += readDrawn(*modules, turns, false, c.modulePixels, spread).ok() ? 0 : 1;
            }
        }
    }
    // The pictures do show the fault: most defeat the classic reading.
    EXPECT_GT(classicMisses, 24);
}

TEST(AztecGeneratedSymbols, ReaderInitialisationAndCheckShareAreReported) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    struct Case {
        std::string arguments;
        int side;
    };
    for (const Case& c :
         {Case{"-b AZTEC --init -d 'HI'", 15}, Case{"-b AZTEC --vers=7 --init -d 'HELLO'", 27},
          Case{"-b AZTEC --vers=20 --init -d 'HELLO'", 83}}) {
        SCOPED_TRACE(c.arguments);
        const auto modules = zintModules(c.arguments);
        ASSERT_TRUE(modules.has_value());
        const DecodedSymbol extended = readDrawn(*modules, 1, true);
        ASSERT_TRUE(extended.ok());
        EXPECT_TRUE(extended.content.readerInit);
        EXPECT_EQ(extended.symbol.rows, c.side);
        // The flag makes the plain count larger than the symbol: the classic reading fails cleanly.
        EXPECT_FALSE(readDrawn(*modules, 1, false).ok());
    }
    // 2 layers: 48 six-bit codewords; "HELLO" fills 5 of them, so 43 / 48 are check codewords.
    const auto modules = zintModules("-b AZTEC --vers=6 -d 'HELLO'");
    ASSERT_TRUE(modules.has_value());
    const DecodedSymbol symbol = readDrawn(*modules, 0, true);
    ASSERT_TRUE(symbol.ok());
    EXPECT_EQ(std::string(symbol.bytes.begin(), symbol.bytes.end()), "HELLO");
    EXPECT_EQ(symbol.symbol.ecLevel, "90%");
}

}  // namespace
}  // namespace plexore::aztec
