#pragma once
// OpenCV's own image reader, opened only when a file is in a format the codec readers leave aside:
// the program does not link it, so its long chain of libraries is loaded only for such files.

#include <opencv2/core.hpp>

namespace plexore {

// A colour load (orientation tags ignored) through OpenCV's reader; empty when the reader cannot be
// opened or cannot read the file.
cv::Mat readWithImgcodecs(const char* path);

}  // namespace plexore
