// The picture file readers on arbitrary bytes: any status is fine, but no crash, no sanitizer
// report, a Loaded picture has the size that was allocated for it, and a grey load gives the colour
// load's pixels converted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "imageio/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small limits keep each input fast; the decoders' paths are the same at any size.
    plexore::imageio::LoadLimits limits;
    limits.maxSide = 1 << 12;
    limits.maxPixels = 1 << 20;
    std::vector<std::uint8_t> pixels;
    int calls = 0;
    const plexore::imageio::LoadStatus status = plexore::imageio::decodeBgr(
        std::span<const std::uint8_t>(data, size),
        [&](int width, int height) {
            ++calls;
            if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(width) * height > limits.maxPixels) {
                std::abort();  // the limits are checked before the allocator is asked
            }
            pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
            return pixels.data();
        },
        limits);
    if (calls > 1 || (status == plexore::imageio::LoadStatus::Loaded && calls != 1)) {
        std::abort();
    }
    // The grey load ends the same way, and its rows are the colour rows converted.
    const auto toGrey = [](const std::uint8_t* bgr, std::uint8_t* grey, int width) {
        for (int x = 0; x < width; ++x, bgr += 3) {
            grey[x] = static_cast<std::uint8_t>((bgr[0] + bgr[1] + bgr[2]) / 3);
        }
    };
    std::vector<std::uint8_t> grey;
    const plexore::imageio::LoadStatus greyStatus = plexore::imageio::decodeGrey(
        std::span<const std::uint8_t>(data, size),
        [&](int width, int height) {
            grey.assign(static_cast<std::size_t>(width) * height, 0);
            return grey.data();
        },
        toGrey, limits);
    if (greyStatus != status) {
        std::abort();
    }
    if (status == plexore::imageio::LoadStatus::Loaded) {
        std::vector<std::uint8_t> expected(grey.size());
        toGrey(pixels.data(), expected.data(), static_cast<int>(expected.size()));
        if (expected != grey) {
            std::abort();
        }
    }
    return 0;
}
