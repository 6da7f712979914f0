/*
 * Drives MainWindow by menu commands over the recording window system and checks the menus, texts,
 * pictures and settings file that result. create() builds the window and sends its creation
 * events, which start the camera, so hooks and settings that the camera thread reads are put in
 * place before it. Commands run on the test's thread while frames are handled on another; tests
 * therefore wait for the recogniser or end the camera before they rely on its counts. Table-driven
 * tests build a new window, state and recorder for each case.
 */
#include "window/main_window.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "reader/banner.h"
#include "support/recording_window_system.h"
#include "support/window_test_support.h"
#include "window/menu_commands.h"

namespace plexore {
namespace {

namespace cmd = menu_command;
using testing::FakeRecognizer;
using testing::RecordingWindowSystem;
using testing::ScratchDirectory;
using testing::SourceLog;

// One window over the recording window system. The camera is a source of one plain frame unless a
// test gives frames; the recogniser is the fake; images load from the scratch directory.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The settings file is looked for under this directory, so saving on exit stays inside the
        // scratch directory.
        state.startDirectory = directory.path();
        state.publishText = [this](const char* text) { windows.postText(text); };
        texts.setEntry(0, "FILE", "File");
        texts.setEntry(1, "FILE1", "Open");
        texts.setEntry(2, "FILE3", "Mirror");
        texts.setEntry(3, "MODE", "Mode");
        texts.setEntry(4, "MODE1", "Camera");
        texts.setEntry(5, "MODE2", "File mode");
        texts.setEntry(6, "CODE1", "Aztec");
        texts.setEntry(7, "CODE2", "DataMatrix");
        texts.setEntry(8, "CODE3", "PDF417");
        texts.setEntry(9, "HELP", "Help");
        texts.setEntry(10, "HELP1", "About");  // FILE2 and CODE are missing on purpose
        texts.setEntry(11, "CODE4", "Any symbology");
    }

    // Creates the window as the start-up does; the camera thread then runs over `cameraFrames`.
    void create(std::vector<cv::Mat> cameraFrames = {}, bool repeat = false) {
        // With the default empty list the source delivers no frame, so the recogniser calls,
        // pictures and texts of such a test come from its commands alone.
        WindowServices services;
        services.recognize = recognizer.function();
        // The frames are captured by value because the factory is called again each time camera
        // mode is entered, after this function has returned.
        services.openCamera =
            testing::scriptedSources([cameraFrames](int) { return cameraFrames; }, repeat, sources);
        // imread() returns an empty picture, without throwing, for a file that is missing or
        // cannot be decoded.
        services.loadImage = [](const std::string& path) { return cv::imread(path, cv::IMREAD_COLOR); };
        services.framePause = std::chrono::milliseconds(1);
        window = std::make_unique<MainWindow>(state, windows, texts, std::move(services));
        // The window gets its first events inside this call. The frame size of 330 x 390 is only
        // recorded; the layout goes by the recorder's client size.
        ASSERT_TRUE(windows.createMainWindow("caption", 330, 390, *window));
    }

    // Writes a 640 x 480 image file (marked: the fake decodes it) and queues it as the dialog's answer.
    void answerFileDialog(const std::string& name, int tag, bool marked) {
        const std::string path = directory.path() + "/" + name;
        ASSERT_TRUE(cv::imwrite(path, testing::makeFrame(tag, marked)));
        // Answers are used in the order queued, one for each open command.
        windows.fileAnswers.push_back(path);
    }

