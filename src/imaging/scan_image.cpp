/*
 * Pixel buffers are created, copied and handed over here, with one holder responsible for freeing
 * each. OwnedPicture keeps a unique_ptr and a view over the same buffer, and its moves, copyOf and
 * release change the two together. Both it and ScanImage rely on new[] and delete[], so release
 * can pass a buffer on to releaseScanImage.
 */
#include "imaging/scan_image.h"

#include <algorithm>
#include <new>
#include <utility>

namespace plexore {

std::uint8_t* allocatePixels(std::size_t size) noexcept {
    // A size of 0 still gets one byte, so null means only that memory ran out.
    return new (std::nothrow) std::uint8_t[size == 0 ? 1 : size];
}

void releaseScanImage(ScanImage& picture) noexcept {
    if (picture.ownsData == 1) {
        delete[] picture.data;
    }
    picture.data = nullptr;
    picture.ownsData = 0;
}

// The view is reset explicitly: a plain copy would leave `other` pointing at pixels it no longer
// owns.
OwnedPicture::OwnedPicture(OwnedPicture&& other) noexcept
    : pixels_(std::move(other.pixels_)), view_(std::exchange(other.view_, MutablePictureView{})) {}

OwnedPicture& OwnedPicture::operator=(OwnedPicture&& other) noexcept {
    pixels_ = std::move(other.pixels_);
    view_ = std::exchange(other.view_, MutablePictureView{});
    return *this;
}

OwnedPicture OwnedPicture::copyOf(PictureView source) noexcept {
    OwnedPicture copy;
    if (source.data == nullptr || source.width < 1 || source.stride < 1 || source.height < 1) {
        return copy;
    }
    // Widened before multiplying, because the product can exceed 32 bits.
    const std::size_t size =
        static_cast<std::size_t>(source.stride) * static_cast<std::size_t>(source.height);
    try {
        copy.pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    } catch (const std::bad_alloc&) {
        return copy;
    }
    std::copy(source.data, source.data + size, copy.pixels_.get());
    copy.view_ =
        MutablePictureView(copy.pixels_.get(), source.width, source.stride, source.height, source.format);
    return copy;
}

ScanImage OwnedPicture::release() noexcept {
    ScanImage record;
    record.width = view_.width;
    record.stride = view_.stride;
    record.height = view_.height;
    record.format = view_.format;
    record.data = pixels_.release();
    record.ownsData = record.data != nullptr ? 1 : 0;
    view_ = MutablePictureView{};
    return record;
}

}  // namespace plexore
