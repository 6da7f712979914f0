#include "reader/opencv_adapter.h"

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>

namespace plexore {

namespace {

constexpr double kBinaryMaximum = 255.0;
constexpr int kTextThickness = 2;

}  // namespace

void silenceImageLibrary() {
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
}

void convertToGrey(const cv::Mat& colour, cv::Mat& grey) {
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
}

void thresholdBinary(const cv::Mat& grey, cv::Mat& binary, double threshold) {
    cv::threshold(grey, binary, threshold, kBinaryMaximum, cv::THRESH_BINARY);
}

void resizeArea(const cv::Mat& source, cv::Mat& target, cv::Size size) {
    cv::resize(source, target, size, 0.0, 0.0, cv::INTER_AREA);
}

void flipBothAxes(cv::Mat& picture) {
    cv::flip(picture, picture, -1);
}

void drawSimplexText(cv::Mat& picture, const char* text, cv::Point origin, double scale, cv::Scalar colour) {
    if (text == nullptr) {
        return;
    }
    cv::putText(picture, text, origin, cv::FONT_HERSHEY_SIMPLEX, scale, colour, kTextThickness, cv::LINE_8);
}

}  // namespace plexore
