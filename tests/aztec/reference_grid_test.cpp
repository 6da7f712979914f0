#include "aztec/reference_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "aztec/aztec_test_symbol.h"
#include "imaging/ascii_picture.h"

namespace plexore::aztec {
namespace {

bool onGridLine(int x, int y) {
    return x % 16 == 0 || y % 16 == 0;
}

TEST(AztecReferenceGrid, DataModuleOrderCoversEveryDataModuleOnce) {
    // Up to 11 layers (and for compact symbols) the drawn test symbols fix the order independently.
    for (const bool compact : {false, true}) {
        for (int layers = 1; layers <= (compact ? 4 : 11); ++layers) {
            const auto expected = test::dataModules({compact, layers});
            const auto order = dataModules(layers, compact);
            ASSERT_EQ(order.size(), expected.size()) << layers;
            for (std::size_t k = 0; k < order.size(); ++k) {
                ASSERT_EQ(std::make_pair(order[k].x, order[k].y), expected[k])
                    << (compact ? "compact " : "full ") << layers << " layers, module " << k;
            }
        }
    }
    EXPECT_TRUE(dataModules(5, true).empty());
    // Beyond, every module off the grid and outside the core is read exactly once, 8 (16 + 4 i)
    // bits per layer i, and the outermost layer reaches the edge.
    for (int layers = 12; layers <= 32; ++layers) {
        const int radius = fullRangeRadius(layers);
        const auto order = dataModules(layers, false);
        std::set<std::pair<int, int>> seen;
        for (const ModulePoint m : order) {
            EXPECT_LE(std::max(std::abs(m.x), std::abs(m.y)), radius);
            EXPECT_GT(std::max(std::abs(m.x), std::abs(m.y)), 7);
            EXPECT_FALSE(onGridLine(m.x, m.y)) << m.x << "," << m.y;
            seen.insert({m.x, m.y});
        }
        EXPECT_EQ(seen.size(), order.size()) << layers;
        EXPECT_EQ(static_cast<int>(order.size()), 8 * (16 * layers + 2 * layers * (layers - 1))) << layers;
        int offGrid = 0;
        for (int y = -radius; y <= radius; ++y) {
            for (int x = -radius; x <= radius; ++x) {
                offGrid += std::max(std::abs(x), std::abs(y)) > 7 && !onGridLine(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(offGrid, static_cast<int>(order.size())) << layers;
    }
    EXPECT_EQ(fullRangeRadius(12), 33);  // 67 x 67: the grid line at 32 runs through layer 12
    EXPECT_EQ(fullRangeRadius(32), 75);  // 151 x 151
    EXPECT_TRUE(dataModules(33, false).empty());
}

// A 22-layer symbol whose modules shrink away from the centre in both directions (5 pixels at the
// centre, about 4 at the edge): one perspective map of the core misplaces the outer crossings by
// several modules, so only anchoring ring by ring can find them.
class DistortedSymbol {
  public:
    static constexpr int kLayers = 22;
    static constexpr double kScale = 5.0;
    static constexpr double kShrink = 0.0015;

    DistortedSymbol()
        : radius_(fullRangeRadius(kLayers)), dark_(2 * radius_ + 1, std::vector<bool>(2 * radius_ + 1)) {
        std::mt19937 random(5);
        for (int y = -radius_; y <= radius_; ++y) {
            for (int x = -radius_; x <= radius_; ++x) {
                const int d = std::max(std::abs(x), std::abs(y));
                bool dark = (random() & 1) != 0;
                if (d < 7) {
                    dark = d % 2 == 0;
                } else if (onGridLine(x, y)) {
                    dark = ((x + y) & 1) == 0;
                }
                dark_[y + radius_][x + radius_] = dark;
            }
        }
    }

    int radius() const { return radius_; }
    bool dark(int x, int y) const { return dark_[y + radius_][x + radius_]; }

    // Picture coordinate of module coordinate m (the same along both axes).
    double pixel(double m) const { return centre() + kScale * m * (1 - kShrink * std::abs(m)); }
    double centre() const { return kScale * (radius_ + 4); }

    testing::AsciiPicture render() const {
        const int side = static_cast<int>(2 * centre()) + 1;
        // Module index of each pixel coordinate, by inverting the monotone map.
        std::vector<int> moduleAt(side);
        for (int p = 0; p < side; ++p) {
            double low = -radius_ - 4.0;
            double high = radius_ + 4.0;
            for (int step = 0; step < 60; ++step) {
                const double mid = (low + high) / 2;
                (pixel(mid) < p ? low : high) = mid;
            }
            moduleAt[p] = static_cast<int>(std::lround(low));
        }
        testing::AsciiPicture picture(side, side);
        for (int py = 0; py < side; ++py) {
            for (int px = 0; px < side; ++px) {
                const int x = moduleAt[px];
                const int y = moduleAt[py];
                if (std::abs(x) <= radius_ && std::abs(y) <= radius_ && dark(x, y)) {
                    picture.set(px, py, 0);
                }
            }
        }
        return picture;
    }

    // The map of the core's mode-ring square alone, as the decoder starts from it.
    PerspectiveMap coreMap() const {
        const PointD modules[4] = {{-7.5, -7.5}, {7.5, -7.5}, {7.5, 7.5}, {-7.5, 7.5}};
        PointD picture[4];
        for (int k = 0; k < 4; ++k) {
            picture[k] = {pixel(modules[k].x), pixel(modules[k].y)};
        }
        PerspectiveMap map;
        EXPECT_TRUE(perspectiveFromPoints(modules, picture, map));
        return map;
    }

  private:
    int radius_;
    std::vector<std::vector<bool>> dark_;
};

TEST(AztecReferenceGrid, CrossingsAreReanchoredRingByRingSoErrorDoesNotAccumulate) {
    const DistortedSymbol symbol;
    auto picture = symbol.render();
    const PerspectiveMap core = symbol.coreMap();
    // Without re-anchoring, the core's map puts the outermost corner crossing modules away.
    const double localModule = DistortedSymbol::kScale * (1 - 2 * DistortedSymbol::kShrink * 48);
    const PointD predicted = core.map(48, 48);
    EXPECT_GT(std::abs(predicted.x - symbol.pixel(48)) / localModule, 3.0);

    ReferenceGrid grid;
    ASSERT_TRUE(grid.anchor(picture.image(), core, symbol.radius()));
    ASSERT_EQ(grid.rings(), 3);
    for (int j = -3; j <= 3; ++j) {
        for (int i = -3; i <= 3; ++i) {
            const PointD found = grid.crossing(i, j);
            EXPECT_NEAR(found.x, symbol.pixel(16.0 * i), 0.35 * DistortedSymbol::kScale) << i << "," << j;
            EXPECT_NEAR(found.y, symbol.pixel(16.0 * j), 0.35 * DistortedSymbol::kScale) << i << "," << j;
        }
    }
    // Every data module inside the anchored crossings then reads right. Beyond the outermost ones the
    // outer cells are extrapolated, and this distortion (not a perspective) bends away from them, so
    // a module or two in the far corners may be misread, for the error correction to repair.
    const std::vector<std::uint8_t> bits =
        sampleThroughGrid(picture.image(), grid, DistortedSymbol::kLayers, false);
    const auto order = dataModules(DistortedSymbol::kLayers, false);
    ASSERT_EQ(bits.size(), order.size());
    int wrongInside = 0;
    int wrongBeyond = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if ((bits[k] != 0) != symbol.dark(order[k].x, order[k].y)) {
            (std::max(std::abs(order[k].x), std::abs(order[k].y)) <= 48 ? wrongInside : wrongBeyond) += 1;
        }
    }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_LE(wrongBeyond, 5);
}

TEST(AztecReferenceGrid, CrossingOffItsPatternIsRefused) {
    // A light picture holds no grid: no offset matches four arm modules in five.
    testing::AsciiPicture blank(200, 200);
    PointD found;
    EXPECT_FALSE(refineCrossing(blank.image(), 16, 0, 40, {100, 100}, {4, 0}, {0, 4}, found));
    // A crossing whose arms all lie in the core or beyond the edge has nothing to match.
    EXPECT_FALSE(refineCrossing(blank.image(), 16, 16, 15, {100, 100}, {4, 0}, {0, 4}, found));
}

TEST(AztecReferenceGrid, PerspectiveMapTakesTheFourPointsWhereTheyBelong) {
    const PointD modules[4] = {{-7.5, -7.5}, {7.5, -7.5}, {7.5, 7.5}, {-7.5, 7.5}};
    const PointD picture[4] = {{10, 12}, {90, 20}, {80, 95}, {5, 70}};
    PerspectiveMap map;
    ASSERT_TRUE(perspectiveFromPoints(modules, picture, map));
    for (int k = 0; k < 4; ++k) {
        const PointD p = map.map(modules[k].x, modules[k].y);
        EXPECT_NEAR(p.x, picture[k].x, 1e-9);
        EXPECT_NEAR(p.y, picture[k].y, 1e-9);
    }
    PointD u;
    PointD v;
    map.moduleVectors(2, 3, u, v);
    const PointD right = map.map(2.001, 3);
    const PointD left = map.map(1.999, 3);
    EXPECT_NEAR(u.x, (right.x - left.x) / 0.002, 1e-4);
    EXPECT_NEAR(u.y, (right.y - left.y) / 0.002, 1e-4);
    // Three points in a line give no map.
    const PointD collinear[4] = {{0, 0}, {10, 0}, {20, 0}, {5, 9}};
    EXPECT_FALSE(perspectiveFromPoints(modules, collinear, map));
}

}  // namespace
}  // namespace plexore::aztec
