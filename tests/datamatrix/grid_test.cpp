#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datamatrix/sampling.h"
#include "imaging/ascii_picture.h"

namespace plexore::datamatrix {
namespace {

TEST(PointAlongSide, MeasuresAlongTheSteppingCoordinateTowardTheEnd) {
    struct Case {
        Line2D line;
        PointD start;
        PointD end;
        double d;
        PointD expected;
    };
    const Case cases[] = {
        {{0, 1, 0.5, 1.0}, {2, 2}, {10, 6}, 4, {6, 4}},        // y = 0.5 x + 1, forward in x
        {{0, 1, 0.5, 1.0}, {10, 6}, {2, 2}, 4, {6, 4}},        // backward in x
        {{0, 2, -0.25, 20}, {15, 20}, {10, 40}, 8, {13, 28}},  // x = -0.25 y + 20, forward in y
        {{0, 2, -0.25, 20}, {15, 20}, {10, 0}, 8, {17, 12}},   // backward in y
        {{0, 1, 0.0, 3.0}, {5, 3}, {5, 3}, 2, {3, 3}},         // no extent: the walk goes back
    };
    for (const Case& c : cases) {
        const PointD p = pointAlongSide(c.line, c.start, c.end, c.d);
        EXPECT_DOUBLE_EQ(p.x, c.expected.x);
        EXPECT_DOUBLE_EQ(p.y, c.expected.y);
    }
}

// Vertical lines x = c have orientation 2 and slope 0; horizontal ones orientation 1.
void expectVertical(const Line2D& line, double x) {
    EXPECT_EQ(line.orientation, 2);
    EXPECT_NEAR(line.slope, 0.0, 1e-12);
    EXPECT_NEAR(line.intercept, x, 1e-9);
}

void expectHorizontal(const Line2D& line, double y) {
    EXPECT_EQ(line.orientation, 1);
    EXPECT_NEAR(line.slope, 0.0, 1e-12);
    EXPECT_NEAR(line.intercept, y, 1e-9);
}

TEST(BuildDataMatrixGrid, PlacesColumnsFromTheFinderAndRowsFromTheTimingRow) {
    // Data area of 4 x 4 cells over (0, 0)-(40, 40); C at the origin, rows counted upward in the
    // picture from the solid edge, the timing row above y = 40.
    ModuleGrid grid(4, 4);
    const PointD corners[4] = {{0, 40}, {40, 0}, {40, 40}, {0, 0}};  // K0, K2, K1, C
    SpacingModels models;
    models.column = Line2D{0, 1, 0.0, 10.0};
    models.scaledColumn = Line2D{0, 1, 0.0, 10.0};
    // Runs of 8, 9, 10, 11 pixels counted from the solid edge upward.
    models.row = Line2D{0, 1, 1.0, 8.0};
    models.scaledRow = Line2D{0, 1, 1.0, 8.0};
    ASSERT_TRUE(buildDataMatrixGrid(grid, corners, models));
    expectHorizontal(grid.sides[0], 40);
    expectVertical(grid.sides[1], 40);
    expectHorizontal(grid.sides[2], 0);
    expectVertical(grid.sides[3], 0);
    expectVertical(grid.lines[grid.columnLineIndex(0)], 10);  // cumulative sums 10, 20, 30
    expectVertical(grid.lines[grid.columnLineIndex(1)], 20);
    expectVertical(grid.lines[grid.columnLineIndex(2)], 30);
    // From the timing row down: the last run (11) first, then 10, then 9.
    expectHorizontal(grid.lines[grid.rowLineIndex(0)], 29);
    expectHorizontal(grid.lines[grid.rowLineIndex(1)], 19);
    expectHorizontal(grid.lines[grid.rowLineIndex(2)], 10);
}

TEST(BuildDataMatrixGrid, UsesTheScaledModelsAlongTheSolidEdges) {
    // A trapezoid: the solid bottom edge is twice as long as the timing row, so its scaled column
    // model is twice as wide.
    ModuleGrid grid(2, 1);
    const PointD corners[4] = {{10, 20}, {40, 0}, {30, 20}, {0, 0}};
    SpacingModels models;
    models.column = Line2D{0, 1, 0.0, 10.0};
    models.scaledColumn = Line2D{0, 1, 0.0, 20.0};
    models.row = Line2D{0, 1, 0.0, 20.0};
    models.scaledRow = Line2D{0, 1, 0.0, 20.0};
    ASSERT_TRUE(buildDataMatrixGrid(grid, corners, models));
    const Line2D& middle = grid.lines[grid.columnLineIndex(0)];
    expectVertical(middle, 20);  // through (20, 20) on the top and (20, 0) on the bottom
}

TEST(BuildDataMatrixGrid, RefusesCoincidingCorners) {
    ModuleGrid grid(3, 3);
    const PointD corners[4] = {{0, 30}, {30, 0}, {0, 30}, {0, 0}};  // K1 on K0
    SpacingModels models;
    models.column = models.row = models.scaledColumn = models.scaledRow = Line2D{0, 1, 0.0, 10.0};
    EXPECT_FALSE(buildDataMatrixGrid(grid, corners, models));
}

TEST(SampleDataArea, ReadsTheCellsRowByRowFromTheTopOfTheDataArea) {
    // 3 x 2 data cells of 10 pixels, the top row as seen is grid row 0.
    testing::AsciiPicture picture(40, 30);
    picture.fillBox(0, 10, 9, 19, 0);    // top row, column 0 (rows 10..19 in the picture)
    picture.fillBox(20, 10, 29, 19, 0);  // top row, column 2
    picture.fillBox(10, 0, 19, 9, 0);    // bottom row, column 1
    DataArea area;
    area.k0 = {0, 20};
    area.k1 = {30, 20};
    area.k2 = {30, 0};
    area.corner = {0, 0};
    area.models.column = area.models.scaledColumn = Line2D{0, 1, 0.0, 10.0};
    area.models.row = area.models.scaledRow = Line2D{0, 1, 0.0, 10.0};
    ModuleCounts counts;
    counts.columns = 4;  // the timing column is not sampled
    counts.rows = 3;     // nor the timing row
    std::vector<std::uint8_t> bits(6, 9);
    ASSERT_EQ(sampleDataArea(picture.image(), area, counts, bits.data()), DmStatus::Ok);
    EXPECT_EQ(bits, (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0}));
}

TEST(SampleDataArea, FailsCleanlyOnCellsTheSamplerCannotRead) {
    testing::AsciiPicture picture(40, 30);
    DataArea area;
    area.k0 = {0, 20000};  // a data area far larger than the picture
    area.k1 = {30000, 20000};
    area.k2 = {30000, 0};
    area.corner = {0, 0};
    area.models.column = area.models.scaledColumn = Line2D{0, 1, 0.0, 10000.0};
    area.models.row = area.models.scaledRow = Line2D{0, 1, 0.0, 10000.0};
    ModuleCounts counts;
    counts.columns = 4;
    counts.rows = 3;
    std::vector<std::uint8_t> bits(6, 9);
    EXPECT_EQ(sampleDataArea(picture.image(), area, counts, bits.data()), DmStatus::SamplingFailed);
}

TEST(AssembleModuleMatrix, PutsTheTimingPatternsAroundTheSampledCells) {
    const std::uint8_t sampled[] = {1, 0, 0, 1, 1, 1};  // 2 rows of 3 cells
    const ModuleMatrix m = assembleModuleMatrix(4, 3, sampled);
    ASSERT_EQ(m.rows(), 3);
    ASSERT_EQ(m.columns(), 4);
    const std::uint8_t expected[3][4] = {{1, 0, 1, 0}, {1, 0, 0, 1}, {1, 1, 1, 0}};
    for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(m.at(j, k), expected[j][k]) << j << "," << k;
        }
    }
}

}  // namespace
}  // namespace plexore::datamatrix
