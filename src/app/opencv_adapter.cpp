/*
 * Wraps the OpenCV calls for loading, grey conversion, thresholding, scaling, turning and text
 * drawing; only the loader catches cv::Exception, so it can escape from the others.
 */
#include "app/opencv_adapter.h"

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>

#include "app/imgcodecs_at_run_time.h"
#include "imageio/image_file.h"

namespace plexore {

namespace {

constexpr double kBinaryMaximum = 255.0;
constexpr int kTextThickness = 2;

}  // namespace

void silenceImageLibrary() {
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
}

cv::Mat loadColourImage(const char* path) {
    if (path == nullptr) {
        return {};
    }
    cv::Mat image;
    try {
        // create() takes rows first, hence height before width; the new Mat is continuous, so each
        // row takes width * 3 bytes without padding.
        const imageio::LoadStatus status = imageio::loadBgrFile(path, [&image](int width, int height) {
            image.create(height, width, CV_8UC3);
            return image.data;
        });
        if (status == imageio::LoadStatus::Loaded) {
            return image;
        }
        // Any other status falls through to the empty Mat.
        if (status == imageio::LoadStatus::NotSupported) {
            return readWithImgcodecs(path);
        }
    } catch (const cv::Exception&) {
        // No memory for the picture: an unreadable file.
    }
    return {};
}

void convertToGrey(const cv::Mat& colour, cv::Mat& grey) {
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
}

void thresholdBinary(const cv::Mat& grey, cv::Mat& binary, double threshold) {
    // The comparison is strict: at threshold 128, grey 128 becomes 0 and 129 becomes 255.
    cv::threshold(grey, binary, threshold, kBinaryMaximum, cv::THRESH_BINARY);
}

void resizeArea(const cv::Mat& source, cv::Mat& target, cv::Size size) {
    // With both scale factors zero, size alone decides, so it must not be empty.
    cv::resize(source, target, size, 0.0, 0.0, cv::INTER_AREA);
}

void flipBothAxes(cv::Mat& picture) {
    cv::flip(picture, picture, -1);
}

void drawSimplexText(cv::Mat& picture, const char* text, cv::Point origin, double scale, cv::Scalar colour) {
    if (text == nullptr) {
        return;
    }
    // OpenCV takes origin as the text's bottom-left corner.
    cv::putText(picture, text, origin, cv::FONT_HERSHEY_SIMPLEX, scale, colour, kTextThickness, cv::LINE_8);
}

}  // namespace plexore
