#include "imaging/region_finder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace plexore {

namespace {

constexpr int kMaxStoredPoints = 65535;  // `pointCount` is 16 bits wide

// Neighbour order of the fill: the row above, the same row, the row below, each from left to right.
constexpr int kNeighbourDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kNeighbourDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// Room for `count` points, left uninitialised: the work list may span every pixel of the picture,
// and setting each entry first would cost more than the whole scan. A point is a plain pair of
// integers, so the raw storage holds points as soon as they are written.
PointI* allocatePoints(std::size_t count) noexcept {
    return static_cast<PointI*>(::operator new[](count * sizeof(PointI), std::nothrow));
}

}  // namespace

void RegionFinder::RawPointsDeleter::operator()(PointI* points) const noexcept {
    ::operator delete[](points);
}

const char* toString(ScanStatus status) noexcept {
    switch (status) {
        case ScanStatus::Scanned:
            return "scanned";
        case ScanStatus::NotOneBytePerPixel:
            return "not one byte per pixel";
        case ScanStatus::TableFull:
            return "region table full";
        case ScanStatus::OutOfMemory:
            return "out of memory";
    }
    return "unknown";
}

const char* toString(CornerStatus status) noexcept {
    switch (status) {
        case CornerStatus::Found:
            return "found";
        case CornerStatus::ExtremesCoincide:
            return "extremes coincide";
        case CornerStatus::OneSided:
            return "no extreme on one side";
    }
    return "unknown";
}

RegionFinder::RegionFinder() noexcept = default;

RegionFinder::~RegionFinder() {
    releaseRegions();
    releaseWorkStorage();
}

ScanStatus RegionFinder::scan(PictureView picture, int x0, int y0, int x1, int y1, std::uint8_t marker,
                              int options) noexcept {
    if (picture.format != 1) {
        return ScanStatus::NotOneBytePerPixel;
    }
    if (regionCount >= kMaxRegions) {
        return ScanStatus::TableFull;  // a finder scanned again appends, and this one has no room left
    }
    if (!regionTable && !growTable()) {
        return ScanStatus::OutOfMemory;
    }
    releaseWorkStorage();
    if (!copyPicture(picture)) {
        return ScanStatus::NotOneBytePerPixel;
    }
    marker_ = marker;
    areaX0_ = x0;
    areaY0_ = y0;
    areaX1_ = x1;
    areaY1_ = y1;
    // The fill never leaves the picture, whatever rectangle the caller gives.
    fillX0_ = std::max(x0, 0);
    fillY0_ = std::max(y0, 0);
    fillX1_ = std::min(x1, workImage_.width - 1);
    fillY1_ = std::min(y1, workImage_.height - 1);
    if (fillX0_ > fillX1_ || fillY0_ > fillY1_) {
        releaseWorkStorage();
        return ScanStatus::Scanned;
    }
    // A region can hold every pixel of the rectangle, and no pixel is collected twice.
    const std::size_t capacity =
        static_cast<std::size_t>(fillX1_ - fillX0_ + 1) * static_cast<std::size_t>(fillY1_ - fillY0_ + 1);
    if (spare_.points && spare_.capacity >= capacity) {
        workPoints_ = std::move(spare_);
    } else {
        workPoints_ =
            PointPool{std::unique_ptr<PointI[], RawPointsDeleter>(allocatePoints(capacity)), capacity};
    }
    if (!fillStack_) {
        fillStack_.reset(allocatePoints(kFillStackCapacity));
    }
    bool poolRoom = true;
    try {
        pointPools_.reserve(pointPools_.size() + 1);
    } catch (const std::bad_alloc&) {
        poolRoom = false;
    }
    if (!workPoints_.points || !fillStack_ || !poolRoom) {
        releaseWorkStorage();
        return ScanStatus::OutOfMemory;
    }
    const ScanStatus status = collectRegions(std::min(x1 - 1, fillX1_), std::min(y1 - 1, fillY1_), options);
    releaseWorkStorage();
    if (status != ScanStatus::Scanned) {
        return status;
    }
    if ((options & kWorkOutNesting) != 0) {
        workOutNesting();
    }
    return ScanStatus::Scanned;
}