    // Members are destroyed from the last to the first, so the window goes before the state,
    // recorder, recogniser and directory it works with. Keep it declared last.
    ScratchDirectory directory;
    AppState state;
    TextTable texts;
    RecordingWindowSystem windows;
    FakeRecognizer recognizer;
    std::shared_ptr<SourceLog> sources = std::make_shared<SourceLog>();
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, MenusFollowTheTableWithTextsFromTheTextFile) {
    create();
    ASSERT_TRUE(windows.menuBarAttached);
    ASSERT_EQ(windows.menuBar.size(), 4u);
    // A key missing from the text table gives an empty text but keeps its place in the menu, as
    // the code menu and the exit entry show.
    const std::vector<std::pair<int, std::string>> dropDowns = {
        {cmd::kFileMenu, "File"}, {cmd::kModeMenu, "Mode"}, {cmd::kCodeMenu, ""}, {cmd::kHelpMenu, "Help"}};
    const std::vector<std::vector<std::pair<int, std::string>>> entries = {
        {{cmd::kOpenFile, "Open"}, {cmd::kMirror, "Mirror"}, {cmd::kExit, ""}},
        {{cmd::kCameraMode, "Camera"}, {cmd::kFileMode, "File mode"}},
        {{cmd::kAztec, "Aztec"},
         {cmd::kDataMatrix, "DataMatrix"},
         {cmd::kPdf417, "PDF417"},
         {cmd::kAnySymbology, "Any symbology"}},
        {{cmd::kAbout, "About"}}};
    for (std::size_t d = 0; d < dropDowns.size(); ++d) {
        EXPECT_EQ(windows.menuBar[d].command, dropDowns[d].first);
        EXPECT_EQ(windows.menuBar[d].text, dropDowns[d].second);
        // The sizes must agree before the loop below indexes the recorded entries.
        ASSERT_EQ(windows.menuBar[d].entries.size(), entries[d].size());
        for (std::size_t e = 0; e < entries[d].size(); ++e) {
            EXPECT_EQ(windows.menuBar[d].entries[e].command, entries[d][e].first);
            EXPECT_EQ(windows.menuBar[d].entries[e].text, entries[d][e].second);
        }
    }
    EXPECT_TRUE(windows.panesCreated);
}

TEST_F(MainWindowTest, InitialChecksFollowTheSettings) {
    struct Case {
        bool flip;
        int mode;
        std::vector<int> checked;
    };
    // The expected lists are in ascending command number, the order in which checkedCommands()
    // returns them.
    const Case cases[] = {
        {true, 1, {cmd::kMirror, cmd::kCameraMode, cmd::kDataMatrix}},
        {false, 0, {cmd::kCameraMode, cmd::kAztec}},
        {false, 2, {cmd::kCameraMode, cmd::kPdf417}},
        {true, 7, {cmd::kMirror, cmd::kCameraMode}},  // no symbology for a mode outside 0..2
        {false, -1, {cmd::kCameraMode}},
    };
    for (const Case& c : cases) {
        RecordingWindowSystem fresh;
        AppState caseState;
        caseState.flip = c.flip;
        // The cast lets the test store values such as 7 and -1, which select none of the three
        // symbologies.
        caseState.mode = static_cast<SymbologyMode>(c.mode);
        // No services are given, since only the checks set during creation are examined.
        MainWindow caseWindow(caseState, fresh, texts, WindowServices{});
        ASSERT_TRUE(fresh.createMainWindow("", 330, 390, caseWindow));
        EXPECT_EQ(fresh.checkedCommands(), c.checked) << "flip " << c.flip << " mode " << c.mode;
    }
}

TEST_F(MainWindowTest, LayoutGivesThePictureThreeQuartersOfTheClientArea) {
    create();
    // A rectangle holds left, top, right and bottom edges, not a size. The picture ends at 332 * 3
    // / 4 = 249, where the text begins.
    EXPECT_EQ(windows.areaRect, (WindowRect{0, 0, 314, 332}));
    EXPECT_EQ(windows.pictureRect, (WindowRect{0, 0, 314, 249}));
    EXPECT_EQ(windows.textRect, (WindowRect{0, 249, 314, 332}));
    // The preview works with the whole client area, not just with the picture pane.
    EXPECT_EQ(window->preview().previewRect(), (WindowRect{0, 0, 314, 332}));

    // The recorder sends no size event when its client size changes, so the test calls onSize()
    // itself. Three quarters of 401 is 300.75, cut to 300, and the text pane takes the remaining
    // 101 rows.
    windows.client = {330, 401};
    window->onSize();
    EXPECT_EQ(windows.pictureRect, (WindowRect{0, 0, 330, 300}));
    EXPECT_EQ(windows.textRect, (WindowRect{0, 300, 330, 401}));
}

TEST_F(MainWindowTest, MirrorTogglesTheOptionAndItsCheck) {
    create();
    windows.command(cmd::kMirror);
    EXPECT_TRUE(state.flip);
    EXPECT_TRUE(windows.isChecked(cmd::kMirror));
    // The second toggle shows that the check is taken away again and not merely set by each
    // command.
    windows.command(cmd::kMirror);
    EXPECT_FALSE(state.flip);
    EXPECT_FALSE(windows.isChecked(cmd::kMirror));
}

