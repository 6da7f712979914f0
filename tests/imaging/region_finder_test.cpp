#include "imaging/region_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ascii_picture.h"

namespace plexore {
namespace {

using testing::AsciiPicture;

constexpr std::uint8_t kMark = 128;

// Scans the whole picture for edge marks, with nesting.
ScanStatus scanAll(RegionFinder& finder, const AsciiPicture& picture) {
    const ScanImage image = picture.image();
    return finder.scan(image, 0, 0, image.width - 1, image.height - 1, kMark, 1);
}

std::vector<std::pair<int, int>> pointsOf(const Region& region) {
    std::vector<std::pair<int, int>> points;
    for (int k = 0; k < region.pointCount; ++k) {
        points.emplace_back(region.points[k].x, region.points[k].y);
    }
    return points;
}

// Marks about one pixel in `oneIn`, the others light, row by row.
void markAtRandom(AsciiPicture& picture, std::mt19937& random, unsigned oneIn) {
    const ScanImage image = picture.image();
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            picture.set(x, y, random() % oneIn == 0 ? kMark : 255);
        }
    }
}

// Index of the first region with the most points (0 for an empty table).
int firstLargest(const RegionFinder& finder) {
    int largest = 0;
    for (int i = 1; i < finder.regionCount; ++i) {
        if (finder.regionTable[i].pointCount > finder.regionTable[largest].pointCount) {
            largest = i;
        }
    }
    return largest;
}

const std::vector<std::string> kConcentricRings = {
    "+++++++++++",  //
    "+.........+",  //
    "+.+++++++.+",  //
    "+.+.....+.+",  //
    "+.+.+++.+.+",  //
    "+.+.+.+.+.+",  //
    "+.+.+++.+.+",  //
    "+.+.....+.+",  //
    "+.+++++++.+",  //
    "+.........+",  //
    "+++++++++++",
};

TEST(RegionFinderTest, ConcentricRingsNestByDepth) {
    AsciiPicture picture(kConcentricRings);
    RegionFinder finder;
    ASSERT_EQ(scanAll(finder, picture), ScanStatus::Scanned);
    ASSERT_EQ(finder.regionCount, 3);
    const int expectedPoints[3] = {40, 24, 8};
    for (int i = 0; i < 3; ++i) {
        const Region& ring = finder.regionTable[i];
        EXPECT_EQ(ring.depth, i);
        EXPECT_EQ(ring.parent, i - 1);
        EXPECT_EQ(finder.parentOf(i), i - 1);
        EXPECT_EQ(ring.pointCount, expectedPoints[i]);
        EXPECT_EQ(finder.pointCountOf(i), expectedPoints[i]);
        EXPECT_EQ(ring.xMin, 2 * i);
        EXPECT_EQ(ring.yMin, 2 * i);
        EXPECT_EQ(ring.xMax, 10 - 2 * i);
        EXPECT_EQ(ring.yMax, 10 - 2 * i);
        EXPECT_EQ(finder.regionCentre(i).x, 5);
        EXPECT_EQ(finder.regionCentre(i).y, 5);
    }
    int depth = -1, index = -1, count = -1;
    finder.deepestRegion(depth, index, count);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(count, 1);
}

TEST(RegionFinderTest, SideBySideRingsShareTheirParent) {
    AsciiPicture picture({
        "+++++++++++",  //
        "+.........+",  //
        "+.+++.+++.+",  //
        "+.+.+.+.+.+",  //
        "+.+++.+++.+",  //
        "+.........+",  //
        "+++++++++++",
    });
    RegionFinder finder;
    ASSERT_EQ(scanAll(finder, picture), ScanStatus::Scanned);
    ASSERT_EQ(finder.regionCount, 3);
    EXPECT_EQ(finder.regionTable[1].xMin, 2);  // the left ring is found first in row order
    EXPECT_EQ(finder.regionTable[2].xMin, 6);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(finder.regionTable[i].depth, 1);
        EXPECT_EQ(finder.regionTable[i].parent, 0);
    }
    int depth = -1, index = -1, count = -1;
    finder.deepestRegion(depth, index, count);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(count, 2);
}

