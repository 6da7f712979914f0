/*
 * Stands in for the real window system by calling the given WindowEvents back directly, on the
 * caller's thread. Creation stores the pointer and sends the first events, later commands go
 * through the same pointer, and one destruction ends the traffic. Posted pictures and texts share
 * a mutex and are read back as copies; the other records have no lock and belong to one thread.
 */
#include "support/recording_window_system.h"

namespace plexore::testing {

void RecordingWindowSystem::command(int number) {
    // events_ is not cleared on destruction, so destroyCount is what drops commands that come
    // after it.
    if (events_ != nullptr && destroyCount == 0) {
        events_->onCommand(number);
    }
}

bool RecordingWindowSystem::isChecked(int command) const {
    const auto check = checks_.find(command);
    return check != checks_.end() && check->second;
}

std::vector<int> RecordingWindowSystem::checkedCommands() const {
    std::vector<int> checked;
    for (const auto& [command, isOn] : checks_) {
        if (isOn) {
            checked.push_back(command);
        }
    }
    return checked;
}

std::vector<Bitmap24> RecordingWindowSystem::pictures() const {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    return pictures_;
}

std::vector<std::string> RecordingWindowSystem::texts() const {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    return texts_;
}

bool RecordingWindowSystem::createMainWindow(const std::string& newCaption, int width, int height,
                                             WindowEvents& events) {
    if (failWindowCreation) {
        return false;
    }
    windowCreated = true;
    caption = newCaption;
    windowSize = {width, height};
    events_ = &events;
    // events_ is already set here, so a callback may itself send a command or destroy the window.
    // The events object is not owned and must outlive its use.
    events.onCreate();
    events.onSize();
    return true;
}

void RecordingWindowSystem::destroyMainWindow() {
    if (events_ == nullptr || destroyCount > 0) {
        return;
    }
    // Counting before the callback makes a nested destroyMainWindow() from onDestroy() return at
    // the guard above.
    ++destroyCount;
    events_->onDestroy();
}

bool RecordingWindowSystem::nextMenuCallSucceeds() {
    // The count rises before the comparison, so the first call is number 1 and a setting of 0
    // never matches. With 2, the first call succeeds, the second fails and the third succeeds
    // again.
    return ++menuCalls_ != failMenuCallNumber;
}

bool RecordingWindowSystem::createMenuBar() {
    return nextMenuCallSucceeds();
}

bool RecordingWindowSystem::appendDropDown(int command, const std::string& text) {
    if (!nextMenuCallSucceeds()) {
        return false;
    }
    menuBar.push_back({command, text, {}});
    return true;
}

bool RecordingWindowSystem::appendMenuEntry(int dropDownCommand, int command, const std::string& text) {
    if (!nextMenuCallSucceeds()) {
        return false;
    }
    for (RecordedDropDown& dropDown : menuBar) {
        if (dropDown.command == dropDownCommand) {
            dropDown.entries.push_back({command, text});
            return true;
        }
    }
    // An unknown drop-down fails too, although the call has been counted.
    return false;
}

bool RecordingWindowSystem::attachMenuBar() {
    if (!nextMenuCallSucceeds()) {
        return false;
    }
    menuBarAttached = true;
    return true;
}

void RecordingWindowSystem::setMenuCheck(int command, bool checked) {
    checks_[command] = checked;
}

bool RecordingWindowSystem::createPanes() {
    panesCreated = true;
    return true;
}

void RecordingWindowSystem::placePanes(const WindowRect& area, const WindowRect& picture,
                                       const WindowRect& text) {
    areaRect = area;
    pictureRect = picture;
    textRect = text;
}

void RecordingWindowSystem::postPicture(Bitmap24 picture) {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    pictures_.push_back(std::move(picture));
}

void RecordingWindowSystem::postText(std::string text) {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    texts_.push_back(std::move(text));
}

void RecordingWindowSystem::messageBox(const std::string& text, const std::string& boxCaption,
                                       MessageIcon icon, bool ownedByMainWindow) {
    messageBoxes.push_back({text, boxCaption, icon, ownedByMainWindow});
}

std::optional<std::string> RecordingWindowSystem::chooseFileToOpen(const FileFilter& filter) {
    fileDialogs.push_back(filter);
    // Running out of answers counts as a cancelled dialog. An empty optional in the list also
    // cancels, but uses up its place.
    if (fileAnswersUsed_ >= fileAnswers.size()) {
        return std::nullopt;
    }
    return fileAnswers[fileAnswersUsed_++];
}

int RecordingWindowSystem::runMessageLoop() {
    if (duringMessageLoop) {
        duringMessageLoop();
    }
    // -1 shows that the loop ended without postQuit().
    return quitCode.value_or(-1);
}

}  // namespace plexore::testing
