/*
 * Drives camera loops with scripted frame sources, a recording window system and a fake
 * recognizer, then checks what was shown, decoded and published. The first tests start a loop
 * directly and wait for its end or for a number of recognitions before they read the records. The
 * last two reach the loop through MainWindow and its menu commands. The source log tells how many
 * cameras were opened and released, and whether the loop's own thread did the releasing.
 */
#include "window/camera_loop.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "reader/opencv_adapter.h"
#include "support/recording_window_system.h"
#include "support/window_test_support.h"
#include "window/main_window.h"
#include "window/menu_commands.h"

namespace plexore {
namespace {

using testing::FakeRecognizer;
using testing::RecordingWindowSystem;
using testing::SourceLog;

constexpr std::chrono::milliseconds kShortPause{1};

// A camera loop over scripted frames, previewing into a recording window system.
class CameraLoopTest : public ::testing::Test {
  protected:
    // Published text goes to the same recording window system as the preview pictures, so a test
    // reads both from one object.
    void SetUp() override {
        state.publishText = [this](const char* text) { windows.postText(text); };
        preview.setPreviewRect(WindowRect{0, 0, 314, 332});
    }

    // With repeat the scripted frames go on without end, so such a loop has to be stopped; without
    // it the source runs out and the loop ends by itself.
    CameraLoop makeLoop(std::function<std::vector<cv::Mat>(int)> frames, bool repeat = false) {
        return CameraLoop(state, preview, testing::scriptedSources(std::move(frames), repeat, sources),
                          recognizer.function(), kShortPause);
    }

