#include "aztec/bullseye_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "aztec/aztec_test_symbol.h"
#include "aztec/mode_message.h"

namespace plexore::aztec {
namespace {

using test::Placement;
using test::SymbolLayout;

// A symbol of random data (the fit and the mode ring do not look at the data) with 5 data codewords.
std::vector<std::vector<bool>> randomSymbol(const SymbolLayout& s) {
    std::mt19937 random(11);
    std::vector<int> bits(test::totalBits(s));
    for (int& b : bits) {
        b = static_cast<int>(random() & 1);
    }
    return test::symbolModules(s, 5, bits);
}

// Where the centre of upright module (x, y) lands in the picture renderSymbol draws.
PointD drawnCentre(const std::vector<std::vector<bool>>& modules, const Placement& p, double x, double y) {
    const int radius = (static_cast<int>(modules.size()) - 1) / 2;
    const int side = (2 * radius + 1 + 2 * p.quietModules) * p.modulePixels;
    double vx = p.mirrored ? -x : x;
    double vy = y;
    for (int turn = 0; turn < p.quarterTurns; ++turn) {
        const double t = vx;
        vx = -vy;
        vy = t;
    }
    const double column = (vx + radius + p.quietModules + 0.5) * p.modulePixels - 0.5;
    const double rowFromTop = (vy + radius + p.quietModules + 0.5) * p.modulePixels - 0.5;
    return {column, side - 1 - rowFromTop};
}

// A first map off the drawn symbol by a third of a module and 4 % in scale, in the picture's own
// quarter turn: what the finder ring's corners give on a print that spread.
PerspectiveMap roughMap(const std::vector<std::vector<bool>>& modules, const Placement& p, bool compact) {
    const double edge = compact ? 3.5 : 5.5;
    const PointD corners[4] = {{-edge, -edge}, {edge, -edge}, {edge, edge}, {-edge, edge}};
    PointD picture[4];
    for (int k = 0; k < 4; ++k) {
        picture[k] = drawnCentre(modules, p, corners[k].x * 1.04 + 0.33, corners[k].y * 1.04 - 0.33);
    }
    PerspectiveMap map;
    EXPECT_TRUE(perspectiveFromPoints(corners, picture, map));
    return map;
}

struct FitCase {
    bool compact;
    int layers;
    int modulePixels;
    int spreadPixels;  // dark grows (positive) or thins (negative) by this on every side
    int turns;
};

TEST(AztecBullseyeFit, FindsTheModuleGridAndTheSpreadOfThickAndThinPrints) {
    const FitCase cases[] = {{false, 4, 5, 1, 0},  {false, 4, 5, -1, 1}, {false, 6, 4, 1, 2},
                             {false, 2, 6, -2, 3}, {false, 3, 3, 0, 1},  {true, 2, 5, 1, 3},
                             {true, 3, 4, -1, 0},  {true, 1, 6, 2, 2}};
    for (const FitCase& c : cases) {
        SCOPED_TRACE((c.compact ? "compact L" : "full L") + std::to_string(c.layers) + " at " +
                     std::to_string(c.modulePixels) + " px, spread " + std::to_string(c.spreadPixels) +
                     " px, turn " + std::to_string(c.turns));
        const auto modules = randomSymbol({c.compact, c.layers});
        const Placement placement{c.modulePixels, 3, c.turns, false};
        auto picture = test::renderSymbol(modules, placement);
        test::spreadInk(picture, c.spreadPixels);
        BullseyeFit fit;
        ASSERT_TRUE(fitBullseyeMap(picture.image(), roughMap(modules, placement, c.compact), c.compact, fit));
        // The fit keeps the rough map's frame: the centre and the mode ring's corners are where they
        // were drawn, within a seventh of a module.
        const double r = c.compact ? 5 : 7;
        for (const PointD m : {PointD{0, 0}, PointD{-r, -r}, PointD{r, -r}, PointD{r, r}, PointD{-r, r}}) {
            const PointD found = fit.map.map(m.x, m.y);
            const PointD drawn = drawnCentre(modules, placement, m.x, m.y);
            EXPECT_LT(std::hypot(found.x - drawn.x, found.y - drawn.y), 0.15 * c.modulePixels)
                << "module " << m.x << "," << m.y;
        }
        EXPECT_NEAR(fit.spread, static_cast<double>(c.spreadPixels) / c.modulePixels, 0.1);
        // The mode ring then reads upright: the drawn layer count and data codewords.
        MappedModeRing ring;
        ASSERT_EQ(readModeRingThroughMap(picture.image(), fit, c.compact, ring), AztecStatus::Ok);
        EXPECT_EQ(ring.wrongMarks, 0);
        ModeMessage message;
        ASSERT_EQ(decodeModeMessage(ring.bits, c.compact, message), AztecStatus::Ok);
        EXPECT_EQ(message.layers, c.layers);
        EXPECT_EQ(message.dataCodewords, 5);
        const PointD top = ring.upright.map(0, -r);
        const PointD drawnTop = drawnCentre(modules, placement, 0, -r);
        EXPECT_LT(std::hypot(top.x - drawnTop.x, top.y - drawnTop.y), 0.2 * c.modulePixels);
    }
}

TEST(AztecBullseyeFit, SampleOffsetNarrowsWithTheSpread) {
    EXPECT_DOUBLE_EQ(sampleOffset(0.0), 0.25);
    EXPECT_DOUBLE_EQ(sampleOffset(0.1), 0.25);
    EXPECT_NEAR(sampleOffset(0.25), 0.15, 1e-12);
    EXPECT_NEAR(sampleOffset(-0.25), 0.15, 1e-12);
    EXPECT_DOUBLE_EQ(sampleOffset(0.45), 0.1);
}

TEST(AztecBullseyeFit, OrientationMarksTolerateTwoWrongModulesAndTellAMirrorImage) {
    // Turned marks lie 8 modules apart and a mirror image 4 from one of them, so two wrong marks
    // still pick the turn while three are refused; a mirrored symbol is told apart (its marks turn
    // the other way), never read as an upright one.
    struct Case {
        int wrongMarks;
        bool mirrored;
        AztecStatus expected;
    };
    const Case cases[] = {{0, false, AztecStatus::Ok},
                          {2, false, AztecStatus::Ok},
                          {3, false, AztecStatus::OrientationAmbiguous},
                          {0, true, AztecStatus::OrientationWinding},
                          {2, true, AztecStatus::OrientationWinding},
                          {3, true, AztecStatus::OrientationAmbiguous}};
    // The marks at the top right and bottom left of a full-range symbol, flipped in this order.
    const int flips[3][2] = {{6, -7}, {-7, 7}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wrongMarks) + (c.mirrored ? " wrong, mirrored" : " wrong"));
        auto modules = randomSymbol({false, 3});
        const int radius = (static_cast<int>(modules.size()) - 1) / 2;
        for (int k = 0; k < c.wrongMarks; ++k) {
            const int x = flips[k][0];
            const int y = flips[k][1];
            modules[y + radius][x + radius] = !modules[y + radius][x + radius];
        }
        const Placement placement{5, 3, 1, c.mirrored};
        auto picture = test::renderSymbol(modules, placement);
        BullseyeFit fit;
        ASSERT_TRUE(fitBullseyeMap(picture.image(), roughMap(modules, placement, false), false, fit));
        MappedModeRing ring;
        EXPECT_EQ(readModeRingThroughMap(picture.image(), fit, false, ring), c.expected);
        if (c.expected == AztecStatus::Ok) {
            EXPECT_EQ(ring.wrongMarks, c.wrongMarks);
        }
    }
}

TEST(AztecBullseyeFit, RefusesAPictureWithoutTheRings) {
    // A plain dark square where the bullseye should be: no light ring to find on any side.
    testing::AsciiPicture picture(80, 80);
    picture.fillBox(20, 20, 59, 59, 0);
    PerspectiveMap map;
    const PointD corners[4] = {{-5.5, -5.5}, {5.5, -5.5}, {5.5, 5.5}, {-5.5, 5.5}};
    const PointD pixels[4] = {{18, 18}, {62, 18}, {62, 62}, {18, 62}};
    ASSERT_TRUE(perspectiveFromPoints(corners, pixels, map));
    BullseyeFit fit;
    EXPECT_FALSE(fitBullseyeMap(picture.image(), map, false, fit));
}

}  // namespace
}  // namespace plexore::aztec
