/*
 * Plays numbered PNG files through VideoCaptureFrameSource, first alone and then as the camera of
 * a CameraLoop. PNG is lossless, so the green level written into each frame can be compared
 * exactly after reading. The files live in a scratch directory that must outlast the source
 * reading them.
 */
#include "window/frame_source.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "support/recording_window_system.h"
#include "support/window_test_support.h"
#include "window/camera_loop.h"

namespace plexore {
namespace {

using testing::ScratchDirectory;

// Writes frames 0..tags.size()-1 as frame_00.png, frame_01.png, ...; returns the sequence pattern.
std::string writeSequence(const ScratchDirectory& directory,
                          const std::vector<std::pair<int, bool>>& frames) {
    for (std::size_t index = 0; index < frames.size(); ++index) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%02zu.png", index);
        // The name brings its own slash. EXPECT is used because the ASSERT macros cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(cv::imwrite(directory.path() + name,
                                testing::makeFrame(frames[index].first, frames[index].second)));
    }
    return directory.path() + "/frame_%02d.png";
}

TEST(VideoCaptureFrameSource, PlaysAnImageSequenceThenEnds) {
    ScratchDirectory directory;
    auto source =
        VideoCaptureFrameSource::openFile(writeSequence(directory, {{11, false}, {22, true}, {33, false}}));
    cv::Mat frame;
    std::vector<int> tags;
    while (source->nextFrame(frame)) {
        ASSERT_EQ(frame.type(), CV_8UC3);
        tags.push_back(testing::frameTag(frame));
    }
    EXPECT_EQ(tags, (std::vector<int>{11, 22, 33}));
    // Asking again after the end must still report no frame.
    EXPECT_FALSE(source->nextFrame(frame));
}

TEST(VideoCaptureFrameSource, NothingToOpenDeliversNoFrame) {
    ScratchDirectory directory;
    cv::Mat frame;
    // The result of openFile() is used without a null check: a failed opening shows up only as a
    // missing frame.
    EXPECT_FALSE(VideoCaptureFrameSource::openFile(directory.path() + "/none_%02d.png")->nextFrame(frame));
    EXPECT_FALSE(VideoCaptureFrameSource::openFile(directory.path() + "/missing.avi")->nextFrame(frame));
}

// The camera loop over a real capture: an image sequence stands in for camera 0.
TEST(VideoCaptureFrameSource, FeedsTheCameraLoop) {
    ScratchDirectory directory;
    const std::string pattern = writeSequence(directory, {{1, false}, {2, true}, {3, false}});
    AppState state;
    testing::RecordingWindowSystem windows;
    // Texts are published from the recognising thread, which postText() allows because it locks.
    state.publishText = [&](const char* text) { windows.postText(text); };
    PreviewDisplay preview(windows);
    preview.setPreviewRect(WindowRect{0, 0, 314, 332});
    testing::FakeRecognizer recognizer;
    // The loop refers to the state, preview, recogniser and pattern, so they are declared before
    // it and destroyed after it.
    CameraLoop loop(
        state, preview, [&] { return VideoCaptureFrameSource::openFile(pattern); }, recognizer.function(),
        std::chrono::milliseconds(1));
    loop.start();
    // The sequence ends by itself, so this returns without a stop request, and the results below
    // are complete.
    loop.waitForEnd();
    EXPECT_EQ(recognizer.tags(), (std::vector<int>{1, 2}));  // the frame after the success is marked instead
    EXPECT_EQ(windows.texts(), (std::vector<std::string>{"DECODED 2"}));
    // All three frames are shown, although only two were given to the recogniser.
    ASSERT_EQ(windows.pictures().size(), 3u);
    EXPECT_TRUE(testing::showsRedText(windows.pictures()[2]));
    // Frame 2 raised the count to 50 and marking frame 3 used up one.
    EXPECT_EQ(state.successFrames, 49);
}

}  // namespace
}  // namespace plexore