TEST_F(MainWindowTest, SymbologyCommandsMoveTheCheckOnlyFromAKnownOtherMode) {
    struct Case {
        int modeBefore;
        int command;
        int modeAfter;
    };
    // From 0, the PDF417 command gives mode 2 and moves the check from Aztec. From 7, a command
    // changes neither the mode nor the checks, because there is no known entry to take the check
    // from.
    const Case cases[] = {
        {0, cmd::kDataMatrix, 1}, {0, cmd::kPdf417, 2},     {1, cmd::kAztec, 0},  {1, cmd::kPdf417, 2},
        {2, cmd::kAztec, 0},      {2, cmd::kDataMatrix, 1}, {0, cmd::kAztec, 0},  {1, cmd::kDataMatrix, 1},
        {2, cmd::kPdf417, 2},     {7, cmd::kAztec, 7},      {7, cmd::kPdf417, 7}, {-1, cmd::kDataMatrix, -1},
    };
    // 0 stands for no checked entry, so for a mode outside 0..2 the loop below expects all three
    // symbologies unchecked.
    const auto commandOf = [](int mode) {
        return mode == 0 ? cmd::kAztec : mode == 1 ? cmd::kDataMatrix : mode == 2 ? cmd::kPdf417 : 0;
    };
    for (const Case& c : cases) {
        RecordingWindowSystem fresh;
        AppState caseState;
        caseState.mode = static_cast<SymbologyMode>(c.modeBefore);
        MainWindow caseWindow(caseState, fresh, texts, WindowServices{});
        ASSERT_TRUE(fresh.createMainWindow("", 330, 390, caseWindow));
        fresh.command(c.command);
        EXPECT_EQ(static_cast<int>(caseState.mode.load()), c.modeAfter)
            << c.modeBefore << " -> " << c.command;
        for (const int symbology : {cmd::kAztec, cmd::kDataMatrix, cmd::kPdf417}) {
            EXPECT_EQ(fresh.isChecked(symbology), symbology == commandOf(c.modeAfter))
                << c.modeBefore << " -> " << c.command << ", entry " << symbology;
        }
    }
}

TEST_F(MainWindowTest, AnySymbologyTakesTheCheckAndASymbologyTakesItBack) {
    // The mode is set before create() because the first check is derived from it during creation.
    state.mode = SymbologyMode::DataMatrix;
    create();
    windows.command(cmd::kAnySymbology);
    EXPECT_TRUE(state.anySymbology);
    EXPECT_EQ(state.mode.load(), SymbologyMode::DataMatrix);  // kept for the settings file
    EXPECT_TRUE(windows.isChecked(cmd::kAnySymbology));
    EXPECT_FALSE(windows.isChecked(cmd::kDataMatrix));
    // The symbology it had: chosen again all the same.
    windows.command(cmd::kDataMatrix);
    EXPECT_FALSE(state.anySymbology);
    EXPECT_FALSE(windows.isChecked(cmd::kAnySymbology));
    EXPECT_TRUE(windows.isChecked(cmd::kDataMatrix));
    // This time a different symbology follows: the mode that was kept, DataMatrix, must give way
    // to Pdf417 without getting its check back.
    windows.command(cmd::kAnySymbology);
    windows.command(cmd::kPdf417);
    EXPECT_EQ(state.mode.load(), SymbologyMode::Pdf417);
    EXPECT_TRUE(windows.isChecked(cmd::kPdf417));
    EXPECT_FALSE(windows.isChecked(cmd::kDataMatrix));
    EXPECT_FALSE(windows.isChecked(cmd::kAnySymbology));
}

TEST_F(MainWindowTest, CameraAndFileModeSwitchOnlyFromTheOtherMode) {
    create({testing::makeFrame(1, false)});
    windows.command(cmd::kCameraMode);  // already in camera mode: no second thread
    // The single frame may already have been used up here, so cameraRunning() must not turn false
    // just because the source has ended.
    EXPECT_TRUE(window->cameraRunning());

    windows.command(cmd::kFileMode);  // waits for the camera thread's end
    EXPECT_FALSE(window->cameraRunning());
    EXPECT_EQ(sources->opened, 1);
    // Once the command has returned, the source must be gone too, not just told to stop.
    EXPECT_EQ(sources->released, 1);
    EXPECT_EQ(windows.checkedCommands(), (std::vector<int>{cmd::kFileMode, cmd::kAztec}));
    windows.command(cmd::kFileMode);  // already in file mode
    EXPECT_EQ(sources->opened, 1);

    windows.command(cmd::kCameraMode);
    EXPECT_TRUE(window->cameraRunning());
    EXPECT_EQ(windows.checkedCommands(), (std::vector<int>{cmd::kCameraMode, cmd::kAztec}));
    // Shutting down waits for the second camera run, so both counts are final when they are read.
    window->shutDown();
    EXPECT_EQ(sources->opened, 2);
    EXPECT_EQ(sources->released, 2);
}

