#pragma once
// A window system that shows nothing and records what the window logic asks of it, so the logic can
// be driven command by command and inspected. postPicture and postText may come from any thread.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "winsys/window_system.h"

namespace plexore::testing {

struct RecordedMenuEntry {
    int command = 0;
    std::string text;
};

struct RecordedDropDown {
    int command = 0;
    std::string text;
    std::vector<RecordedMenuEntry> entries;
};

struct RecordedMessageBox {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    bool owned = false;
};

class RecordingWindowSystem final : public WindowSystem {
  public:
    // --- set-up by the test
    PixelSize client{314, 332};  // a client area like the product window's
    int failMenuCallNumber = 0;  // 1-based menu call that fails; 0: none fails
    bool failWindowCreation = false;
    std::vector<std::optional<std::string>> fileAnswers;  // answers of the open-file dialog, in order
    std::function<void()> duringMessageLoop;              // what "the user" does while the loop runs

    // --- the user's actions
    void command(int number);
    void closeWindow() { destroyMainWindow(); }

    // --- what was recorded
    bool windowCreated = false;
    bool windowShown = false;
    std::string caption;
    PixelSize windowSize;
    std::vector<RecordedDropDown> menuBar;
    bool menuBarAttached = false;
    bool panesCreated = false;
    WindowRect areaRect, pictureRect, textRect;
    std::vector<RecordedMessageBox> messageBoxes;
    std::vector<FileFilter> fileDialogs;
    int destroyCount = 0;
    std::optional<int> quitCode;

    bool isChecked(int command) const;
    std::vector<int> checkedCommands() const;  // ascending
    std::vector<Bitmap24> pictures() const;
    std::vector<std::string> texts() const;

    // WindowSystem
    bool createMainWindow(const std::string& caption, int width, int height, WindowEvents& events) override;
    void showMainWindow() override { windowShown = true; }
    void destroyMainWindow() override;
    PixelSize clientSize() const override { return client; }
    bool createMenuBar() override;
    bool appendDropDown(int command, const std::string& text) override;
    bool appendMenuEntry(int dropDownCommand, int command, const std::string& text) override;
    bool attachMenuBar() override;
    void setMenuCheck(int command, bool checked) override;
    bool createPanes() override;
    void placePanes(const WindowRect& area, const WindowRect& picture, const WindowRect& text) override;
    void postPicture(Bitmap24 picture) override;
    void postText(std::string text) override;
    void messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                    bool ownedByMainWindow) override;
    std::optional<std::string> chooseFileToOpen(const FileFilter& filter) override;
    int runMessageLoop() override;
    void postQuit(int code) override { quitCode = code; }

  private:
    bool nextMenuCallSucceeds();

    WindowEvents* events_ = nullptr;
    int menuCalls_ = 0;
    std::map<int, bool> checks_;
    std::size_t fileAnswersUsed_ = 0;
    mutable std::mutex postedMutex_;
    std::vector<Bitmap24> pictures_;
    std::vector<std::string> texts_;
};

}  // namespace plexore::testing
