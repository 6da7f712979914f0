/*
 * Turns an arbitrary byte string into a two-valued picture with a search rectangle and a reach
 * flag. pictureFromBytes takes the header fields in a fixed order, allocates the pixels, then
 * passes the same byte reader to one of two fill functions, which use what the header left. Modulo
 * folding keeps the sides at 1 or more and the rectangle inside them, so odd header values need no
 * rejection.
 */
#include "picture_from_bytes.h"

#include <algorithm>
#include <cstring>

#include "fuzz_bytes.h"

namespace plexore::fuzz {

namespace {

constexpr std::uint8_t kDark = 0;
constexpr std::uint8_t kLight = 255;

void fillPacked(FuzzBytes& bytes, ScanImage& picture) {
    const std::uint8_t* bits = bytes.rest();
    const std::size_t available = bytes.remaining() * 8;
    std::size_t index = 0;
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = picture.data + static_cast<std::size_t>(y) * picture.stride;
        for (int x = 0; x < picture.width; ++x, ++index) {
            // Bits run on across rows without padding, lowest first: index 10 is bit 2 of byte 1.
            // Testing the bound first keeps the read inside the input.
            const bool dark = index < available && ((bits[index / 8] >> (index % 8)) & 1) != 0;
            row[x] = dark ? kDark : kLight;
        }
    }
}

void fillThresholded(FuzzBytes& bytes, ScanImage& picture) {
    const std::uint8_t* values = bytes.rest();
    const std::size_t available = bytes.remaining();
    std::size_t index = 0;
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = picture.data + static_cast<std::size_t>(y) * picture.stride;
        for (int x = 0; x < picture.width; ++x, ++index) {
            row[x] = index < available && values[index] < 128 ? kDark : kLight;
        }
    }
}

// Two 16-bit values folded into one ordered, inclusive range inside 0..side-1.
void foldRange(std::uint16_t a, std::uint16_t b, int side, std::int32_t& low, std::int32_t& high) {
    // With side 100, 250 and 30 become 50 and 30, stored as low 30, high 50.
    const int first = a % side;
    const int second = b % side;
    low = std::min(first, second);
    high = std::max(first, second);
}

}  // namespace

FuzzPicture pictureFromBytes(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    const std::uint8_t flags = bytes.takeByte();
    FuzzPicture result;
    ScanImage& picture = result.picture;
    picture.width = 1 + bytes.takeU16() % kMaxPictureSide;
    picture.height = 1 + bytes.takeU16() % kMaxPictureSide;
    // Rounds up to a multiple of 4: width 5 gives 8, width 8 stays 8.
    picture.stride = (picture.width + 3) / 4 * 4;
    picture.format = 1;
    result.rect = SearchRect{0, 0, picture.width - 1, picture.height - 1};
    result.extendedReach = (flags & 4) != 0;
    if ((flags & 2) != 0) {
        // Separate statements fix the order of the reads; call arguments could be evaluated in any
        // order.
        const std::uint16_t x0 = bytes.takeU16();
        const std::uint16_t y0 = bytes.takeU16();
        const std::uint16_t x1 = bytes.takeU16();
        const std::uint16_t y1 = bytes.takeU16();
        foldRange(x0, x1, picture.width, result.rect.x0, result.rect.x1);
        foldRange(y0, y1, picture.height, result.rect.y0, result.rect.y1);
    }
    const std::size_t bufferSize = static_cast<std::size_t>(picture.stride) * picture.height;
    picture.data = allocatePixels(bufferSize);
    // Sides and rectangle are already set here, so callers must test data itself before touching
    // pixels.
    if (picture.data == nullptr) {
        return result;
    }
    picture.ownsData = 1;
    std::memset(picture.data, kLight, bufferSize);  // stride padding stays light, as the driver leaves it
    if ((flags & 1) != 0) {
        fillPacked(bytes, picture);
    } else {
        fillThresholded(bytes, picture);
    }
    return result;
}

}  // namespace plexore::fuzz
