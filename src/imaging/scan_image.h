#pragma once
// Pictures: the record handed between the recognition driver and the decoder entries, the views
// through which the toolkit reads and writes pixels, and an owner of pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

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

// The pixels of a picture, seen without owning them: the toolkit's routines take views, and whoever
// holds the buffer releases it. `Pixel` is `const std::uint8_t` for readers, `std::uint8_t` for the
// routines that change pixels in place.
template <typename Pixel>
struct BasicPictureView {
    Pixel* data = nullptr;
    std::int32_t width = 0;
    std::int32_t stride = 0;  // bytes from one row to the next
    std::int32_t height = 0;
    std::uint8_t format = 1;  // as in ScanImage

    constexpr BasicPictureView() noexcept = default;
    constexpr BasicPictureView(Pixel* pixels, std::int32_t w, std::int32_t rowBytes, std::int32_t h,
                               std::uint8_t pixelFormat = 1) noexcept
        : data(pixels), width(w), stride(rowBytes), height(h), format(pixelFormat) {}
    // The pixels of a record, whether it owns them or not. Implicit, so that a decoder holding a record
    // hands it to the toolkit as it is.
    // NOLINTNEXTLINE(google-explicit-constructor)
    constexpr BasicPictureView(const ScanImage& picture) noexcept
        : BasicPictureView(picture.data, picture.width, picture.stride, picture.height, picture.format) {}
    // A writable view reads as a read-only one.
    template <typename Other>
    requires std::is_convertible_v<Other*, Pixel*>
    // NOLINTNEXTLINE(google-explicit-constructor)
    constexpr BasicPictureView(const BasicPictureView<Other>& other) noexcept
        : BasicPictureView(other.data, other.width, other.stride, other.height, other.format) {}
};

using PictureView = BasicPictureView<const std::uint8_t>;
using MutablePictureView = BasicPictureView<std::uint8_t>;

// A picture that owns its pixels: moved, never copied, and released by its destructor on every path.
class OwnedPicture {
  public:
    OwnedPicture() noexcept = default;
    OwnedPicture(OwnedPicture&& other) noexcept;
    OwnedPicture& operator=(OwnedPicture&& other) noexcept;

    // A copy of the view's stride x height bytes, row padding included. Empty when the view has no
    // data or a size below 1, or when memory runs out.
    static OwnedPicture copyOf(PictureView source) noexcept;

    bool empty() const noexcept { return !pixels_; }
    PictureView view() const noexcept { return view_; }
    MutablePictureView mutableView() noexcept { return view_; }

    // Hands the buffer over as a record that owns it (ownsData 1), for a holder that releases it with
    // releaseScanImage; this owner is left empty.
    ScanImage release() noexcept;

  private:
    std::unique_ptr<std::uint8_t[]> pixels_;
    MutablePictureView view_;  // over pixels_, or empty
};

}  // namespace plexore