    AppState state;
    RecordingWindowSystem windows;
    PreviewDisplay preview{windows};
    FakeRecognizer recognizer;
    // Handed to each scriptedSources call, so its counts run over all the cameras of one test:
    // switching off and on ends with 2 opened and 2 released.
    std::shared_ptr<SourceLog> sources = std::make_shared<SourceLog>();
};

// A camera that cannot be opened, or opens and never gives a frame (what a missing camera 0 did:
// a grey pane under a ticked Camera entry), leaves the pane a picture that says so.
TEST_F(CameraLoopTest, ACameraThatGivesNoFrameIsSaidInThePicturePane) {
    // The first factory returns a null source, the second a source whose frame list is empty. Both
    // must lead to the same picture.
    const std::vector<std::pair<const char*, FrameSourceFactory>> cameras = {
        {"cannot be opened", [] { return std::unique_ptr<FrameSource>(); }},
        {"gives no frame",
         testing::scriptedSources([](int) { return std::vector<cv::Mat>{}; }, false, sources)},
    };
    for (const auto& [name, camera] : cameras) {
        for (const std::string text : {"No camera found", ""}) {
            SCOPED_TRACE(std::string(name) + ", text '" + text + "'");
            RecordingWindowSystem pane;
            PreviewDisplay display{pane};
            display.setPreviewRect(WindowRect{0, 0, 314, 332});
            CameraLoop loop(state, display, camera, recognizer.function(), kShortPause);
            loop.setNoCameraText(text);
            loop.start();
            // The pictures are read only after the loop has ended, so their number is final.
            loop.waitForEnd();
            const std::vector<Bitmap24> pictures = pane.pictures();
            // Without a text there must be no picture at all, and the rest is skipped because it
            // reads pictures[0].
            if (text.empty()) {
                EXPECT_TRUE(pictures.empty());
                continue;
            }
            ASSERT_EQ(pictures.size(), 1u);
            // The expected bitmap is scaled to the size that was really shown, so the comparison
            // is about the content and does not fix the pane's size here.
            const Bitmap24 expected = makePreviewBitmap([&] {
                cv::Mat scaled;
                resizeArea(noCameraPicture(text), scaled, cv::Size(pictures[0].width, pictures[0].height));
                return scaled;
            }());
            EXPECT_EQ(pictures[0].bytes, expected.bytes);
            // Two equal but blank pictures would pass the comparison above, so the expected one
            // must hold both black and light bytes.
            EXPECT_NE(std::count(expected.bytes.begin(), expected.bytes.end(), 0), 0);
            EXPECT_TRUE(std::any_of(expected.bytes.begin(), expected.bytes.end(),
                                    [](std::uint8_t b) { return b > 128; }));
        }
    }
    EXPECT_TRUE(recognizer.calls().empty());
}

TEST_F(CameraLoopTest, ASuccessMarksTheNextFiftyFramesWithoutDecodingThem) {
    std::vector<cv::Mat> frames;
    // Frame 0 is decoded and raises the count to 50, frames 1 to 50 use it up undecoded, frame 51
    // is decoded without success, and frame 52 succeeds again.
    for (int tag = 0; tag < 53; ++tag) {
        frames.push_back(testing::makeFrame(tag, /*marked=*/tag == 0 || tag == 52));
    }
    CameraLoop loop(state, preview, testing::scriptedSources([&](int) { return frames; }, false, sources),
                    recognizer.function(), kShortPause);
    loop.start();
    loop.waitForEnd();

    EXPECT_EQ(recognizer.tags(), (std::vector<int>{0, 51, 52}));
    EXPECT_EQ(windows.texts(), (std::vector<std::string>{"DECODED 0", "DECODED 52"}));
    // The second call is frame 51, and the count must have run down to 0 by then.
    EXPECT_EQ(recognizer.calls()[1].successFramesBefore, 0);
    EXPECT_EQ(state.successFrames, 50);  // raised again by the last frame

    const auto pictures = windows.pictures();
    ASSERT_EQ(pictures.size(), 53u);  // every frame is shown, decoded or not
    for (int index = 0; index < 53; ++index) {
        // The red text belongs to the frames after a success: frame 0 itself is shown without it,
        // and so is frame 52.
        EXPECT_EQ(testing::showsRedText(pictures[index]), index >= 1 && index <= 50) << "frame " << index;
        // The tag is read back from the shown picture, which also proves that the frames appear in
        // order.
        EXPECT_EQ(testing::frameTag(testing::toPicture(pictures[index])), index);
    }
}

TEST_F(CameraLoopTest, TheMirrorTurnsTheFrameForTheDecoderAndThePreview) {
    struct Case {
        bool flip;
        bool markTopLeft;
        bool markBottomRight;
    };
    // A mark made at the top left must stay there with flip off and move to the bottom right with
    // flip on, so the turn crosses both axes.
    for (const Case& c : {Case{false, true, false}, Case{true, false, true}}) {
        state.flip = c.flip;
        RecordingWindowSystem shown;
        PreviewDisplay casePreview(shown);
        casePreview.setPreviewRect(WindowRect{0, 0, 314, 332});
        FakeRecognizer caseRecognizer;
        CameraLoop loop(state, casePreview,
                        testing::scriptedSources([](int) { return std::vector{testing::makeFrame(9, true)}; },
                                                 false, sources),
                        caseRecognizer.function(), kShortPause);
        loop.start();
        loop.waitForEnd();
        ASSERT_EQ(caseRecognizer.calls().size(), 1u);
        EXPECT_EQ(caseRecognizer.calls()[0].markTopLeft, c.markTopLeft);
        EXPECT_EQ(caseRecognizer.calls()[0].markBottomRight, c.markBottomRight);
        ASSERT_EQ(shown.pictures().size(), 1u);
        const cv::Mat picture = testing::toPicture(shown.pictures()[0]);
        EXPECT_EQ(testing::hasMarkTopLeft(picture), c.markTopLeft);
        EXPECT_EQ(testing::hasMarkBottomRight(picture), c.markBottomRight);
        // The success left a count that would make the next case skip decoding its only frame.
        state.successFrames = 0;
    }
}

TEST_F(CameraLoopTest, NoCameraEndsTheThreadAtOnce) {
    CameraLoop loop = makeLoop([](int) { return std::vector<cv::Mat>{}; });
    loop.start();
    loop.waitForEnd();  // returns without any stop request
    EXPECT_FALSE(loop.isLooping());
    EXPECT_EQ(sources->opened, 1);
    EXPECT_EQ(sources->released, 1);
    EXPECT_FALSE(sources->releasedOnCallingThread);  // the thread released its own capture
    EXPECT_TRUE(recognizer.calls().empty());
    // This loop was given no text for a missing camera, so the pane stays without a picture.
    EXPECT_TRUE(windows.pictures().empty());
}

TEST_F(CameraLoopTest, StopEndsAnEndlessCameraAfterItsCurrentFrame) {
    CameraLoop loop =
        makeLoop([](int) { return std::vector{testing::makeFrame(3, false)}; }, /*repeat=*/true);
    loop.start();
    ASSERT_TRUE(recognizer.waitForCalls(3));
    loop.stopCamera();
    EXPECT_FALSE(loop.isLooping());
    // Taken after the stop, so a higher count later would mean that the thread was still running.
    const std::size_t callsAtStop = recognizer.calls().size();
    EXPECT_EQ(sources->released, 1);
    EXPECT_FALSE(sources->releasedOnCallingThread);
    loop.stopCamera();  // a second stop has nothing left to do
    EXPECT_EQ(recognizer.calls().size(), callsAtStop);
    // The frames are unmarked, so no success suspends the decoding and there is one picture for
    // each recognition.
    EXPECT_EQ(windows.pictures().size(), callsAtStop);
}

// The switch through the window's menu: off ends the thread, on starts a fresh one with a new camera.
TEST_F(CameraLoopTest, SwitchingTheCameraOffAndOnStartsAFreshThread) {
    TextTable texts;
    WindowServices services;
    services.recognize = recognizer.function();
    // The tag is 100 plus the number of the opening, so 101 and 102 tell which camera a frame came
    // from.
    services.openCamera = testing::scriptedSources(
        [](int opening) { return std::vector{testing::makeFrame(100 + opening, false)}; }, true, sources);
    services.framePause = kShortPause;
    MainWindow window(state, windows, texts, std::move(services));
    ASSERT_TRUE(windows.createMainWindow("", 330, 390, window));
    ASSERT_TRUE(recognizer.waitForCalls(1));

    windows.command(menu_command::kFileMode);
    // The command must not return before the old camera is released, or the call count taken next
    // could still grow.
    EXPECT_EQ(sources->released, 1);
    const std::size_t callsWhileOff = recognizer.calls().size();
    EXPECT_EQ(recognizer.calls().back().tag, 101);

    windows.command(menu_command::kCameraMode);
    ASSERT_TRUE(recognizer.waitForCalls(callsWhileOff + 1));
    EXPECT_EQ(sources->opened, 2);
    // The first recognition after the restart must already carry the new camera's tag, not that of
    // a leftover frame.
    EXPECT_EQ(recognizer.calls()[callsWhileOff].tag, 102);

    testing::ScratchDirectory directory;  // where the exit saves the settings
    directory.write("data/config.dat", "");
    state.startDirectory = directory.path();
    windows.command(menu_command::kExit);  // asks the camera thread to stop; the loop's end waits for it
    window.shutDown();
    EXPECT_EQ(directory.read("data/config.dat"), "FLIP=0\nCODE=0\nEXTENDED=1\n");
    EXPECT_EQ(sources->released, 2);
    EXPECT_FALSE(sources->releasedOnCallingThread);
}

// A file opened while the camera decodes waits for the camera thread: recognitions never overlap.
TEST_F(CameraLoopTest, AFileRecognitionNeverOverlapsAFrameRecognition) {
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    recognizer.onCall = [&] {
        // The count passes 1 only when a recognition begins before another has left. The 5 ms
        // sleep makes each one long enough for an overlap to be noticed.
        if (++running > 1) {
            overlapped = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --running;
    };
    TextTable texts;
    WindowServices services;
    services.recognize = recognizer.function();
    services.openCamera = testing::scriptedSources(
        [](int) { return std::vector{testing::makeFrame(7, false)}; }, true, sources);
    services.loadImage = [](const std::string&) { return testing::makeFrame(42, true); };
    // Without a pause between frames the camera thread is hardly ever idle, so the file is likely
    // to arrive during a recognition.
    services.framePause = std::chrono::milliseconds(0);
    MainWindow window(state, windows, texts, std::move(services));
    ASSERT_TRUE(windows.createMainWindow("", 330, 390, window));
    ASSERT_TRUE(recognizer.waitForCalls(2));
    // The answer has to be queued before the command that asks for a file name.
    windows.fileAnswers.push_back("file.png");
    windows.command(menu_command::kOpenFile);
    EXPECT_FALSE(overlapped);
    // Tag 42 is the file's picture; as the last call it shows that no camera frame was decoded
    // after it.
    EXPECT_EQ(recognizer.calls().back().tag, 42);
    EXPECT_EQ(windows.texts().back(), "DECODED 42");
}

}  // namespace
}  // namespace plexore
