#include "window/camera_loop.h"

#include "reader/opencv_adapter.h"

namespace plexore {

CameraLoop::CameraLoop(AppState& state, PreviewDisplay& preview, FrameSourceFactory openSource,
                       RecognizeFunction recognize, std::chrono::milliseconds framePause)
    : state_(state),
      preview_(preview),
      openSource_(std::move(openSource)),
      recognize_(std::move(recognize)),
      framePause_(framePause) {}

CameraLoop::~CameraLoop() {
    stopCamera();
}

void CameraLoop::start() {
    waitForEnd();
    {
        const std::lock_guard<std::mutex> lock(stopMutex_);
        stopRequested_ = false;
    }
    looping_ = true;
    thread_ = std::thread([this] { cameraLoop(); });
}

void CameraLoop::requestStop() {
    {
        const std::lock_guard<std::mutex> lock(stopMutex_);
        stopRequested_ = true;
    }
    stopSignal_.notify_all();
}

void CameraLoop::stopCamera() {
    requestStop();
    waitForEnd();
}

void CameraLoop::waitForEnd() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CameraLoop::cameraLoop() {
    // The source is opened here and released here, by this thread alone, whatever way the loop ends.
    std::unique_ptr<FrameSource> source = openSource_ ? openSource_() : nullptr;
    cv::Mat frame;
    bool anyFrame = false;
    while (source != nullptr && source->nextFrame(frame)) {
        anyFrame = true;
        processFrame(frame);
        if (pauseAndCheckStop()) {
            break;
        }
    }
    source.reset();
    // A camera that opens but never gives a frame is as missing as one that does not open.
    if (!anyFrame && !noCameraText_.empty()) {
        preview_.showPreview(noCameraPicture(noCameraText_));
    }
    looping_ = false;
}

void CameraLoop::processFrame(cv::Mat& frame) {
    if (state_.flip) {
        flipBothAxes(frame);  // turned by 180 degrees for the decoder and the preview alike
    }
    // Only this thread counts down while the camera runs (the file command stops it before clearing
    // the counter); a positive count marks the frame instead of decoding it.
    bool marked = false;
    if (state_.successFrames > 0) {
        state_.successFrames -= 1;
        marked = true;
    } else if (recognize_) {
        recognize_(frame, state_);  // a success publishes the text and sets the counter to 50
    }
    preview_.showPreview(frame, marked);
}

bool CameraLoop::pauseAndCheckStop() {
    std::unique_lock<std::mutex> lock(stopMutex_);
    stopSignal_.wait_for(lock, framePause_, [this] { return stopRequested_; });
    return stopRequested_;
}

}  // namespace plexore