TEST(RegionFinderTest, NestingNeedsStrictContainmentOnAllFourSides) {
    // A bracket open on the left, and a bar inside it: on the bracket's own left edge it does not
    // nest; one column further in it does.
    struct Case {
        int barX;
        int parent;
        int depth;
    };
    for (const Case& c : {Case{0, -1, 0}, Case{1, 0, 1}}) {
        AsciiPicture picture(11, 11);
        picture.fillBox(0, 0, 10, 0, kMark);
        picture.fillBox(0, 10, 10, 10, kMark);
        picture.fillBox(10, 0, 10, 10, kMark);
        picture.fillBox(c.barX, 3, c.barX, 7, kMark);
        RegionFinder finder;
        ASSERT_EQ(scanAll(finder, picture), ScanStatus::Scanned);
        ASSERT_EQ(finder.regionCount, 2) << "bar at x=" << c.barX;
        EXPECT_EQ(finder.regionTable[1].parent, c.parent) << "bar at x=" << c.barX;
        EXPECT_EQ(finder.regionTable[1].depth, c.depth) << "bar at x=" << c.barX;
    }
}

TEST(RegionFinderTest, FillCollectsPointsInNeighbourAndStackOrder) {
    // The fill follows the first collected neighbour and pushes the others, the second one on top; the
    // orders below are worked out by hand from that rule.
    struct Case {
        const char* name;
        std::vector<std::string> art;
        std::vector<std::pair<int, int>> order;
    };
    const Case cases[] = {
        {"square outline",
         {"...........", "...........", "..+++++++..", "..+.....+..", "..+.....+..", "..+.....+..",
          "..+.....+..", "..+.....+..", "..+++++++..", "...........", "..........."},
         {{2, 2}, {3, 2}, {2, 3}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6},
          {8, 7}, {7, 8}, {8, 8}, {6, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 7}, {2, 8}, {2, 6}, {2, 5}, {2, 4}}},
        // The seed collects (3, 0), (1, 1), (3, 1); the left arm, pushed last, grows first.
        {"fork",
         {"......", "+...+.", "+...+.", ".+.+..", "..++.."},
         {{2, 0}, {3, 0}, {1, 1}, {3, 1}, {0, 2}, {0, 3}, {4, 2}, {4, 3}}},
    };
    for (const Case& c : cases) {
        AsciiPicture picture(c.art);
        RegionFinder finder;
        ASSERT_EQ(scanAll(finder, picture), ScanStatus::Scanned) << c.name;
        ASSERT_EQ(finder.regionCount, 1) << c.name;
        EXPECT_EQ(pointsOf(finder.regionTable[0]), c.order) << c.name;
    }
}

