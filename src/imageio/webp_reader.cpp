/*
 * Decodes a WebP file held in memory into the destination's blue-green-red picture. The header
 * gives the size and tells whether there is alpha; opaque pictures are decoded straight into the
 * destination's pixels, others through a temporary four-channel buffer. wholeDone is called only
 * after a decode has succeeded, so a failed one leaves the picture unreported.
 */
#include <webp/decode.h>

#include <vector>

#include "imageio/destination.h"
#include "imageio/format_readers.h"

namespace plexore::imageio::detail {

namespace {

// The former loader's bounds: the features are read from the first 32 bytes, and files above
// 64 MiB were refused.
constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kMaxFileBytes = 64u << 20;

}  // namespace

LoadStatus readWebP(Bytes file, Destination& destination, const LoadLimits& limits) {
    if (file.size() < kHeaderBytes || file.size() > kMaxFileBytes) {
        return LoadStatus::Damaged;
    }
    WebPBitstreamFeatures features;
    // The length passed is kHeaderBytes, not the file's size, so the size test above must come
    // first to keep this read inside the file.
    if (WebPGetFeatures(file.data(), kHeaderBytes, &features) != VP8_STATUS_OK) {
        return LoadStatus::Damaged;
    }
    const LoadStatus size = checkSize(features.width, features.height, limits);
    if (size != LoadStatus::Loaded) {
        return size;
    }
    const int width = features.width;
    const int height = features.height;
    if (!destination.begin(width, height)) {
        return LoadStatus::Damaged;
    }
    std::uint8_t* pixels = destination.wholePicture();
    // Rows are packed without padding: 5 pixels take 15 bytes.
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    const std::size_t bytes = stride * height;
    if (!features.has_alpha) {
        const std::uint8_t* out =
            WebPDecodeBGRInto(file.data(), file.size(), pixels, bytes, static_cast<int>(stride));
        // The decoder returns the buffer it was given, or null on failure.
        if (out != pixels) {
            return LoadStatus::Damaged;
        }
        destination.wholeDone();
        return LoadStatus::Loaded;
    }
    // With alpha the colour comes from a four-channel decode whose alpha is then dropped, as before.
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(width) * 4 * height);
    const std::uint8_t* out =
        WebPDecodeBGRAInto(file.data(), file.size(), bgra.data(), bgra.size(), width * 4);
    if (out != bgra.data()) {
        return LoadStatus::Damaged;
    }
    const std::uint8_t* source = bgra.data();
    // Pixel 2 goes from bytes 8 to 10 of bgra to bytes 6 to 8 of the picture.
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i, source += 4) {
        pixels[3 * i] = source[0];
        pixels[3 * i + 1] = source[1];
        pixels[3 * i + 2] = source[2];
    }
    destination.wholeDone();
    return LoadStatus::Loaded;
}

}  // namespace plexore::imageio::detail
