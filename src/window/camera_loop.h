#pragma once
// The camera preview loop: a worker thread grabs frames, mirrors them when asked, decodes each until a
// symbol is read, marks the next 50 frames "Recognition Ok!!!" without decoding them, and shows every
// frame in the picture pane.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <opencv2/core.hpp>
#include <string>
#include <thread>

#include "window/app_state.h"
#include "window/frame_source.h"
#include "window/preview.h"

namespace plexore {

// One recognition of a three-channel 8-bit picture; publishes through the state as the driver does.
using RecognizeFunction = std::function<void(const cv::Mat& picture, AppState& state)>;

inline constexpr std::chrono::milliseconds kFramePause{20};

class CameraLoop {
  public:
    CameraLoop(AppState& state, PreviewDisplay& preview, FrameSourceFactory openSource,
               RecognizeFunction recognize, std::chrono::milliseconds framePause = kFramePause);
    ~CameraLoop();  // stops the thread and waits for it

    CameraLoop(const CameraLoop&) = delete;
    CameraLoop& operator=(const CameraLoop&) = delete;

    // Interface thread: starts a fresh thread with a freshly opened source. A previous thread is
    // waited for first, so two loops never run at once.
    void start();
    // What the picture pane says when the camera cannot be opened (from data/text.dat); nothing is
    // shown while it is empty. Set before start().
    void setNoCameraText(std::string text) { noCameraText_ = std::move(text); }
    // Asks the thread to end after its current frame, without waiting.
    void requestStop();
    // Asks the thread to end and waits until it has: once this returns the source is released and no
    // recognition of the loop is running, so another recognition may start.
    void stopCamera();
    // Waits until the thread has ended on its own (no more frames) or after a stop request.
    void waitForEnd();
    // True from start() until the thread has left its loop.
    bool isLooping() const { return looping_; }

  private:
    void cameraLoop();
    void processFrame(cv::Mat& frame);
    // The pause between frames; true when a stop was requested (it cuts the pause short).
    bool pauseAndCheckStop();

    AppState& state_;
    PreviewDisplay& preview_;
    FrameSourceFactory openSource_;
    RecognizeFunction recognize_;
    std::chrono::milliseconds framePause_;
    std::string noCameraText_;

    std::thread thread_;
    std::atomic<bool> looping_{false};
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopRequested_ = false;  // guarded by stopMutex_
};

}  // namespace plexore
