#pragma once
// One reader per format; each takes the whole file and writes blue-green-red rows into the
// destination once the size has passed the limits.

#include <cstdint>
#include <span>

#include "imageio/image_file.h"

namespace plexore::imageio::detail {
class Destination;
}

namespace plexore::imageio::detail {

using Bytes = std::span<const std::uint8_t>;

// Loaded when the size is within the limits (and both sides positive); TooLarge otherwise.
LoadStatus checkSize(std::int64_t width, std::int64_t height, const LoadLimits& limits);

LoadStatus readPng(Bytes file, Destination& destination, const LoadLimits& limits);
LoadStatus readJpeg(Bytes file, Destination& destination, const LoadLimits& limits);
LoadStatus readTiff(Bytes file, Destination& destination, const LoadLimits& limits);
LoadStatus readWebP(Bytes file, Destination& destination, const LoadLimits& limits);
LoadStatus readBmp(Bytes file, Destination& destination, const LoadLimits& limits);
LoadStatus readPnm(Bytes file, Destination& destination, const LoadLimits& limits);

}  // namespace plexore::imageio::detail
