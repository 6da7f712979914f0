#include "imaging/image_prep.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plexore {

namespace {

constexpr std::uint8_t kDark = 0;
constexpr std::uint8_t kLight = 255;
constexpr std::uint8_t kEdge = 128;

// The first bytes of the 4-neighbours of one pixel that lie inside the picture.
struct Neighbourhood {
    std::uint8_t* pixel;  // first byte of the dark pixel
    std::ptrdiff_t rowStep;
    int pixelStep;
    bool hasAbove;
    bool hasBelow;
    bool hasLeft;
    bool hasRight;

    // Outer boundary: light neighbours become edge pixels; the dark pixel keeps 0.
    void markLightNeighbours() const {
        markIfLight(hasAbove, -rowStep);
        markIfLight(hasBelow, rowStep);
        markIfLight(hasLeft, -pixelStep);
        markIfLight(hasRight, pixelStep);
    }

    bool touchesLight() const {
        return isLight(hasAbove, -rowStep) || isLight(hasBelow, rowStep) || isLight(hasLeft, -pixelStep) ||
               isLight(hasRight, pixelStep);
    }

    bool isLight(bool present, std::ptrdiff_t offset) const { return present && pixel[offset] == kLight; }
    void markIfLight(bool present, std::ptrdiff_t offset) const {
        if (isLight(present, offset)) {
            pixel[offset] = kEdge;
        }
    }
};

// The first x from `x` on (before `end`) whose pixel's first byte is dark, else `end`. Most of a
// picture is light, so one-byte rows are searched with memchr rather than pixel by pixel.
int nextDark(const std::uint8_t* row, int x, int end, int bytesPerPixel) {
    if (x >= end) {
        return end;
    }
    if (bytesPerPixel == 1) {
        if (row[x] == kDark) {
            return x;  // inside a dark run: no search needed
        }
        const void* found = std::memchr(row + x, kDark, static_cast<std::size_t>(end - x));
        return found == nullptr ? end : static_cast<int>(static_cast<const std::uint8_t*>(found) - row);
    }
    while (x < end && row[static_cast<std::ptrdiff_t>(x) * bytesPerPixel] != kDark) {
        ++x;
    }
    return x;
}

// The outer variant on a one-byte picture: a light pixel becomes an edge pixel when one of its four
// neighbours is a dark pixel of the rectangle. Marking never makes or unmakes a dark pixel, so each
// row can be worked out from the picture as it stands. The inner columns of a row are worked out
// piece by piece into a scratch buffer and copied back, a loop without jumps that the compiler turns
// into vector code; the few pixels at the rectangle's borders go one by one.
class DarkNeighbourMarker {
  public:
    DarkNeighbourMarker(MutablePictureView picture, int firstX, int firstY, int endX, int endY) noexcept
        : picture_(picture), firstX_(firstX), firstY_(firstY), endX_(endX), endY_(endY) {}

    void run() noexcept {
        if (firstX_ >= endX_ || firstY_ >= endY_) {
            return;
        }
        const int lastY = std::min(endY_, picture_.height - 1);
        int y = std::max(firstY_ - 1, 0);
        // The dark sources of the rows above, at and below y span from the first to the last of them:
        // only the pixels from one before the first to one after the last can be marked, and a row
        // whose three rows hold none marks nothing.
        DarkSpan above = darkSpan(y - 1);
        DarkSpan here = darkSpan(y);
        for (; y <= lastY; ++y) {
            const DarkSpan below = darkSpan(y + 1);
            const int first = std::min({above.first, here.first, below.first});
            const int last = std::max({above.last, here.last, below.last});
            if (first <= last) {
                markRow(y, std::max(first - 1, 0), std::min(last + 1, picture_.width - 1));
            }
            above = here;
            here = below;
        }
    }

  private:
    static constexpr int kPiece = 256;
    // Stands in for a neighbouring row outside the rectangle, which holds no dark sources.
    static constexpr std::array<std::uint8_t, kPiece> kLightRow = [] {
        std::array<std::uint8_t, kPiece> row{};
        row.fill(kLight);
        return row;
    }();

    std::uint8_t* rowAt(int y) const {
        return picture_.data + static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(picture_.stride);
    }
    bool isSourceRow(int y) const { return y >= firstY_ && y < endY_; }
    bool isDarkSource(int x, int y) const {
        return x >= firstX_ && x < endX_ && isSourceRow(y) && rowAt(y)[x] == kDark;
    }