TEST_F(MainWindowTest, OpeningAFileStopsTheCameraFirstThenMarksASuccess) {
    bool cameraStoppedAtRecognition = false;
    std::vector<int> checksAtRecognition;
    const std::thread::id interfaceThread = std::this_thread::get_id();
    // The hook is installed before create(), since the camera thread calls it from its first frame
    // on.
    recognizer.onCall = [&] {
        // Besides picking out the file, this keeps the camera thread away from the recorded checks
        // and the two locals, which have no lock.
        if (std::this_thread::get_id() == interfaceThread) {  // the file's recognition, not a frame's
            // Equal counts mean that each source opened so far has been destroyed.
            cameraStoppedAtRecognition = sources->released == sources->opened;
            checksAtRecognition = windows.checkedCommands();
        }
    };
    // A repeating source keeps the camera busy until the window stops it, so the stop is not owed
    // to running out of frames.
    create({testing::makeFrame(1, false)}, /*repeat=*/true);
    ASSERT_TRUE(recognizer.waitForCalls(1));  // the camera is decoding frames
    answerFileDialog("symbol.png", 77, /*marked=*/true);
    windows.command(cmd::kOpenFile);

    ASSERT_EQ(windows.fileDialogs.size(), 1u);
    // What the reader opens (no GIF), every pattern with its dot.
    EXPECT_EQ(windows.fileDialogs[0].name,
              "Image files (*.bmp,*.jpg,*.jpeg,*.png,*.tif,*.tiff,*.webp,*.pbm,*.pgm,*.ppm,*.pnm)");
    EXPECT_EQ(windows.fileDialogs[0].patterns,
              "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.webp;*.pbm;*.pgm;*.ppm;*.pnm");
    ASSERT_FALSE(recognizer.calls().empty());
    EXPECT_EQ(recognizer.calls().back().tag, 77);
    EXPECT_TRUE(cameraStoppedAtRecognition);
    // The mode check has to move before the file is recognised, not after.
    EXPECT_EQ(checksAtRecognition, (std::vector<int>{cmd::kFileMode, cmd::kAztec}));
    EXPECT_FALSE(window->cameraRunning());
    // The fake raised the count to 50 for this file; it must be back at 0 so that the success does
    // not carry over.
    EXPECT_EQ(state.successFrames, 0);
    ASSERT_FALSE(windows.texts().empty());
    EXPECT_EQ(windows.texts().back(), "DECODED 77");
    ASSERT_FALSE(windows.pictures().empty());
    const Bitmap24 shown = windows.pictures().back();
    // The 640-wide file is shown at half its width. Its green level survives the scaling because
    // the area around the sampled middle has one colour.
    EXPECT_EQ(shown.width, 320);
    EXPECT_TRUE(testing::showsRedText(shown));
    EXPECT_EQ(testing::frameTag(testing::toPicture(shown)), 77);
}

// The second picture was once shown under the first one's text, as if it held it.
TEST_F(MainWindowTest, OpeningAPictureClearsTheTextAndSaysWhenNothingIsFound) {
    create();
    answerFileDialog("first.png", 10, /*marked=*/true);
    answerFileDialog("second.png", 20, /*marked=*/false);
    windows.command(cmd::kOpenFile);
    windows.command(cmd::kOpenFile);
    // Each opening first publishes an empty text and then its result, so two files give four
    // texts.
    EXPECT_EQ(windows.texts(), (std::vector<std::string>{"", "DECODED 10", "", "No code found"}));
    const auto pictures = windows.pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_TRUE(testing::showsRedText(pictures[0]));
    // The first file's success must not colour the second picture.
    EXPECT_FALSE(testing::showsRedText(pictures[1]));
    EXPECT_EQ(testing::frameTag(testing::toPicture(pictures[1])), 20);
}

TEST_F(MainWindowTest, ACountLeftByTheCameraDoesNotMarkAFailedFile) {
    create();
    state.successFrames = 30;  // the camera decoded a frame just before the file was opened
    // The unmarked file does not make the fake raise the count, so the 30 left over is the only
    // thing that could turn the picture red.
    answerFileDialog("plain.png", 5, /*marked=*/false);
    windows.command(cmd::kOpenFile);
    ASSERT_EQ(windows.pictures().size(), 1u);
    EXPECT_FALSE(testing::showsRedText(windows.pictures()[0]));
    EXPECT_EQ(state.successFrames, 0);
}

