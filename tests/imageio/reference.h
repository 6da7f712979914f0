#pragma once
// Comparison with OpenCV's own reader: the pixels the application got before the codec readers.

#include <opencv2/core.hpp>
#include <string>

#include "imageio/image_file.h"

namespace plexore::testing {

// OpenCV's colour load with orientation tags ignored (the application's former call).
cv::Mat referenceLoad(const std::string& path);

// The grey conversion of referenceLoad: what a grey load must give.
cv::Mat referenceGrey(const std::string& path);

// The codec readers' picture as a matrix (empty unless Loaded); `status` receives the outcome.
cv::Mat codecLoad(const std::string& path, imageio::LoadStatus& status);

// Empty when both pictures are empty or equal to the byte; otherwise what differs.
std::string pictureDifference(const cv::Mat& expected, const cv::Mat& actual);

}  // namespace plexore::testing