    // The first and last dark pixel of row y in the rectangle; first > last when there is none or the
    // row lies outside the rectangle.
    struct DarkSpan {
        int first;
        int last;
    };
    DarkSpan darkSpan(int y) const {
        const DarkSpan none{endX_, firstX_ - 1};
        if (!isSourceRow(y)) {
            return none;
        }
        const std::uint8_t* row = rowAt(y);
        const void* found = std::memchr(row + firstX_, kDark, static_cast<std::size_t>(endX_ - firstX_));
        if (found == nullptr) {
            return none;
        }
        const int first = static_cast<int>(static_cast<const std::uint8_t*>(found) - row);
        // Backwards eight pixels at a time while none of them is dark (a zero byte in the word).
        int x = endX_;
        while (x - 8 > first) {
            std::uint64_t word;
            std::memcpy(&word, row + x - 8, sizeof word);
            if (((word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL) != 0) {
                break;
            }
            x -= 8;
        }
        do {
            --x;
        } while (row[x] != kDark);  // stops at `first` at the latest
        return DarkSpan{first, x};
    }

    // Columns fromX..toX of row y.
    void markRow(int y, int fromX, int toX) const {
        // Both row neighbours of the inner columns lie in the rectangle.
        const int innerX0 = std::max(firstX_ + 1, fromX);
        const int innerX1 = std::min(endX_ - 2, toX);
        if (!isSourceRow(y) || innerX0 > innerX1) {
            markColumns(y, fromX, toX);
            return;
        }
        markColumns(y, fromX, innerX0 - 1);
        markColumns(y, innerX1 + 1, toX);
        markInner(y, innerX0, innerX1);
    }

    void markColumns(int y, int fromX, int toX) const {
        std::uint8_t* row = rowAt(y);
        for (int x = fromX; x <= toX; ++x) {
            if (row[x] == kLight && (isDarkSource(x - 1, y) || isDarkSource(x + 1, y) ||
                                     isDarkSource(x, y - 1) || isDarkSource(x, y + 1))) {
                row[x] = kEdge;
            }
        }
    }

    // Columns fromX..toX of a row of the rectangle, each with both row neighbours in the rectangle.
    void markInner(int y, int fromX, int toX) const {
        std::uint8_t* row = rowAt(y);
        const bool hasAbove = isSourceRow(y - 1);
        const bool hasBelow = isSourceRow(y + 1);
        for (int start = fromX; start <= toX; start += kPiece) {
            const int count = std::min(kPiece, toX - start + 1);
            const std::uint8_t* centre = row + start;
            const std::uint8_t* above = hasAbove ? rowAt(y - 1) + start : kLightRow.data();
            const std::uint8_t* below = hasBelow ? rowAt(y + 1) + start : kLightRow.data();
            std::uint8_t marked[kPiece];
            for (int k = 0; k < count; ++k) {
                const bool nearDark = (centre[k - 1] == kDark) | (centre[k + 1] == kDark) |
                                      (above[k] == kDark) | (below[k] == kDark);
                marked[k] = centre[k] == kLight && nearDark ? kEdge : centre[k];
            }
            std::memcpy(row + start, marked, static_cast<std::size_t>(count));
        }
    }

    MutablePictureView picture_;
    int firstX_;
    int firstY_;
    int endX_;
    int endY_;
};

}  // namespace

const char* toString(CloneStatus status) noexcept {
    switch (status) {
        case CloneStatus::Copied:
            return "copied";
        case CloneStatus::NotOwned:
            return "source does not own its buffer";
        case CloneStatus::BadSize:
            return "size below 1";
        case CloneStatus::NoBuffer:
            return "no buffer";
    }
    return "unknown";
}

CloneStatus cloneScanImage(ScanImage source, ScanImage& result) noexcept {
    if (source.ownsData == 0) {
        return CloneStatus::NotOwned;
    }
    if (source.width < 1 || source.stride < 1 || source.height < 1) {
        return CloneStatus::BadSize;
    }
    if (source.data == nullptr) {
        return CloneStatus::NoBuffer;
    }
    OwnedPicture copy = OwnedPicture::copyOf(source);
    if (copy.empty()) {
        return CloneStatus::NoBuffer;  // out of memory: nothing to hand out
    }
    result = copy.release();
    return CloneStatus::Copied;
}

void flipRows(MutablePictureView picture) noexcept {
    if (picture.data == nullptr || picture.stride < 1 || picture.height < 2) {
        return;
    }
    // Swapping mirrored row pairs gives the same picture as a copy through a temporary buffer,
    // without an allocation that could fail.
    const auto stride = static_cast<std::size_t>(picture.stride);
    std::uint8_t* top = picture.data;
    std::uint8_t* bottom = picture.data + static_cast<std::size_t>(picture.height - 1) * stride;
    while (top < bottom) {
        std::swap_ranges(top, top + stride, bottom);
        top += stride;
        bottom -= stride;
    }
}

void markEdgePixels(MutablePictureView picture, int x0, int y0, int x1, int y1, int options) noexcept {
    int bytesPerPixel = 0;
    if (picture.format == 1) {
        bytesPerPixel = 1;
    } else if (picture.format == 0) {
        bytesPerPixel = 3;
    } else {
        return;
    }
    if (picture.data == nullptr || picture.width < 1 || picture.height < 1 ||
        static_cast<long long>(picture.stride) < static_cast<long long>(picture.width) * bytesPerPixel) {
        return;  // the record cannot describe its buffer; touch nothing
    }
    // The rectangle is clipped to the picture so that a caller's stray bounds never leave the buffer.
    const int firstX = std::max(x0, 0);
    const int firstY = std::max(y0, 0);
    const int endX = std::min(x1, picture.width);
    const int endY = std::min(y1, picture.height);
    const auto stride = static_cast<std::ptrdiff_t>(picture.stride);
    const bool outer = (options & 1) != 0;
    if (outer && bytesPerPixel == 1) {
        DarkNeighbourMarker(picture, firstX, firstY, endX, endY).run();
        return;
    }
    // Only light pixels change in the outer variant and only dark ones in the inner variant, so the
    // visiting order cannot change the result.
    for (int y = firstY; y < endY; ++y) {
        std::uint8_t* row = picture.data + y * stride;
        for (int x = nextDark(row, firstX, endX, bytesPerPixel); x < endX;
             x = nextDark(row, x + 1, endX, bytesPerPixel)) {
            std::uint8_t* pixel = row + static_cast<std::ptrdiff_t>(x) * bytesPerPixel;
            const bool hasAbove = y > 0;
            const bool hasBelow = y < picture.height - 1;
            const bool hasLeft = x > 0;
            const bool hasRight = x < picture.width - 1;
            const Neighbourhood around{pixel, stride, bytesPerPixel, hasAbove, hasBelow, hasLeft, hasRight};
            if (outer) {
                around.markLightNeighbours();
            } else if (around.touchesLight()) {
                *pixel = kEdge;
            }
        }
    }
}

}  // namespace plexore
