#include "imaging/scan_image.h"

#include <new>

namespace plexore {

std::uint8_t* allocatePixels(std::size_t size) noexcept {
    return new (std::nothrow) std::uint8_t[size == 0 ? 1 : size];
}

void releaseScanImage(ScanImage& picture) noexcept {
    if (picture.ownsData == 1) {
        delete[] picture.data;
    }
    picture.data = nullptr;
    picture.ownsData = 0;
}

}  // namespace plexore
