#include "window/frame_source.h"

namespace plexore {

std::unique_ptr<FrameSource> VideoCaptureFrameSource::openCamera(int index, int width, int height) {
    auto source = std::make_unique<VideoCaptureFrameSource>();
    try {
        if (!source->capture_.open(index)) {
            return nullptr;  // no camera: the loop says so in the picture pane
        }
        source->capture_.set(cv::CAP_PROP_FRAME_WIDTH, width);
        source->capture_.set(cv::CAP_PROP_FRAME_HEIGHT, height);
    } catch (const cv::Exception&) {
        return nullptr;  // a capture back end that throws is a missing camera
    }
    return source;
}

std::unique_ptr<FrameSource> VideoCaptureFrameSource::openFile(const std::string& pathOrPattern) {
    auto source = std::make_unique<VideoCaptureFrameSource>();
    try {
        source->capture_.open(pathOrPattern);
    } catch (const cv::Exception&) {
    }
    return source;
}

bool VideoCaptureFrameSource::nextFrame(cv::Mat& frame) {
    try {
        if (!capture_.isOpened() || !capture_.read(frame)) {
            return false;
        }
    } catch (const cv::Exception&) {
        return false;
    }
    // The loop and the driver take colour frames only; anything else ends the stream.
    return !frame.empty() && frame.type() == CV_8UC3;
}

}  // namespace plexore