TEST(RegionFinderTest, ConnectivityAndSeedRules) {
    // Seeds come from x0..x1-1 and y0..y1-1; pixels on the last column or row join only through a
    // neighbour. Diagonal contact connects.
    struct Case {
        const char* name;
        std::vector<std::string> art;
        std::vector<int> pointCounts;
    };
    const Case cases[] = {
        {"corner contact", {".....", "...+.", "..+..", ".....", "....."}, {2}},
        {"single pixel", {".....", ".....", "..+..", ".....", "....."}, {1}},
        {"alone in last column", {".....", "....+", ".....", ".....", "....."}, {}},
        {"alone in last row", {"..+..", ".....", ".....", ".....", "....."}, {}},
        {"last column reached by a neighbour", {".....", "...++", ".....", ".....", "....."}, {2}},
        {"last row reached by a neighbour", {"..+..", "...+.", ".....", ".....", "....."}, {2}},
        {"pixels two apart", {".....", "+.+..", ".....", "+.+..", "....."}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        AsciiPicture picture(c.art);
        RegionFinder finder;
        ASSERT_EQ(scanAll(finder, picture), ScanStatus::Scanned) << c.name;
        std::vector<int> counts;
        for (int i = 0; i < finder.regionCount; ++i) {
            counts.push_back(finder.regionTable[i].pointCount);
        }
        EXPECT_EQ(counts, c.pointCounts) << c.name;
    }
}

TEST(RegionFinderTest, SinglePixelRegionHasThatPixelAsBox) {
    AsciiPicture picture({"...", ".+.", "..."});
    RegionFinder finder;
    ASSERT_EQ(scanAll(finder, picture), ScanStatus::Scanned);
    ASSERT_EQ(finder.regionCount, 1);
    const Region& region = finder.regionTable[0];
    EXPECT_EQ(region.xMin, 1);
    EXPECT_EQ(region.xMax, 1);
    EXPECT_EQ(region.yMin, 1);
    EXPECT_EQ(region.yMax, 1);
    PointI corners[4];
    EXPECT_EQ(finder.estimateCorners(corners, 0), CornerStatus::ExtremesCoincide);
}

TEST(RegionFinderTest, FullFillStackEndsTheRegionAndTheRestIsFoundLater) {
    // A comb: a spine along row 0 with a one-pixel tooth above every even column. Walking the spine,
    // each tooth is pushed and never popped before the end, so tooth k (x = 2k) brings the stack to
    // k + 1 positions; the tooth at x = 39998 fills it to 20000 and the region ends there, holding the
    // spine up to x = 39998 and the 20000 teeth. The seed scan then starts a new region at x = 39999.
    const int width = 40100;
    AsciiPicture picture(width, 3);
    picture.fillBox(0, 0, width - 1, 0, kMark);
    for (int x = 0; x < width; x += 2) {
        picture.set(x, 1, kMark);
    }
    RegionFinder finder;
    ASSERT_EQ(finder.scan(picture.image(), 0, 0, width - 1, 2, kMark, 0), ScanStatus::Scanned);
    ASSERT_EQ(finder.regionCount, 2);
    EXPECT_EQ(finder.regionTable[0].pointCount, 39999 + 20000);
    EXPECT_EQ(finder.regionTable[0].xMax, 39998);
    EXPECT_EQ(finder.regionTable[1].xMin, 39999);
    EXPECT_EQ(finder.regionTable[1].pointCount, 101 + 50);
    EXPECT_EQ(finder.regionTable[1].points[0].x, 39999);
    EXPECT_EQ(finder.regionTable[1].points[0].y, 0);
}

TEST(RegionFinderTest, PointCountSaturatesAndKeepsTheFirstPoints) {
    const int width = 70000;
    AsciiPicture picture(width, 2);
    picture.fillBox(0, 0, width - 1, 0, kMark);
    RegionFinder finder;
    ASSERT_EQ(finder.scan(picture.image(), 0, 0, width - 1, 1, kMark, 1), ScanStatus::Scanned);
    ASSERT_EQ(finder.regionCount, 1);
    const Region& line = finder.regionTable[0];
    EXPECT_EQ(line.pointCount, 65535);
    EXPECT_EQ(line.xMax, width - 1);  // the box spans every collected point
    EXPECT_EQ(line.points[65534].x, 65534);
    EXPECT_TRUE(finder.containsPoint(65534, 0, 0));
    EXPECT_FALSE(finder.containsPoint(65535, 0, 0));
}

// Parents and depths by testing every earlier region: the deepest strictly enclosing box, ties on
// depth keeping the lowest index.
std::vector<std::pair<int, int>> nestingByTestingAll(const RegionFinder& finder) {
    std::vector<std::pair<int, int>> nesting(static_cast<std::size_t>(finder.regionCount), {-1, 0});
    for (int i = 0; i < finder.regionCount; ++i) {
        const Region& inner = finder.regionTable[i];
        for (int j = 0; j < i; ++j) {
            const Region& outer = finder.regionTable[j];
            const bool inside = outer.xMin < inner.xMin && inner.xMax < outer.xMax &&
                                outer.yMin < inner.yMin && inner.yMax < outer.yMax;
            const int best = nesting[static_cast<std::size_t>(i)].first;
            if (inside && (best < 0 || nesting[static_cast<std::size_t>(j)].second >
                                           nesting[static_cast<std::size_t>(best)].second)) {
                nesting[static_cast<std::size_t>(i)] = {j, nesting[static_cast<std::size_t>(j)].second + 1};
            }
        }
    }
    return nesting;
}

TEST(RegionFinderTest, NestingOfManyOverlappingOutlinesMatchesTestingEveryEarlierRegion) {
    // Nested rectangle outlines of many sizes over sparse noise, scanned whole and
    // through a rectangle that starts off the origin and off the picture.
    std::mt19937 random(18);
    for (int round = 0; round < 4; ++round) {
        AsciiPicture picture(301, 203);
        markAtRandom(picture, random, 150);
        const auto outline = [&](int left, int top, int right, int bottom) {
            for (int x = left; x <= right; ++x) {
                picture.set(x, top, kMark);
                picture.set(x, bottom, kMark);
            }
            for (int y = top; y <= bottom; ++y) {
                picture.set(left, y, kMark);
                picture.set(right, y, kMark);
            }
        };
        // Six tiles of 100 x 100 pixels, each with a nest of concentric outlines set off centre; the
        // noise joins some rings into one region.
        for (int tile = 0; tile < 6; ++tile) {
            int left = (tile % 3) * 100 + static_cast<int>(random() % 6);
            int top = (tile / 3) * 100 + static_cast<int>(random() % 6);
            int right = (tile % 3) * 100 + 99 - static_cast<int>(random() % 6);
            int bottom = (tile / 3) * 100 + 99 - static_cast<int>(random() % 6);
            while (right - left > 2 && bottom - top > 2) {
                outline(left, top, right, bottom);
                left += 2 + static_cast<int>(random() % 6);
                top += 2 + static_cast<int>(random() % 6);
                right -= 2 + static_cast<int>(random() % 6);
                bottom -= 2 + static_cast<int>(random() % 6);
            }
        }
        const ScanImage image = picture.image();
        for (const auto& [x0, y0] : {std::pair{0, 0}, std::pair{37, -5}}) {
            RegionFinder finder;
            ASSERT_EQ(finder.scan(image, x0, y0, image.width - 1, image.height - 1, kMark, 1),
                      ScanStatus::Scanned);
            const auto expected = nestingByTestingAll(finder);
            int nested = 0;
            for (int i = 0; i < finder.regionCount; ++i) {
                ASSERT_EQ(finder.regionTable[i].parent, expected[static_cast<std::size_t>(i)].first)
                    << "region " << i;
                ASSERT_EQ(finder.regionTable[i].depth, expected[static_cast<std::size_t>(i)].second)
                    << "region " << i;
                nested += finder.regionTable[i].depth >= 2 ? 1 : 0;
            }
            EXPECT_GT(nested, 0) << "the pictures should nest regions at least two deep";
        }
    }
}

TEST(RegionFinderTest, TableStopsAtTenThousandRegionsWithoutNesting) {
    // 250 x 41 isolated pixels: the 10000th region ends the scan.
    AsciiPicture picture(500, 83);
    for (int y = 0; y < 82; y += 2) {
        for (int x = 0; x < 500; x += 2) {
            picture.set(x, y, kMark);
        }
    }
    RegionFinder finder;
    ASSERT_EQ(scanAll(finder, picture), ScanStatus::TableFull);
    ASSERT_EQ(finder.regionCount, RegionFinder::kMaxRegions);
    const Region& last = finder.regionTable[RegionFinder::kMaxRegions - 1];
    EXPECT_EQ(last.xMin, 2 * (9999 % 250));
    EXPECT_EQ(last.yMin, 2 * (9999 / 250));
    for (int i = 0; i < finder.regionCount; ++i) {
        ASSERT_EQ(finder.regionTable[i].parent, -1);
        ASSERT_EQ(finder.regionTable[i].depth, 0);
    }
    EXPECT_EQ(scanAll(finder, picture),
              ScanStatus::TableFull);  // scanning again appends, and there is no room left
    EXPECT_EQ(finder.regionCount, RegionFinder::kMaxRegions);
}

TEST(RegionFinderTest, EstimateCornersOfSquareOutline) {
    AsciiPicture picture(11, 11);
    picture.fillBox(2, 2, 8, 8, kMark);
    picture.fillBox(3, 3, 7, 7, 255);
    RegionFinder finder;
    ASSERT_EQ(scanAll(finder, picture), ScanStatus::Scanned);
    PointI corners[4];
    ASSERT_EQ(finder.estimateCorners(corners, 0), CornerStatus::Found);
    // Diagonal from the first-found smallest-x point to the point nearest (x1, y1); then the
    // farthest extremes above and below it.
    const std::pair<int, int> expected[4] = {{2, 2}, {8, 8}, {2, 8}, {8, 2}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(corners[k].x, expected[k].first) << "corner " << k;
        EXPECT_EQ(corners[k].y, expected[k].second) << "corner " << k;
    }
}

TEST(RegionFinderTest, EstimateCornersOfDegenerateRegions) {
    struct Case {
        const char* name;
        std::vector<std::string> art;
        CornerStatus status;
    };
    constexpr CornerStatus kOneSided = CornerStatus::OneSided;
    const Case cases[] = {
        {"straight bar: every extreme on the diagonal",
         {".......", ".......", ".+++++.", "......."},
         kOneSided},
        {"L shape: nothing beyond the far side",
         {".......", ".+.....", ".+.....", ".+++...", "......."},
         kOneSided},
        {"diamond: one extreme on each side",
         {"...+...", "..+.+..", ".+...+.", "..+.+..", "...+..."},
         CornerStatus::Found},
    };
    for (const Case& c : cases) {
        AsciiPicture picture(c.art);
        RegionFinder finder;
        ASSERT_EQ(scanAll(finder, picture), ScanStatus::Scanned) << c.name;
        ASSERT_EQ(finder.regionCount, 1) << c.name;
        PointI corners[4];
        EXPECT_EQ(finder.estimateCorners(corners, 0), c.status) << c.name;
    }
}

TEST(RegionFinderTest, QueriesOnPointsAndLines) {
    AsciiPicture picture(10, 10);
    picture.fillBox(3, 2, 6, 2, kMark);  // bottom of a box from (3, 2) to (6, 7)
    picture.fillBox(3, 7, 6, 7, kMark);
    picture.fillBox(3, 2, 3, 7, kMark);
    picture.fillBox(6, 2, 6, 7, kMark);
    RegionFinder finder;
    ASSERT_EQ(scanAll(finder, picture), ScanStatus::Scanned);
    ASSERT_EQ(finder.regionCount, 1);
    EXPECT_EQ(finder.regionCentre(0).x, 4);
    EXPECT_EQ(finder.regionCentre(0).y, 4);
    EXPECT_EQ(finder.regionCentre(1).x, -1);
    EXPECT_EQ(finder.regionCentre(1).y, -1);
    EXPECT_TRUE(finder.containsPoint(6, 7, 0));
    EXPECT_FALSE(finder.containsPoint(4, 4, 0));
    EXPECT_FALSE(finder.containsPoint(6, 7, 1));

    struct LineCase {
        Line2D line;
        int count;
    };
    const LineCase lines[] = {
        {{0, 1, 0.0, 5.0}, 2},                          // y = 5: the two side pixels
        {{0, 1, 0.0, 7.0}, 4},                          // the top edge
        {{0, 1, 0.0, 7.99}, 4},                         // truncated, not rounded
        {{0, 1, 0.0, 8.0}, 0},  {{0, 2, 0.0, 3.5}, 6},  // x = 3: the left edge
        {{0, 1, 1.0, -1.5}, 2},                         // y = trunc(x + 0.5 - 1.5) = x - 1: (3, 2) and (6, 5)
        {{0, 3, 0.0, 5.0}, 0},                          // no such orientation
    };
    for (const LineCase& c : lines) {
        EXPECT_EQ(finder.countPointsOnLine(c.line, 0), c.count)
            << "orientation " << c.line.orientation << " slope " << c.line.slope << " intercept "
            << c.line.intercept;
    }
}

TEST(RegionFinderTest, ScanLeavesTheCallersPictureAlone) {
    AsciiPicture picture(kConcentricRings);
    const std::vector<std::uint8_t> before = picture.bytes();
    RegionFinder finder;
    ASSERT_EQ(scanAll(finder, picture), ScanStatus::Scanned);
    EXPECT_EQ(picture.bytes(), before);
}

TEST(RegionFinderTest, RefusedAndEmptyScans) {
    AsciiPicture picture(kConcentricRings);
    RegionFinder finder;
    ScanImage colour = picture.image();
    colour.format = 0;
    EXPECT_EQ(finder.scan(colour, 0, 0, 10, 10, kMark, 1), ScanStatus::NotOneBytePerPixel);
    EXPECT_EQ(finder.regionCount, 0);
    int depth = -1, index = -2, count = -1;
    finder.deepestRegion(depth, index, count);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(count, 0);

    PictureView noPixels = picture.image();
    noPixels.data = nullptr;  // nothing to copy
    EXPECT_EQ(finder.scan(noPixels, 0, 0, 10, 10, kMark, 1), ScanStatus::NotOneBytePerPixel);
    EXPECT_EQ(finder.regionCount, 0);
    // The finder copies the pixels it is shown, whoever owns them.
    ScanImage borrowed = picture.image();
    borrowed.ownsData = 0;
    EXPECT_EQ(finder.scan(borrowed, 0, 0, 10, 10, kMark, 1), ScanStatus::Scanned);
    EXPECT_EQ(finder.regionCount, 3);
}

TEST(RegionFinderTest, RectangleBeyondThePictureIsClipped) {
    AsciiPicture picture(kConcentricRings);
    RegionFinder finder;
    EXPECT_EQ(finder.scan(picture.image(), -20, -20, 500, 500, kMark, 1), ScanStatus::Scanned);
    EXPECT_EQ(finder.regionCount, 3);
    RegionFinder empty;
    EXPECT_EQ(empty.scan(picture.image(), 50, 50, 60, 60, kMark, 1), ScanStatus::Scanned);
    EXPECT_EQ(empty.regionCount, 0);
}

TEST(RegionFinderTest, MarkerOneDoesNotCollectPixelsTwice) {
    AsciiPicture picture(6, 6);
    picture.fillBox(1, 1, 4, 4, 1);
    RegionFinder finder;
    ASSERT_EQ(finder.scan(picture.image(), 0, 0, 5, 5, 1, 0), ScanStatus::Scanned);
    ASSERT_EQ(finder.regionCount, 1);
    EXPECT_EQ(finder.regionTable[0].pointCount, 16);
}

TEST(RegionFinderTest, ReleaseRegionsEmptiesTheTable) {
    AsciiPicture picture(kConcentricRings);
    RegionFinder finder;
    ASSERT_EQ(scanAll(finder, picture), ScanStatus::Scanned);
    finder.releaseRegions();
    EXPECT_EQ(finder.regionCount, 0);
    EXPECT_TRUE(finder.regionTable[0].points.empty());
    finder.releaseRegions();  // a second release is harmless
    EXPECT_EQ(finder.regionCount, 0);
}

TEST(RegionFinderTest, RandomPicturesPartitionTheMarkedPixels) {
    // Seeded random marks and rectangles, some reaching past the picture: every collected point is
    // a marked pixel inside the rectangle, collected once, inside its region's box, and the box is
    // exactly the span of the points; every marked pixel that could seed a region is collected.
    std::mt19937 random(5);
    for (int k = 0; k < 40; ++k) {
        AsciiPicture picture(23 + k % 7, 17 + k % 5);
        const ScanImage image = picture.image();
        markAtRandom(picture, random, 3);
        const int x0 = static_cast<int>(random() % 12) - 4;
        const int y0 = static_cast<int>(random() % 12) - 4;
        const int x1 = x0 + static_cast<int>(random() % 40);
        const int y1 = y0 + static_cast<int>(random() % 30);
        RegionFinder finder;
        ASSERT_EQ(finder.scan(image, x0, y0, x1, y1, kMark, 1), ScanStatus::Scanned);
        std::set<std::pair<int, int>> seen;
        for (int i = 0; i < finder.regionCount; ++i) {
            const Region& region = finder.regionTable[i];
            ASSERT_EQ(region.points.size(), region.pointCount);
            int xMin = region.points[0].x, xMax = xMin, yMin = region.points[0].y, yMax = yMin;
            for (int p = 0; p < region.pointCount; ++p) {
                const PointI point = region.points[p];
                ASSERT_GE(point.x, std::max(x0, 0));
                ASSERT_LE(point.x, std::min(x1, image.width - 1));
                ASSERT_GE(point.y, std::max(y0, 0));
                ASSERT_LE(point.y, std::min(y1, image.height - 1));
                ASSERT_EQ(picture.at(point.x, point.y), kMark);
                ASSERT_TRUE(seen.insert({point.x, point.y}).second) << "collected twice";
                xMin = std::min(xMin, point.x);
                xMax = std::max(xMax, point.x);
                yMin = std::min(yMin, point.y);
                yMax = std::max(yMax, point.y);
            }
            EXPECT_EQ(region.xMin, xMin);
            EXPECT_EQ(region.xMax, xMax);
            EXPECT_EQ(region.yMin, yMin);
            EXPECT_EQ(region.yMax, yMax);
            if (region.parent >= 0) {
                EXPECT_EQ(region.depth, finder.regionTable[region.parent].depth + 1);
            }
        }
        for (int y = std::max(y0, 0); y <= std::min(y1 - 1, image.height - 1); ++y) {
            for (int x = std::max(x0, 0); x <= std::min(x1 - 1, image.width - 1); ++x) {
                if (picture.at(x, y) == kMark) {
                    ASSERT_EQ(seen.count({x, y}), 1u) << x << "," << y;
                }
            }
        }
    }
}

TEST(RegionFinderTest, LargestPointsOnlyKeepsTheTableAndTheFirstLargestList) {
    // Random marks, with ties on the greatest count among the pictures: the table is the full scan's
    // (order, counts, boxes); only the first region with the most points has its list, the same list;
    // the others answer point queries as regions without points.
    std::mt19937 random(11);
    int ties = 0;
    for (int k = 0; k < 60; ++k) {
        AsciiPicture picture(19 + k % 9, 13 + k % 6);
        const ScanImage image = picture.image();
        markAtRandom(picture, random, 4);
        RegionFinder full;
        RegionFinder largestOnly;
        ASSERT_EQ(full.scan(image, 0, 0, image.width - 1, image.height - 1, kMark, 0), ScanStatus::Scanned);
        ASSERT_EQ(largestOnly.scan(image, 0, 0, image.width - 1, image.height - 1, kMark,
                                   RegionFinder::kLargestPointsOnly),
                  ScanStatus::Scanned);
        ASSERT_EQ(largestOnly.regionCount, full.regionCount);
        const int largest = firstLargest(full);
        for (int i = 0; i < full.regionCount; ++i) {
            const Region& a = full.regionTable[i];
            const Region& b = largestOnly.regionTable[i];
            EXPECT_EQ(b.pointCount, a.pointCount);
            EXPECT_EQ(std::vector<int>({b.xMin, b.yMin, b.xMax, b.yMax}),
                      std::vector<int>({a.xMin, a.yMin, a.xMax, a.yMax}));
            if (i == largest) {
                ASSERT_FALSE(b.points.empty());
                EXPECT_EQ(pointsOf(b), pointsOf(a));
                continue;
            }
            ties += a.pointCount == full.regionTable[largest].pointCount ? 1 : 0;
            EXPECT_TRUE(b.points.empty());
            EXPECT_FALSE(largestOnly.containsPoint(a.points[0].x, a.points[0].y, i));
            EXPECT_EQ(largestOnly.countPointsOnLine(Line2D{0, 1, 0.0, static_cast<double>(a.yMin)}, i), 0);
            PointI corners[4];
            EXPECT_EQ(largestOnly.estimateCorners(corners, i), CornerStatus::ExtremesCoincide);
        }
    }
    EXPECT_GT(ties, 0);  // the pictures include later regions as large as the first largest
}

constexpr int kLargestKnownOptions = RegionFinder::kLargestPointsOnly | RegionFinder::kEndOnceLargestKnown;

TEST(RegionFinderTest, EndingOnceTheLargestIsKnownKeepsAPrefixWithTheSameLargest) {
    std::mt19937 random(23);
    int endedEarly = 0;
    for (int k = 0; k < 80; ++k) {
        AsciiPicture picture(17 + k % 11, 11 + k % 7);
        const ScanImage image = picture.image();
        markAtRandom(picture, random, 2 + k % 3);
        RegionFinder full;
        RegionFinder ending;
        ASSERT_EQ(full.scan(image, 0, 0, image.width - 1, image.height - 1, kMark, 0), ScanStatus::Scanned);
        ASSERT_EQ(ending.scan(image, 0, 0, image.width - 1, image.height - 1, kMark, kLargestKnownOptions),
                  ScanStatus::Scanned);
        ASSERT_GE(ending.regionCount, 1);
        ASSERT_LE(ending.regionCount, full.regionCount);
        endedEarly += ending.regionCount < full.regionCount ? 1 : 0;
        for (int i = 0; i < ending.regionCount; ++i) {
            EXPECT_EQ(ending.regionTable[i].pointCount, full.regionTable[i].pointCount);
            EXPECT_EQ(ending.regionTable[i].xMin, full.regionTable[i].xMin);
            EXPECT_EQ(ending.regionTable[i].yMax, full.regionTable[i].yMax);
        }
        const int largest = firstLargest(full);
        ASSERT_EQ(firstLargest(ending), largest);
        ASSERT_FALSE(ending.regionTable[largest].points.empty());
        EXPECT_EQ(pointsOf(ending.regionTable[largest]), pointsOf(full.regionTable[largest]));
    }
    EXPECT_GT(endedEarly, 10);
}

TEST(RegionFinderTest, EndingOnceTheLargestIsKnownWaitsForALaterLargerRegion) {
    // Rows are scanned from the bottom line up (the top line and the last column seed nothing): a bar
    // of 5, four single marks, then a bar of 6. After the singles, the 6 marks left could still (and
    // do) outnumber the first bar.
    const AsciiPicture later({
        "...........",  //
        "++++++.....",  //
        "...........",  //
        "+.+.+.+....",  //
        "...........",  //
        "+++++......",
    });
    RegionFinder finder;
    const ScanImage image = later.image();
    ASSERT_EQ(finder.scan(image, 0, 0, image.width - 1, image.height - 1, kMark, kLargestKnownOptions),
              ScanStatus::Scanned);
    ASSERT_EQ(finder.regionCount, 6);
    EXPECT_EQ(firstLargest(finder), 5);
    EXPECT_EQ(finder.regionTable[5].pointCount, 6);

    // A bar of 6 first: the three marks left cannot beat it, and the scan ends with it.
    const AsciiPicture first({
        "...........",  //
        "+.+.+......",  //
        "...........",  //
        "++++++.....",
    });
    RegionFinder ending;
    const ScanImage firstImage = first.image();
    ASSERT_EQ(ending.scan(firstImage, 0, 0, firstImage.width - 1, firstImage.height - 1, kMark,
                          kLargestKnownOptions),
              ScanStatus::Scanned);
    EXPECT_EQ(ending.regionCount, 1);
    EXPECT_EQ(ending.regionTable[0].pointCount, 6);
}

}  // namespace
}  // namespace plexore

