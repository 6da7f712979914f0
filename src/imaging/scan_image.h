#pragma once
// The picture handed between the recognition driver, the toolkit and the decoders.

#include <cstddef>
#include <cstdint>

namespace plexore {

// A picture of `height` rows of `stride` bytes. Passed by value; the holder whose `ownsData` is 1
// releases `data` with releaseScanImage. Row 0 of a picture given to a decoder is the bottom row of
// the original image (the driver reverses the row order).
struct ScanImage {
    std::uint8_t* data = nullptr;
    std::int32_t width = 0;
    std::int32_t stride = 0;  // one byte per pixel: width rounded up to a multiple of 4
    std::int32_t height = 0;
    std::uint8_t ownsData = 0;  // 1: `data` is this record's own buffer
    std::uint8_t format = 1;    // 0: three bytes per pixel, 1: one byte per pixel
};

// Search rectangle in picture coordinates, both ends inclusive.
struct SearchRect {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
};

// Allocates an uninitialised pixel buffer of `size` bytes for a ScanImage; null when out of memory.
std::uint8_t* allocatePixels(std::size_t size) noexcept;

// Releases the buffer of a picture that owns it and leaves the record empty (ownsData 0, data null).
void releaseScanImage(ScanImage& picture) noexcept;

// Releases an owned picture when it goes out of scope, on every path, exceptions included.
class ScanImageGuard {
  public:
    explicit ScanImageGuard(ScanImage& picture) noexcept : picture_(picture) {}
    ~ScanImageGuard() { releaseScanImage(picture_); }
    ScanImageGuard(const ScanImageGuard&) = delete;
    ScanImageGuard& operator=(const ScanImageGuard&) = delete;

  private:
    ScanImage& picture_;
};

}  // namespace plexore