TEST_F(MainWindowTest, CancelledFileChangesNothingAndAnUnreadableOneSaysSo) {
    create();
    // The recorder answers an empty queue with no file, which is what a cancelled dialog returns.
    windows.command(cmd::kOpenFile);  // no answer: cancelled
    EXPECT_TRUE(window->cameraRunning());
    EXPECT_TRUE(recognizer.calls().empty());

    // One file exists but holds no picture and the other does not exist; both must end in the same
    // message.
    directory.write("broken.png", "not an image");
    windows.fileAnswers.push_back(directory.path() + "/broken.png");
    windows.fileAnswers.push_back(directory.path() + "/missing.png");
    windows.command(cmd::kOpenFile);
    windows.command(cmd::kOpenFile);
    EXPECT_FALSE(window->cameraRunning());  // a chosen file always ends camera mode first
    // An unreadable file reaches neither the recogniser nor the picture pane.
    EXPECT_TRUE(recognizer.calls().empty());
    EXPECT_TRUE(windows.pictures().empty());
    EXPECT_EQ(windows.texts(), (std::vector<std::string>{"", "Cannot read this picture file", "",
                                                         "Cannot read this picture file"}));
    // The texts come from the text file when it has them.
    texts.setEntry(11, "BADFILE", "Unlesbar");
    // The entry was replaced after the window had been created, so the message must be looked up
    // when it is needed and not copied at creation.
    windows.fileAnswers.push_back(directory.path() + "/missing.png");
    windows.command(cmd::kOpenFile);
    EXPECT_EQ(windows.texts().back(), "Unlesbar");
}

TEST_F(MainWindowTest, AboutShowsTheBannerOwnedByTheWindow) {
    create();
    windows.command(cmd::kAbout);
    windows.command(10004);  // no such command
    // One box for two commands shows that the unknown number was ignored.
    ASSERT_EQ(windows.messageBoxes.size(), 1u);
    EXPECT_EQ(windows.messageBoxes[0].text, kBannerText);
    EXPECT_EQ(windows.messageBoxes[0].caption, "About");
    EXPECT_TRUE(windows.messageBoxes[0].owned);
}

TEST_F(MainWindowTest, ExitSavesTheSettingsAtThatMomentAndEndsTheLoop) {
    // The old contents differ from what is expected at the end, so a missed save cannot pass.
    // Writing them also creates the data directory.
    directory.write("data/config.dat", "FLIP=0\nCODE=0\n");
    create();
    // The mode goes from 0 to 2 and the flip from off to on, which gives CODE=2 and FLIP=1 in the
    // saved file.
    windows.command(cmd::kPdf417);
    windows.command(cmd::kMirror);
    windows.command(cmd::kExit);
    // The exit command must destroy the window once and end the loop with code 0.
    EXPECT_EQ(windows.destroyCount, 1);
    EXPECT_EQ(windows.quitCode, 0);
    EXPECT_EQ(directory.read("data/config.dat"), "FLIP=1\nCODE=2\nEXTENDED=1\n");
}

TEST_F(MainWindowTest, AFailingMenuCallLeavesOutTheRest) {
    // 1 bar, then FILE with its 3 entries (calls 2..5), MODE (6..8), CODE (9..12), HELP (13, 14), attach 15.
    for (const int failing : {1, 2, 7, 14, 15}) {
        RecordingWindowSystem fresh;
        // With 7, the recorder accepts the bar, the file menu with its three entries and the mode
        // menu, then refuses the camera entry.
        fresh.failMenuCallNumber = failing;
        // Each case has its own log, so an opening in one cannot be counted in another.
        auto log = std::make_shared<SourceLog>();
        WindowServices services;
        services.openCamera =
            testing::scriptedSources([](int) { return std::vector<cv::Mat>{}; }, false, log);
        AppState caseState;
        MainWindow caseWindow(caseState, fresh, texts, std::move(services));
        // Creation still succeeds: the recorder returns true whatever the window did in its
        // creation event.
        ASSERT_TRUE(fresh.createMainWindow("", 330, 390, caseWindow));
        // Shutting down first makes the opened count final: a camera started in spite of the
        // failure would have been waited for.
        caseWindow.shutDown();
        EXPECT_FALSE(fresh.menuBarAttached) << failing;
        EXPECT_FALSE(fresh.panesCreated) << failing;
        // Settings checks are left out as well, since they would belong to a menu that is not
        // attached.
        EXPECT_TRUE(fresh.checkedCommands().empty()) << failing;
        EXPECT_EQ(log->opened, 0) << failing;
    }
}

}  // namespace
}  // namespace plexore
