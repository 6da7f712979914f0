#pragma once
// Where the camera loop takes its frames from: camera 0 in the product, a video file or an image
// sequence (or anything else) in tests.

#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>

namespace plexore {

class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // The next frame, three-channel 8-bit blue-green-red, into `frame` (which the source may reuse
    // for the next call; the caller may change it in place). False when there is none: no camera,
    // or the camera or file stopped delivering.
    virtual bool nextFrame(cv::Mat& frame) = 0;
};

// Opens a fresh source each time the camera loop starts; the loop's thread owns and releases it.
using FrameSourceFactory = std::function<std::unique_ptr<FrameSource>()>;

inline constexpr int kCameraIndex = 0;
inline constexpr int kCameraFrameWidth = 640;
inline constexpr int kCameraFrameHeight = 480;

// Frames through OpenCV's capture: a camera or a video file / image sequence ("frame_%03d.png").
class VideoCaptureFrameSource final : public FrameSource {
  public:
    // Camera `index`, asked for frames of `width` x `height` (whether it honours that is its business);
    // null when it cannot be opened.
    static std::unique_ptr<FrameSource> openCamera(int index = kCameraIndex, int width = kCameraFrameWidth,
                                                   int height = kCameraFrameHeight);
    static std::unique_ptr<FrameSource> openFile(const std::string& pathOrPattern);

    bool nextFrame(cv::Mat& frame) override;

  private:
    cv::VideoCapture capture_;
};

}  // namespace plexore