namespace plexore {
namespace {

// What a scan leaves for the locators: every region's count, box, nesting and points.
std::vector<std::vector<int>> tableOf(const RegionFinder& finder) {
    std::vector<std::vector<int>> table;
    for (int i = 0; i < finder.regionCount; ++i) {
        const Region& region = finder.regionTable[i];
        std::vector<int> row = {
            region.pointCount, region.xMin,   region.yMin,  region.xMax,
            region.yMax,       region.parent, region.depth, static_cast<int>(region.points.size())};
        for (const PointI p : region.points) {
            row.push_back(p.x);
            row.push_back(p.y);
        }
        table.push_back(std::move(row));
    }
    return table;
}

TEST(RegionFinderTest, AFinderKeptFromScanToScanGivesWhatAFreshOneGives) {
    // The storage a kept finder reuses (its picture copy, work list and stack) must leave nothing of
    // an earlier scan behind: pictures growing and shrinking, denser and sparser, every option.
    std::mt19937 random(26);
    RegionFinder kept;
    for (int k = 0; k < 30; ++k) {
        AsciiPicture picture(8 + static_cast<int>(random() % 60), 6 + static_cast<int>(random() % 50));
        markAtRandom(picture, random, 2 + k % 5);
        const ScanImage image = picture.image();
        const int options = k % 3 == 0 ? 1 : k % 3 == 1 ? 2 : 2 | 4;
        RegionFinder fresh;
        const ScanStatus expected =
            fresh.scan(image, 0, 0, image.width - 1, image.height - 1, kMark, options);
        kept.releaseRegions();
        EXPECT_EQ(kept.scan(image, 0, 0, image.width - 1, image.height - 1, kMark, options), expected);
        EXPECT_EQ(tableOf(kept), tableOf(fresh)) << "picture " << k;
    }
}

}  // namespace
}  // namespace plexore
