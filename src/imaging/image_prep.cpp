#include "imaging/image_prep.h"

#include <algorithm>
#include <cstddef>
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

std::uint8_t edgeIfLight(std::uint8_t value) {
    return value == kLight ? kEdge : value;
}

// The outer variant on a one-byte picture, a dark run at a time: the light pixels left and right of
// the run and those above and below it become edge pixels, as they would pixel by pixel.
void markAroundDarkRuns(ScanImage picture, int firstX, int firstY, int endX, int endY) {
    const auto stride = static_cast<std::ptrdiff_t>(picture.stride);
    for (int y = firstY; y < endY; ++y) {
        std::uint8_t* row = picture.data + y * stride;
        std::uint8_t* above = y > 0 ? row - stride : nullptr;
        std::uint8_t* below = y < picture.height - 1 ? row + stride : nullptr;
        for (int x = nextDark(row, firstX, endX, 1); x < endX;) {
            int end = x + 1;
            while (end < endX && row[end] == kDark) {
                ++end;
            }
            if (x > 0) {
                row[x - 1] = edgeIfLight(row[x - 1]);
            }
            if (end < picture.width) {
                row[end] = edgeIfLight(row[end]);
            }
            for (int k = x; above != nullptr && k < end; ++k) {
                above[k] = edgeIfLight(above[k]);
            }
            for (int k = x; below != nullptr && k < end; ++k) {
                below[k] = edgeIfLight(below[k]);
            }
            x = nextDark(row, end, endX, 1);
        }
    }
}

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

int cloneScanImage(ScanImage source, ScanImage& result) noexcept {
    if (source.ownsData == 0) {
        return static_cast<int>(CloneStatus::NotOwned);
    }
    if (source.width < 1 || source.stride < 1 || source.height < 1) {
        return static_cast<int>(CloneStatus::BadSize);
    }
    if (source.data == nullptr) {
        return static_cast<int>(CloneStatus::NoBuffer);
    }
    const std::size_t size =
        static_cast<std::size_t>(source.stride) * static_cast<std::size_t>(source.height);
    std::uint8_t* copy = allocatePixels(size);
    if (copy == nullptr) {
        return static_cast<int>(CloneStatus::NoBuffer);  // out of memory: nothing to hand out
    }
    std::memcpy(copy, source.data, size);
    result.data = copy;
    result.width = source.width;
    result.stride = source.stride;
    result.height = source.height;
    result.ownsData = 1;
    result.format = source.format;
    return static_cast<int>(CloneStatus::Copied);
}

int flipRows(ScanImage picture) noexcept {
    if (picture.data == nullptr || picture.stride < 1 || picture.height < 2) {
        return 0;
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
    return 0;
}

void markEdgePixels(ScanImage picture, int x0, int y0, int x1, int y1, int options) noexcept {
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
        markAroundDarkRuns(picture, firstX, firstY, endX, endY);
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
