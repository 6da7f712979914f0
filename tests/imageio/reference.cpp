/*
 * Provides the expected pictures and the comparison for the reader tests. OpenCV's colour load is
 * the reference, and the grey reference is derived from it. Failures become empty matrices, so
 * pictureDifference can compare outcomes as well as pixels.
 */
#include "reference.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>

namespace plexore::testing {

cv::Mat referenceLoad(const std::string& path) {
    try {
        // OpenCV may throw instead of returning an empty matrix, for example on excessive
        // dimensions; both count as no picture.
        return cv::imread(path, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
    } catch (const cv::Exception&) {
        return {};
    }
}

cv::Mat codecLoad(const std::string& path, imageio::LoadStatus& status) {
    imageio::BgrImage image;
    status = imageio::loadBgrFile(path.c_str(), image);
    if (status != imageio::LoadStatus::Loaded) {
        return {};
    }
    // The matrix only borrows the pixels, which `image` frees on return, hence the clone.
    return cv::Mat(image.height, image.width, CV_8UC3, image.pixels.get()).clone();
}

cv::Mat referenceGrey(const std::string& path) {
    const cv::Mat colour = referenceLoad(path);
    cv::Mat grey;
    // cvtColor throws on an empty matrix.
    if (!colour.empty()) {
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    }
    return grey;
}

std::string pictureDifference(const cv::Mat& expected, const cv::Mat& actual) {
    std::ostringstream out;
    if (expected.empty() != actual.empty()) {
        out << "expected " << (expected.empty() ? "no picture" : "a picture") << ", got "
            << (actual.empty() ? "none" : "one");
        return out.str();
    }
    if (expected.empty()) {
        return {};
    }
    if (expected.size() != actual.size() || expected.type() != actual.type()) {
        out << "expected " << expected.cols << "x" << expected.rows << " type " << expected.type() << ", got "
            << actual.cols << "x" << actual.rows << " type " << actual.type();
        return out.str();
    }
    cv::Mat difference;
    // One channel per column, as countNonZero and minMaxLoc need. Byte column 10 is thus pixel 3,
    // green.
    cv::absdiff(expected.reshape(1), actual.reshape(1), difference);
    const int count = cv::countNonZero(difference);
    if (count != 0) {
        double largest = 0;
        cv::Point where;
        cv::minMaxLoc(difference, nullptr, &largest, nullptr, &where);
        out << count << " differing bytes, largest " << largest << " at byte column " << where.x << " row "
            << where.y;
    }
    return out.str();
}

}  // namespace plexore::testing
