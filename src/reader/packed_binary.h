#pragma once
// A binary picture (every pixel 0 or 255) as one bit per pixel, rows padded to whole words: an eighth
// of the picture's memory, so that earlier attempts' pictures can be kept for comparison even on
// pictures of many megapixels.

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace plexore {

struct PackedBinary {
    cv::Size size;
    std::vector<std::uint64_t> bits;

    bool operator==(const PackedBinary&) const = default;
};

// Empty (no bits) when a pixel is neither 0 nor 255: such a picture is never taken for another.
PackedBinary packBinary(const cv::Mat& binary);

}  // namespace plexore
