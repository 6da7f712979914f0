/*
 * Builds small pictures and moves bytes to and from disk for tests, throwing when a folder cannot
 * be made or a picture cannot be written. A TempFolder creates its directory on construction,
 * hands out paths inside it and deletes the whole tree on destruction.
 */
#include "support/test_images.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/imgcodecs.hpp>
#include <stdexcept>
#include <vector>

namespace plexore::testing {

TempFolder::TempFolder() {
    std::string pattern = "/tmp/plexore-app-XXXXXX";
    // mkdtemp fills in the six X characters in place, so it needs a writable buffer, and pattern
    // holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The overload with an error_code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

cv::Mat uniformColourImage(int width, int height, int grey) {
    return cv::Mat(height, width, CV_8UC3, cv::Scalar(grey, grey, grey));
}

cv::Mat imageWithDarkSquare(int width, int height, int x, int y, int side) {
    cv::Mat image = uniformColourImage(width, height, 255);
    image(cv::Rect(x, y, side, side)).setTo(cv::Scalar(0, 0, 0));
    return image;
}

void writeImage(const std::string& path, const cv::Mat& image) {
    if (!cv::imwrite(path, image)) {
        throw std::runtime_error("cannot write " + path);
    }
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

}  // namespace plexore::testing
