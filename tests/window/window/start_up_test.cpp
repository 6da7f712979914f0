/*
 * Runs the whole front end from start to exit against a RecordingWindowSystem, which records the
 * calls and shows nothing. Each test writes its data files, starts the front end and then looks at
 * the return value, the recorded window and the saved settings. The duringMessageLoop callback
 * plays the user and has to end the loop itself. A start that fails returns 0 after one message
 * box; a window that ran and was closed returns 1.
 */
#include <gtest/gtest.h>

#include "support/recording_window_system.h"
#include "support/window_test_support.h"
#include "window/menu_commands.h"
#include "window/window_start_up.h"

namespace plexore {
namespace {

using testing::RecordingWindowSystem;
using testing::ScratchDirectory;

// Only the pause is set, to 1 ms so that tests do not wait long; the other services stay at their
// defaults.
WindowServices noCamera() {
    WindowServices services;
    services.framePause = std::chrono::milliseconds(1);
    return services;
}

// The settings file is opened before the texts, so with both missing only config.dat is named. The
// start stops at the first failure, which gives exactly one box, and the box has no owner because
// no window exists yet.
TEST(WindowStartUp, MissingDataFileShowsAnErrorAndEndsWithZero) {
    struct Case {
        bool withConfig;
        bool withTexts;
        const char* message;
    };
    for (const Case& c :
         {Case{false, true, "Cannot open data/config.dat"}, Case{false, false, "Cannot open data/config.dat"},
          Case{true, false, "Cannot open data/text.dat"}}) {
        ScratchDirectory directory;
        if (c.withConfig) {
            directory.write("data/config.dat", "FLIP=1\nCODE=2\n");
        }
        if (c.withTexts) {
            directory.write("data/text.dat", testing::shippedTexts());
        }
        RecordingWindowSystem windows;
        AppState state;
        EXPECT_EQ(startWindowFrontEnd(state, windows, noCamera(), directory.path()), 0);
        EXPECT_FALSE(windows.windowCreated);
        ASSERT_EQ(windows.messageBoxes.size(), 1u);
        EXPECT_EQ(windows.messageBoxes[0].text, c.message);
        EXPECT_EQ(windows.messageBoxes[0].caption, "Error");
        EXPECT_EQ(windows.messageBoxes[0].icon, MessageIcon::Error);
        EXPECT_FALSE(windows.messageBoxes[0].owned);
    }
}

TEST(WindowStartUp, WindowThatCannotBeCreatedEndsWithZero) {
    ScratchDirectory directory;
    // Both data files are present, so the refused window is the only thing that can fail.
    directory.writeDataFiles("FLIP=0\nCODE=0\n", testing::shippedTexts());
    RecordingWindowSystem windows;
    windows.failWindowCreation = true;
    AppState state;
    EXPECT_EQ(startWindowFrontEnd(state, windows, noCamera(), directory.path()), 0);
    ASSERT_EQ(windows.messageBoxes.size(), 1u);
    EXPECT_EQ(windows.messageBoxes[0].text, "Cannot create window");
    EXPECT_EQ(windows.messageBoxes[0].caption, "Error");
}

TEST(WindowStartUp, RunsTheWindowAndSavesTheChoicesOnExit) {
    ScratchDirectory directory;
    // The text file's CODE entry names the symbology menu; it must not select a symbology.
    directory.writeDataFiles("FLIP=0\nCODE=1\n", testing::shippedTexts() + "FLIP=1\n");
    RecordingWindowSystem windows;
    AppState state;
    std::vector<int> checksAtStart;
    windows.duringMessageLoop = [&] {
        // The marks are copied before the commands change them. Starting from FLIP=0 and CODE=1,
        // the two choices must lead to FLIP=1 and CODE=2 in the saved file.
        checksAtStart = windows.checkedCommands();
        windows.command(menu_command::kPdf417);
        windows.command(menu_command::kMirror);
        windows.command(menu_command::kExit);
    };
    EXPECT_EQ(startWindowFrontEnd(state, windows, noCamera(), directory.path()), 1);

    EXPECT_EQ(windows.caption, "Plexore Reader");
    EXPECT_EQ(windows.windowSize, (PixelSize{330, 390}));
    EXPECT_TRUE(windows.windowShown);
    EXPECT_EQ(checksAtStart, (std::vector<int>{menu_command::kCameraMode, menu_command::kDataMatrix}));
    EXPECT_TRUE(windows.messageBoxes.empty());
    EXPECT_EQ(state.startDirectory, directory.path());
    EXPECT_EQ(directory.read("data/config.dat"), "FLIP=1\nCODE=2\nEXTENDED=1\n");
    EXPECT_FALSE(state.publishText);  // nothing may publish into a window that is gone
}

// A missing text is no error: the four menus are still built, with empty titles and entries. The
// window is closed directly here and not through the exit command, and the settings are saved all
// the same.
TEST(WindowStartUp, MissingTextsLeaveCaptionAndMenusEmpty) {
    ScratchDirectory directory;
    directory.writeDataFiles("FLIP=1\nCODE=2\n", "UNRELATED=x\n");
    RecordingWindowSystem windows;
    AppState state;
    windows.duringMessageLoop = [&] { windows.closeWindow(); };
    EXPECT_EQ(startWindowFrontEnd(state, windows, noCamera(), directory.path()), 1);
    EXPECT_EQ(windows.caption, "");
    ASSERT_EQ(windows.menuBar.size(), 4u);
    for (const auto& dropDown : windows.menuBar) {
        EXPECT_EQ(dropDown.text, "");
        for (const auto& entry : dropDown.entries) {
            EXPECT_EQ(entry.text, "");
        }
    }
    EXPECT_EQ(directory.read("data/config.dat"), "FLIP=1\nCODE=2\nEXTENDED=1\n");
}

}  // namespace
}  // namespace plexore
