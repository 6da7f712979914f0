// The public library entry on small pictures of every pixel layout, and on views it must refuse.
//
// Input: byte 0 flags: bits 0-1 the symbology (folded into the three), bits 2-3 the pixel format
// (0 BGR, 1 grey, 2 RGB, 3 none of them), bit 4 classic attempts only, bit 5 null data, bit 6 the
// width negated, bit 7 the row stride one byte short; byte 1 width - 1, byte 2 height - 1 (each up
// to kMaxSide); then the pixels row by row, missing ones white. The pixel buffer is exactly rows
// times stride bytes, so a read beyond the view shows.
//
// Checked: an unreadable view gives its error and no attempt; a readable one runs the classic
// attempts (and the extended ones only when asked), and a valid result has a successful chosen attempt.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_bytes.h"
#include "plexore/plexore.h"

namespace {
constexpr int kMaxSide = 160;
constexpr std::size_t kClassicAttempts = 3;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plexore::fuzz::FuzzBytes bytes(data, size);
    const std::uint8_t flags = bytes.takeByte();
    const auto symbology = static_cast<plexore::Symbology>((flags & 3) % 3);
    const int formatBits = (flags >> 2) & 3;
    const plexore::PixelFormat format = formatBits == 0   ? plexore::PixelFormat::BGR
                                        : formatBits == 1 ? plexore::PixelFormat::Grey
                                        : formatBits == 2 ? plexore::PixelFormat::RGB
                                                          : static_cast<plexore::PixelFormat>(9);
    const bool classicOnly = (flags & 0x10) != 0;
    const bool nullData = (flags & 0x20) != 0;
    const bool negativeWidth = (flags & 0x40) != 0;
    const bool shortStride = (flags & 0x80) != 0;
    const int width = 1 + bytes.takeByte() % kMaxSide;
    const int height = 1 + bytes.takeByte() % kMaxSide;
    const int channels = formatBits == 1 ? 1 : 3;
    const int stride = width * channels - (shortStride ? 1 : 0);

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(stride, 1)) * height, 255);
    const std::size_t copied = std::min(pixels.size(), bytes.remaining());
    std::memcpy(pixels.data(), bytes.rest(), copied);

    const plexore::ImageView view(nullData ? nullptr : pixels.data(), negativeWidth ? -width : width, height,
                                  stride, format);
    const plexore::ImageError expected = nullData          ? plexore::ImageError::NullData
                                         : negativeWidth   ? plexore::ImageError::BadSize
                                         : formatBits == 3 ? plexore::ImageError::UnknownFormat
                                         : shortStride     ? plexore::ImageError::StrideTooSmall
                                                           : plexore::ImageError::None;
    const plexore::Result result = plexore::readBarcode(view, symbology, plexore::ReadOptions{!classicOnly});
    if (result.error() != expected || result.symbology() != symbology) {
        std::abort();
    }
    if (expected != plexore::ImageError::None) {
        if (result.valid() || !result.attempts().empty()) {
            std::abort();
        }
        return 0;
    }
    const std::size_t attempts = result.attempts().size();
    if (attempts < kClassicAttempts || (classicOnly && attempts != kClassicAttempts)) {
        std::abort();
    }
    if (result.valid() != (result.chosenAttempt() >= 0)) {
        std::abort();
    }
    if (result.valid() && !result.attempts()[static_cast<std::size_t>(result.chosenAttempt())].success) {
        std::abort();
    }
    if (!result.valid() && !result.bytes().empty()) {
        std::abort();
    }
    (void)result.text();
    return 0;
}
