#pragma once
// Small helpers for the shell's tests: a private temporary folder, pictures and file contents.

#include <opencv2/core.hpp>
#include <string>

namespace plexore::testing {

// A fresh folder under /tmp, removed with everything in it when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// A three-channel picture of one grey level.
cv::Mat uniformColourImage(int width, int height, int grey);

// The same with a dark (0) square of `side` pixels at (x, y).
cv::Mat imageWithDarkSquare(int width, int height, int x, int y, int side);

void writeImage(const std::string& path, const cv::Mat& image);
void writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);
bool fileExists(const std::string& path);

}  // namespace plexore::testing
