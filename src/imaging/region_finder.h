#pragma once
// Connected regions of one marker value (the edge pixels marked 128) inside a search rectangle, with
// their point lists, bounding boxes and nesting.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore {

// Outcomes of RegionFinder::scan.
enum class ScanStatus : int {
    Scanned = 0,
    NotOneBytePerPixel = 1,  // or the picture cannot be copied
    TableFull = 2,           // the table reached kMaxRegions; regions so far stay, without nesting
    OutOfMemory = 3,
};

// Outcomes of RegionFinder::estimateCorners.
enum class CornerStatus : int {
    Found = 0,
    ExtremesCoincide = 1,  // also for an index outside the table or a region without points
    OneSided = 2,          // no extreme on one side of the diagonal
};

const char* toString(ScanStatus status) noexcept;
const char* toString(CornerStatus status) noexcept;

// One 8-connected set of marker pixels.
struct Region {
    // Number of entries in `points`. Saturates at 65535: a larger region keeps its first 65535 points
    // in collection order, while its box still spans every point it collected.
    std::uint16_t pointCount = 0;
    // The pixels in the order the fill collected them, `pointCount` of them; they lie in a pool the
    // finder owns until its regions are released. Empty for a region without a point list.
    std::span<const PointI> points;
    std::int32_t xMin = 0;  // bounding box, inclusive
    std::int32_t yMin = 0;
    std::int32_t xMax = 0;
    std::int32_t yMax = 0;
    std::int32_t parent = -1;  // index of the enclosing region, -1 for none
    std::int32_t depth = 0;    // 0 when no region encloses it, else the parent's depth + 1
};

// Finds the regions of one picture once; the locators then read `regionTable` directly or through
// the queries. Queries taking a region index expect 0 <= index < regionCount unless stated.
class RegionFinder {
  public:
    static constexpr int kMaxRegions = 10000;
    static constexpr int kFillStackCapacity = 20000;
    // Option bits of scan.
    static constexpr int kWorkOutNesting = 1;
    static constexpr int kLargestPointsOnly = 2;
    static constexpr int kEndOnceLargestKnown = 4;

    RegionFinder() noexcept;
    ~RegionFinder();
    RegionFinder(const RegionFinder&) = delete;
    RegionFinder& operator=(const RegionFinder&) = delete;

    // Collects every 8-connected set of pixels equal to `marker` in the rectangle x0..x1, y0..y1
    // (inclusive; seeds are taken from x0..x1-1, y0..y1-1). Option bit 0 works out the nesting.
    // Option bit 1 keeps the point list of the first region with the most points only: every region
    // keeps its count and box, the others have no point list (points empty), and the queries on their
    // points see none. The regions, their order, counts and boxes are those of the full scan.
    // Option bit 2, with bit 1, ends the scan as soon as the marker pixels not yet collected are too
    // few to make a later region larger than the largest one so far: the table then holds the regions
    // up to that point, the first region with the most points among them being that of the full scan.
    // Works on a private copy: the caller's pixels never change.
    ScanStatus scan(PictureView picture, int x0, int y0, int x1, int y1, std::uint8_t marker,
                    int options) noexcept;

    // Greatest depth, the first region having it, and how many regions have it. With no region at all:
    // depth 0, index -1, count 0.
    void deepestRegion(int& depth, int& index, int& count) const noexcept;

    // Centre of the region's box (integer division); (-1, -1) for an index outside the table.
    PointI regionCentre(int index) const noexcept;

    // Whether (x, y) is one of the region's points; false for an index outside the table.
    bool containsPoint(int x, int y, int index) const noexcept;

    std::int32_t parentOf(int index) const noexcept;
    std::uint16_t pointCountOf(int index) const noexcept;

    // Points (px, py) with trunc(intercept + slope * (px + 0.5)) == py for orientation 1, the same with
    // x and y swapped for orientation 2; any other orientation counts nothing.
    int countPointsOnLine(Line2D line, int index) const noexcept;

