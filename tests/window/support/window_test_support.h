#pragma once
// Stand-ins for the window tests: a scratch directory with data files, frames that carry a visible
// mark, a frame source that plays them, and a recogniser that "decodes" a marked frame.

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <string>
#include <thread>
#include <vector>

#include "window/app_state.h"
#include "window/camera_loop.h"
#include "window/frame_source.h"
#include "winsys/window_system.h"

namespace plexore::testing {

// A fresh directory under the system's temporary folder, removed with everything in it.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    const std::string& path() const { return path_; }
    void write(const std::string& relativePath, const std::string& bytes) const;
    std::string read(const std::string& relativePath) const;
    // data/config.dat and data/text.dat with the given contents.
    void writeDataFiles(const std::string& config, const std::string& texts) const;

  private:
    std::string path_;
};

// The shipped English texts, as data/text.dat holds them.
std::string shippedTexts();

// A 640 x 480 frame filled with green level `tag`; a marked frame carries a pure blue block in its top
// left corner, which the fake recogniser takes for a symbol.
cv::Mat makeFrame(int tag, bool marked);
bool hasMarkTopLeft(const cv::Mat& frame);
bool hasMarkBottomRight(const cv::Mat& frame);
int frameTag(const cv::Mat& frame);

// A posted bitmap back as an upright picture, and whether it shows red ("Recognition Ok!!!").
cv::Mat toPicture(const Bitmap24& bitmap);
bool showsRedText(const Bitmap24& bitmap);

// What the frame sources of one test have done.
struct SourceLog {
    std::atomic<int> opened{0};
    std::atomic<int> released{0};
    std::atomic<bool> releasedOnCallingThread{false};
    std::thread::id testThread = std::this_thread::get_id();
};

// Plays `frames` in order (clones, so the loop may change them), endlessly when `repeat` is set.
class ScriptedFrameSource final : public FrameSource {
  public:
    ScriptedFrameSource(std::vector<cv::Mat> frames, bool repeat, std::shared_ptr<SourceLog> log);
    ~ScriptedFrameSource() override;
    bool nextFrame(cv::Mat& frame) override;

  private:
    std::vector<cv::Mat> frames_;
    bool repeat_;
    std::size_t next_ = 0;
    std::shared_ptr<SourceLog> log_;
};

// Each call opens a new ScriptedFrameSource over frames made by `makeFrames(openingNumber)`.
FrameSourceFactory scriptedSources(std::function<std::vector<cv::Mat>(int opening)> makeFrames, bool repeat,
                                   std::shared_ptr<SourceLog> log);

// Records every picture it is given; "decodes" a picture with the mark in its top left corner: it
// publishes "DECODED <tag>" and raises successFrames to 50, as the driver does.
class FakeRecognizer {
  public:
    struct Call {
        int tag;
        bool markTopLeft;
        bool markBottomRight;
        std::int32_t successFramesBefore;
    };

    void operator()(const cv::Mat& picture, AppState& state);
    // This recogniser as the window's recognition function (it must outlive the function).
    RecognizeFunction function() {
        return [this](const cv::Mat& picture, AppState& state) { (*this)(picture, state); };
    }
    std::vector<Call> calls() const;
    std::vector<int> tags() const;
    // Waits (bounded, as a guard against a hang) until at least `count` calls were made.
    bool waitForCalls(std::size_t count) const;
    // Runs before each recognition, on the recognising thread.
    std::function<void()> onCall;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable called_;
    std::vector<Call> calls_;
};

}  // namespace plexore::testing
