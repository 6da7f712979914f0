#include "imaging/image_prep.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace plexore {

namespace {

constexpr std::uint8_t kDark = 0;
constexpr std::uint8_t kLight = 255;
constexpr std::uint8_t kEdge = 128;

// Byte access to the first byte of pixel (x, y) for one layout.
struct PixelLayout {
    std::uint8_t* data;
    std::size_t stride;
    int bytesPerPixel;

    std::uint8_t& at(int x, int y) const {
        return data[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * bytesPerPixel];
    }
};

// Visit of one dark pixel. Outer: its light neighbours become edge pixels. Inner: it becomes an
// edge pixel itself when any neighbour is light. Only light or only dark pixels change in each
// variant, so the visiting order cannot change the result.
void markAround(const PixelLayout& layout, int x, int y, int width, int height, bool outer) {
    std::uint8_t* neighbours[4];
    int count = 0;
    if (y > 0) {
        neighbours[count++] = &layout.at(x, y - 1);
    }
    if (y < height - 1) {
        neighbours[count++] = &layout.at(x, y + 1);
    }
    if (x > 0) {
        neighbours[count++] = &layout.at(x - 1, y);
    }
    if (x < width - 1) {
        neighbours[count++] = &layout.at(x + 1, y);
    }
    bool touchesLight = false;
    for (int i = 0; i < count; ++i) {
        if (*neighbours[i] == kLight) {
            touchesLight = true;
            if (outer) {
                *neighbours[i] = kEdge;
            }
        }
    }
    if (!outer && touchesLight) {
        layout.at(x, y) = kEdge;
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
    const PixelLayout layout{picture.data, static_cast<std::size_t>(picture.stride), bytesPerPixel};
    const bool outer = (options & 1) != 0;
    for (int y = firstY; y < endY; ++y) {
        for (int x = firstX; x < endX; ++x) {
            if (layout.at(x, y) == kDark) {
                markAround(layout, x, y, picture.width, picture.height, outer);
            }
        }
    }
}

}  // namespace plexore