ScanStatus RegionFinder::collectRegions(int seedX1, int seedY1, int options) noexcept {
    const bool largestPointsOnly = (options & kLargestPointsOnly) != 0;
    // Marker pixels not yet collected bound the size of every region still to come.
    const bool endOnceLargestKnown = largestPointsOnly && (options & kEndOnceLargestKnown) != 0;
    long long uncollected = endOnceLargestKnown ? countMarkers() : 0;
    largest_ = -1;
    for (int y = fillY0_; y <= seedY1; ++y) {
        const std::uint8_t* row = workImage_.data + static_cast<std::size_t>(y) * workImage_.stride;
        for (int x = nextSeed(row, fillX0_, seedX1); x <= seedX1; x = nextSeed(row, x + 1, seedX1)) {
            workCount_ = 0;
            regionPoints_ = workPoints_.points.get() + poolUsed_;
            collectPoint(x, y);
            growRegion(PointI{x, y});
            if (!storeRegion(largestPointsOnly)) {
                return ScanStatus::OutOfMemory;
            }
            if (regionCount == kMaxRegions) {
                return ScanStatus::TableFull;
            }
            // A later region replaces the largest only with more points than it, and the points it
            // stores are no more than the pixels left.
            uncollected -= workCount_;
            if (endOnceLargestKnown && uncollected <= regionTable[largest_].pointCount) {
                return ScanStatus::Scanned;
            }
        }
    }
    return ScanStatus::Scanned;
}

long long RegionFinder::countMarkers() const noexcept {
    // Counted in pieces of at most 255 pixels into a byte, which the compiler keeps in vector lanes.
    constexpr int kPiece = 255;
    const std::uint8_t marker = marker_;  // a local the loop may keep in a register: pixels cannot alias it
    long long count = 0;
    for (int y = fillY0_; y <= fillY1_; ++y) {
        const std::uint8_t* row = workImage_.data + static_cast<std::size_t>(y) * workImage_.stride;
        for (int x = fillX0_; x <= fillX1_; x += kPiece) {
            const int length = std::min(kPiece, fillX1_ - x + 1);
            std::uint8_t inPiece = 0;
            for (int k = 0; k < length; ++k) {
                inPiece = static_cast<std::uint8_t>(inPiece + (row[x + k] == marker ? 1 : 0));
            }
            count += inPiece;
        }
    }
    return count;
}

int RegionFinder::nextSeed(const std::uint8_t* row, int x, int last) const noexcept {
    // Marker pixels are few (edges only), so a row is searched with memchr rather than pixel by pixel.
    if (x > last) {
        return last + 1;
    }
    const void* found = std::memchr(row + x, marker_, static_cast<std::size_t>(last - x + 1));
    return found == nullptr ? last + 1 : static_cast<int>(static_cast<const std::uint8_t*>(found) - row);
}

void RegionFinder::collectPoint(int x, int y) noexcept {
    // Collected pixels are overwritten so that none is collected twice; a marker of 1 itself would
    // make the overwrite a no-op, so that marker is overwritten with 2 instead.
    workImage_.data[static_cast<std::size_t>(y) * workImage_.stride + x] = collectedValue();
    regionPoints_[workCount_++] = PointI{x, y};
}

namespace {

// The fill's state in locals: pixel stores may alias any byte, so state kept in the finder's members
// would be read again from memory after every collected pixel.
struct Fill {
    std::uint8_t* data;
    std::ptrdiff_t stride;
    std::uint8_t marker;
    std::uint8_t overwrite;
    int x0;
    int y0;
    int x1;
    int y1;
    PointI* points;  // the region's list
    int count;       // points collected so far
    PointI low;      // the box of the points collected so far
    PointI high;

    void collect(PointI p, PointI* collected, int& found) noexcept {
        points[count++] = p;
        collected[found++] = p;
        low.x = std::min(low.x, p.x);
        low.y = std::min(low.y, p.y);
        high.x = std::max(high.x, p.x);
        high.y = std::max(high.y, p.y);
    }