    // out[0], out[1]: the farthest pair of the region's eight extreme points (a diagonal); out[2],
    // out[3]: the extreme with the greatest distance sum on the upper and on the lower side of it.
    CornerStatus estimateCorners(PointI out[4], int index) const noexcept;

    // Releases every region's point list and empties the table; the destructor calls it too.
    void releaseRegions() noexcept;

    std::int32_t regionCount = 0;
    std::unique_ptr<Region[]> regionTable;  // entries 0..regionCount-1 valid (room for up to kMaxRegions)

  private:
    bool validIndex(int index) const noexcept { return index >= 0 && index < regionCount; }
    ScanStatus collectRegions(int seedX1, int seedY1, int options) noexcept;
    long long countMarkers() const noexcept;
    void growRegion(PointI seed) noexcept;
    int nextSeed(const std::uint8_t* row, int x, int last) const noexcept;
    void collectPoint(int x, int y) noexcept;
    std::uint8_t collectedValue() const noexcept { return marker_ == 1 ? 2 : 1; }
    bool storeRegion(bool largestPointsOnly) noexcept;
    bool growTable() noexcept;
    void workOutNesting() noexcept;
    void releaseWorkStorage() noexcept;
    bool copyPicture(PictureView picture) noexcept;

    // Work state of one scan, held only while it runs.
    std::int32_t workCount_ = 0;  // points collected for the region being built
    PointI boxLow_;               // and the box of those points
    PointI boxHigh_;
    std::int32_t largest_ = -1;       // the first region with the most points, while they are counted
    std::int32_t tableCapacity_ = 0;  // entries regionTable holds
    // Raw storage, not set up front (it can hold every pixel of the rectangle).
    struct RawPointsDeleter {
        void operator()(PointI* points) const noexcept;
    };
    // The points of every region the scan collects, region after region; kept as a pool of the
    // regions' point lists once the scan ends.
    struct PointPool {
        std::unique_ptr<PointI[], RawPointsDeleter> points;
        std::size_t capacity = 0;
    };
    PointPool workPoints_;
    std::size_t poolUsed_ = 0;        // entries of workPoints_ taken by stored point lists
    PointI* regionPoints_ = nullptr;  // where the region being built starts in workPoints_
    // Work lists of earlier scans, holding the point lists of the regions in the table.
    std::vector<PointPool> pointPools_;
    struct Encloser {
        std::int32_t xMin;
        std::int32_t yMin;
        std::int32_t xMax;
        std::int32_t yMax;
        std::int32_t depth;
        std::int32_t index;
        std::int32_t next;  // the entry listed before it in the same cell, -1 for none
    };
    // The nesting grid: every cell's list of enclosers, linked from its latest entry, all entries in
    // one list (kept with its room from scan to scan).
    std::vector<std::int32_t> nestingHeads_;
    std::vector<Encloser> nestingEntries_;
    PointPool spare_;  // a released work list, for the next scan
    void keepSpare(PointPool pool) noexcept;
    std::unique_ptr<PointI[], RawPointsDeleter> fillStack_;
    std::uint8_t marker_ = 0;
    std::int32_t areaX0_ = 0;  // rectangle of the last scan as given
    std::int32_t areaY0_ = 0;
    std::int32_t areaX1_ = 0;
    std::int32_t areaY1_ = 0;
    std::int32_t fillX0_ = 0;  // the same rectangle clipped to the picture
    std::int32_t fillY0_ = 0;
    std::int32_t fillX1_ = 0;
    std::int32_t fillY1_ = 0;
    // Private copy of the picture, kept with its room for the next scan.
    std::unique_ptr<std::uint8_t[]> copyPixels_;
    std::size_t copyCapacity_ = 0;
    MutablePictureView workImage_;  // over copyPixels_; collected pixels are overwritten with 1
};

}  // namespace plexore
