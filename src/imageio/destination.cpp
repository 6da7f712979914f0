/*
 * Turns a reader's requests for row memory into addresses: the colour destination hands out the
 * caller's pixels directly, the grey one lends a scratch buffer and converts from it afterwards.
 * begin() must succeed first, because the addresses depend on what it stores.
 */
#include "imageio/destination.h"

namespace plexore::imageio::detail {

bool BgrDestination::begin(int width, int height) {
    width_ = width;
    pixels_ = allocate_(width, height);
    return pixels_ != nullptr;
}

std::uint8_t* BgrDestination::rowBuffer(int y) {
    // The cast makes the whole product size_t: row 30000 of a 30000-wide picture starts at byte
    // 2,700,000,000, beyond a 32-bit int.
    return pixels_ + static_cast<std::size_t>(y) * width_ * 3;
}

bool GreyDestination::begin(int width, int height) {
    width_ = width;
    height_ = height;
    grey_ = allocate_(width, height);
    return grey_ != nullptr;
}

std::uint8_t* GreyDestination::rowBuffer(int) {
    colour_.resize(static_cast<std::size_t>(width_) * 3);
    return colour_.data();
}

void GreyDestination::rowDone(int y) {
    convert_(colour_.data(), grey_ + static_cast<std::size_t>(y) * width_, width_);
}

std::uint8_t* GreyDestination::wholePicture() {
    colour_.resize(static_cast<std::size_t>(width_) * height_ * 3);
    return colour_.data();
}

void GreyDestination::wholeDone() {
    const std::size_t stride = static_cast<std::size_t>(width_) * 3;
    for (int y = 0; y < height_; ++y) {
        convert_(colour_.data() + stride * y, grey_ + static_cast<std::size_t>(y) * width_, width_);
    }
    // Swapping with an empty vector releases the memory; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(colour_);
}

}  // namespace plexore::imageio::detail