    // Collects the marker neighbours of `centre` in neighbour order into the list and `collected`.
    int collectNeighbours(PointI centre, PointI* collected) noexcept {
        int found = 0;
        if (centre.x > x0 && centre.x < x1 && centre.y > y0 && centre.y < y1) {
            // No neighbour of an interior pixel leaves the rectangle: the bounds need no check.
            std::uint8_t* pixel = data + static_cast<std::ptrdiff_t>(centre.y) * stride + centre.x;
            for (int k = 0; k < 8; ++k) {
                std::uint8_t& neighbour = pixel[kNeighbourDy[k] * stride + kNeighbourDx[k]];
                if (neighbour == marker) {
                    neighbour = overwrite;
                    collect(PointI{centre.x + kNeighbourDx[k], centre.y + kNeighbourDy[k]}, collected, found);
                }
            }
            return found;
        }
        for (int k = 0; k < 8; ++k) {
            const int x = centre.x + kNeighbourDx[k];
            const int y = centre.y + kNeighbourDy[k];
            if (x < x0 || x > x1 || y < y0 || y > y1) {
                continue;
            }
            std::uint8_t& neighbour = data[static_cast<std::ptrdiff_t>(y) * stride + x];
            if (neighbour == marker) {
                neighbour = overwrite;
                collect(PointI{x, y}, collected, found);
            }
        }
        return found;
    }
};

}  // namespace

void RegionFinder::growRegion(PointI seed) noexcept {
    Fill fill{workImage_.data, workImage_.stride, marker_,       collectedValue(), fillX0_, fillY0_,
              fillX1_,         fillY1_,           regionPoints_, workCount_,       seed,    seed};
    PointI* const stack = fillStack_.get();
    PointI current = seed;
    int stackSize = 0;
    PointI collected[8];
    for (;;) {
        const int count = fill.collectNeighbours(current, collected);
        if (count == 0) {
            if (stackSize == 0) {
                break;
            }
            current = stack[--stackSize];
            continue;
        }
        // The first collected neighbour is followed at once without a push, so straight runs of
        // boundary pixels cost no stack space; the others wait with the second one on top.
        bool full = false;
        for (int k = count - 1; k >= 1; --k) {
            stack[stackSize++] = collected[k];
            if (stackSize == kFillStackCapacity) {
                // A full stack ends the region here: the marker pixels beyond become regions of their
                // own in the seed scan.
                full = true;
                break;
            }
        }
        if (full) {
            break;
        }
        current = collected[0];
    }
    workCount_ = fill.count;
    boxLow_ = fill.low;
    boxHigh_ = fill.high;
}

bool RegionFinder::growTable() noexcept {
    // Most pictures have a few hundred regions: the table starts small and doubles up to its limit
    // rather than setting up every entry of the largest table for each scan.
    constexpr int kFirstCapacity = 512;
    const int capacity = regionTable ? std::min(2 * tableCapacity_, kMaxRegions) : kFirstCapacity;
    std::unique_ptr<Region[]> grown(new (std::nothrow) Region[static_cast<std::size_t>(capacity)]);
    if (!grown) {
        return false;
    }
    std::copy(regionTable.get(), regionTable.get() + regionCount, grown.get());
    regionTable = std::move(grown);
    tableCapacity_ = capacity;
    return true;
}

bool RegionFinder::storeRegion(bool largestPointsOnly) noexcept {
    // The box spans every collected point, also those beyond the stored 65535 (the fill keeps it).
    const PointI low = boxLow_;
    const PointI high = boxHigh_;
    const int stored = std::min(workCount_, kMaxStoredPoints);
    // Asked for the largest region's points only, a region gets its list when it has more points than
    // every region before it. A region's list is where the fill collected it in the work list, which
    // the finder keeps until the regions are released: no copy per region, and a region without a
    // list leaves its room to the next one.
    const bool keepsPoints = !largestPointsOnly || largest_ < 0 || stored > regionTable[largest_].pointCount;
    std::span<const PointI> points;
    if (keepsPoints) {
        points = std::span<const PointI>(regionPoints_, static_cast<std::size_t>(stored));
        poolUsed_ += static_cast<std::size_t>(workCount_);
        if (largestPointsOnly && largest_ >= 0) {
            regionTable[largest_].points = {};
        }
        largest_ = regionCount;
    }
    if (regionCount == tableCapacity_ && !growTable()) {
        return false;
    }
    Region& region = regionTable[regionCount];
    region.pointCount = static_cast<std::uint16_t>(stored);
    region.points = points;
    region.xMin = low.x;
    region.yMin = low.y;
    region.xMax = high.x;
    region.yMax = high.y;
    region.parent = -1;
    region.depth = 0;
    ++regionCount;
    return true;
}

