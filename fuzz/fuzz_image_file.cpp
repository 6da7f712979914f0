// The picture file readers on arbitrary bytes: any status is fine, but no crash, no sanitizer
// report, and a Loaded picture has the size that was allocated for it.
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
    return 0;
}
