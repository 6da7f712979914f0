#include "reader/opencv_adapter.h"

#include <algorithm>
#include <functional>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>

namespace plexore {

PictureView greyPixels(const cv::Mat& grey) {
    if (grey.empty() || grey.type() != CV_8UC1 || grey.dims != 2) {
        return {};
    }
    return PictureView(grey.data, grey.cols, static_cast<std::int32_t>(grey.step[0]), grey.rows);
}

namespace {

constexpr double kBinaryMaximum = 255.0;
constexpr int kTextThickness = 2;

// OpenCV cuts a call into stripes of about 65536 pixels for its worker threads and runs a call of a
// single stripe on the calling thread. A reading works in bands of at most that many pixels so that
// it stays on its caller's thread (callers run reads side by side; a pool spinning beside each read
// would take the cores from them) without changing the image library's process-wide thread count,
// which belongs to the program. Pixel by pixel operations give the same picture in bands.
constexpr int kSerialPixels = 1 << 16;

// Calls `work(first, end)` for consecutive bands of rows covering 0..rows.
template <typename Work>
void inSerialBands(const cv::Mat& picture, Work work) {
    const int rowsPerBand = std::max(1, kSerialPixels / std::max(1, picture.cols));
    for (int first = 0; first < picture.rows; first += rowsPerBand) {
        work(first, std::min(picture.rows, first + rowsPerBand));
    }
}

}  // namespace

void silenceImageLibrary() {
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
}

void convertToGrey(const cv::Mat& colour, cv::Mat& grey) {
    if (colour.dims != 2 || colour.type() != CV_8UC3 || colour.data == grey.data) {
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);  // what the library says of such a call stays
        return;
    }
    grey.create(colour.size(), CV_8UC1);
    inSerialBands(colour, [&](int first, int end) {
        cv::Mat band = grey.rowRange(first, end);
        cv::cvtColor(colour.rowRange(first, end), band, cv::COLOR_BGR2GRAY);
    });
}

void thresholdBinary(const cv::Mat& grey, cv::Mat& binary, double threshold) {
    if (grey.dims != 2 || grey.type() != CV_8UC1) {
        cv::threshold(grey, binary, threshold, kBinaryMaximum, cv::THRESH_BINARY);
        return;
    }
    if (binary.data != grey.data) {
        binary.create(grey.size(), CV_8UC1);
    }
    inSerialBands(grey, [&](int first, int end) {
        cv::Mat band = binary.rowRange(first, end);
        cv::threshold(grey.rowRange(first, end), band, threshold, kBinaryMaximum, cv::THRESH_BINARY);
    });
}

void convertRgbToBgr(const cv::Mat& rgb, cv::Mat& bgr) {
    if (rgb.dims != 2 || rgb.type() != CV_8UC3 || rgb.data == bgr.data) {
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        return;
    }
    bgr.create(rgb.size(), CV_8UC3);
    inSerialBands(rgb, [&](int first, int end) {
        cv::Mat band = bgr.rowRange(first, end);
        cv::cvtColor(rgb.rowRange(first, end), band, cv::COLOR_RGB2BGR);
    });
}

void keepImageLibraryOnCallingThreads() {
    cv::setNumThreads(1);
}

void onCallingThread(const std::function<void()>& work) {
    // OpenCV runs the loops nested in a parallel loop on the thread that meets them: a loop of one
    // step runs `work` here, and every image operation inside it stays on this thread. While it runs,
    // a parallel loop another thread of the process starts also stays on that thread (OpenCV keeps
    // one such mark for the process), which costs that thread's loop its worker threads, not its result.
    cv::parallel_for_(cv::Range(0, 1), [&](const cv::Range&) { work(); });
}

void resizeArea(const cv::Mat& source, cv::Mat& target, cv::Size size) {
    cv::resize(source, target, size, 0.0, 0.0, cv::INTER_AREA);
}

void flipBothAxes(cv::Mat& picture) {
    cv::flip(picture, picture, -1);
}

void drawSimplexText(cv::Mat& picture, const char* text, cv::Point origin, double scale,
                     const cv::Scalar& colour) {
    if (text == nullptr) {
        return;
    }
    cv::putText(picture, text, origin, cv::FONT_HERSHEY_SIMPLEX, scale, colour, kTextThickness, cv::LINE_8);
}

}  // namespace plexore