namespace {

bool strictlyInside(const Region& inner, const Region& outer) noexcept {
    return outer.xMin < inner.xMin && inner.xMax < outer.xMax && outer.yMin < inner.yMin &&
           inner.yMax < outer.yMax;
}

}  // namespace

void RegionFinder::workOutNesting() noexcept {
    // Only earlier regions are candidates: seeds come row by row, so an enclosing contour is normally
    // found before what it encloses. Ties on depth keep the lowest index.
    //
    // A busy picture has thousands of regions, and testing every earlier one made this the most costly
    // step of a whole recognition. An enclosing box holds the inner box's top-left corner strictly
    // inside it, so each region that can enclose anything (at least three pixels wide and high) is
    // listed, in index order, in every cell of a coarse grid that its interior touches, and a region
    // tests only the list of its top-left corner's cell. Same parents and depths as testing all.
    constexpr int kCellShift = 5;  // 32 x 32 pixel cells
    const int x0 = fillX0_;
    const int y0 = fillY0_;
    const int columns = ((fillX1_ - x0) >> kCellShift) + 1;
    const int rows = ((fillY1_ - y0) >> kCellShift) + 1;
    const Region* table = regionTable.get();
    const auto cellOf = [&](int x, int y) noexcept {
        const int column = std::clamp((x - x0) >> kCellShift, 0, columns - 1);
        const int row = std::clamp((y - y0) >> kCellShift, 0, rows - 1);
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(column);
    };
    try {
        // Each entry holds the encloser's box and depth (final once it is listed), so that a cell's
        // test reads one short list; all cells' entries lie in one list, which keeps its room.
        std::vector<std::int32_t>& heads = nestingHeads_;
        std::vector<Encloser>& entries = nestingEntries_;
        heads.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), -1);
        entries.clear();
        for (int i = 0; i < regionCount; ++i) {
            Region& inner = regionTable[i];
            int best = -1;
            int bestDepth = -1;
            for (std::int32_t e = heads[cellOf(inner.xMin, inner.yMin)]; e >= 0;) {
                const Encloser& outer = entries[static_cast<std::size_t>(e)];
                // The deepest, ties keeping the lowest index (a cell's list runs from the highest). The
                // tests joined without a branch between them: boxes in clutter pass or fail at random.
                const int encloses =
                    static_cast<int>(outer.xMin < inner.xMin) & static_cast<int>(inner.xMax < outer.xMax) &
                    static_cast<int>(outer.yMin < inner.yMin) & static_cast<int>(inner.yMax < outer.yMax) &
                    static_cast<int>(outer.depth >= bestDepth);
                best = encloses != 0 ? outer.index : best;
                bestDepth = encloses != 0 ? outer.depth : bestDepth;
                e = outer.next;
            }
            if (best >= 0) {
                inner.parent = best;
                inner.depth = bestDepth + 1;
            }
            if (inner.xMax - inner.xMin >= 2 && inner.yMax - inner.yMin >= 2) {
                // Corners strictly inside this box: x in xMin+1..xMax-1, y in yMin+1..yMax-1.
                const std::size_t first = cellOf(inner.xMin + 1, inner.yMin + 1);
                const std::size_t last = cellOf(inner.xMax - 1, inner.yMax - 1);
                const std::size_t width =
                    last % static_cast<std::size_t>(columns) - first % static_cast<std::size_t>(columns);
                for (std::size_t rowStart = first; rowStart <= last;
                     rowStart += static_cast<std::size_t>(columns)) {
                    for (std::size_t cell = rowStart; cell <= rowStart + width; ++cell) {
                        entries.push_back(Encloser{inner.xMin, inner.yMin, inner.xMax, inner.yMax,
                                                   inner.depth, i, heads[cell]});
                        heads[cell] = static_cast<std::int32_t>(entries.size() - 1);
                    }
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // Without room for the grid, every earlier region is tested.
        for (int i = 0; i < regionCount; ++i) {
            regionTable[i].parent = -1;
            regionTable[i].depth = 0;
        }
        for (int i = 1; i < regionCount; ++i) {
            Region& inner = regionTable[i];
            int best = -1;
            for (int j = 0; j < i; ++j) {
                if (strictlyInside(inner, table[j]) && (best < 0 || table[j].depth > table[best].depth)) {
                    best = j;
                }
            }
            if (best >= 0) {
                inner.parent = best;
                inner.depth = table[best].depth + 1;
            }
        }
    }
}

bool RegionFinder::copyPicture(PictureView picture) noexcept {
    if (picture.data == nullptr || picture.width < 1 || picture.stride < picture.width ||
        picture.height < 1) {
        return false;
    }
    const std::size_t size =
        static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(picture.height);
    if (copyCapacity_ < size) {
        copyPixels_.reset();  // the old copy first, so that both never take memory at once
        copyPixels_.reset(new (std::nothrow) std::uint8_t[size]);
        copyCapacity_ = copyPixels_ ? size : 0;
        if (!copyPixels_) {
            return false;
        }
    }
    std::memcpy(copyPixels_.get(), picture.data, size);
    workImage_ =
        MutablePictureView(copyPixels_.get(), picture.width, picture.stride, picture.height, picture.format);
    return true;
}

void RegionFinder::keepSpare(PointPool pool) noexcept {
    // One work list is kept for the next scan (the largest), so that scans of pictures of one size
    // take no new memory.
    if (pool.points && pool.capacity > spare_.capacity) {
        spare_ = std::move(pool);
    }
}

void RegionFinder::releaseWorkStorage() noexcept {
    // The work list holds the regions' points: it goes to the pools unless no region kept a list.
    if (workPoints_.points && poolUsed_ > 0) {
        pointPools_.push_back(std::move(workPoints_));  // room reserved by scan: cannot throw
    } else {
        keepSpare(std::move(workPoints_));
    }
    workPoints_ = PointPool{};
    poolUsed_ = 0;
    regionPoints_ = nullptr;
    workCount_ = 0;
    workImage_ = MutablePictureView{};
}

void RegionFinder::releaseRegions() noexcept {
    for (int i = 0; i < regionCount; ++i) {
        regionTable[i] = Region{};
    }
    regionCount = 0;
    for (PointPool& pool : pointPools_) {
        keepSpare(std::move(pool));
    }
    pointPools_.clear();
}

void RegionFinder::deepestRegion(int& depth, int& index, int& count) const noexcept {
    if (regionCount == 0) {
        // Depth 0 lets a locator that needs nested rings fail cleanly.
        depth = 0;
        index = -1;
        count = 0;
        return;
    }
    int best = 0;
    count = 1;
    for (int i = 1; i < regionCount; ++i) {
        if (regionTable[i].depth > regionTable[best].depth) {
            best = i;
            count = 1;
        } else if (regionTable[i].depth == regionTable[best].depth) {
            ++count;
        }
    }
    depth = regionTable[best].depth;
    index = best;
}

PointI RegionFinder::regionCentre(int index) const noexcept {
    if (!validIndex(index)) {
        return PointI{-1, -1};
    }
    const Region& region = regionTable[index];
    return PointI{(region.xMin + region.xMax) / 2, (region.yMin + region.yMax) / 2};
}

bool RegionFinder::containsPoint(int x, int y, int index) const noexcept {
    if (!validIndex(index)) {
        return false;
    }
    for (const PointI p : regionTable[index].points) {
        if (p.x == x && p.y == y) {
            return true;
        }
    }
    return false;
}

std::int32_t RegionFinder::parentOf(int index) const noexcept {
    return validIndex(index) ? regionTable[index].parent : -1;
}

std::uint16_t RegionFinder::pointCountOf(int index) const noexcept {
    return validIndex(index) ? regionTable[index].pointCount : 0;
}

int RegionFinder::countPointsOnLine(Line2D line, int index) const noexcept {
    if (!validIndex(index) || (line.orientation != 1 && line.orientation != 2)) {
        return 0;
    }
    int count = 0;
    for (const PointI p : regionTable[index].points) {
        // Pixel sense: the line taken at the pixel's centre, truncated toward zero (not rounded).
        const double along = line.orientation == 1 ? p.x : p.y;
        const double across = line.orientation == 1 ? p.y : p.x;
        if (std::trunc(line.intercept + line.slope * (along + 0.5)) == across) {
            ++count;
        }
    }
    return count;
}

}  // namespace plexore
