#include "window/main_window.h"

#include <vector>

#include "reader/banner.h"
#include "window/code_menu.h"
#include "window/menu_commands.h"
#include "window/settings_file.h"

namespace plexore {

namespace {

struct MenuItemKey {
    const char* key;  // of the text table
    int command;
};

struct DropDownLayout {
    MenuItemKey dropDown;
    std::vector<MenuItemKey> entries;
};

// The menu bar in order; the mirror entry stands between "open" and "exit" on purpose. The Code menu
// lists its entries (code_menu.h).
const std::vector<DropDownLayout>& menuLayout() {
    using namespace menu_command;
    static const std::vector<DropDownLayout> layout = [] {
        std::vector<MenuItemKey> codes;
        for (const CodeMenuEntry& entry : codeMenuEntries()) {
            codes.push_back({entry.textKey, entry.menuCommand});
        }
        codes.push_back({"CODE4", kAnySymbology});
        return std::vector<DropDownLayout>{
            {{"FILE", kFileMenu}, {{"FILE1", kOpenFile}, {"FILE3", kMirror}, {"FILE2", kExit}}},
            {{"MODE", kModeMenu}, {{"MODE1", kCameraMode}, {"MODE2", kFileMode}}},
            {{"CODE", kCodeMenu}, codes},
            {{"HELP", kHelpMenu}, {{"HELP1", kAbout}}},
        };
    }();
    return layout;
}

const FileFilter& imageFileFilter() {
    // What the picture reader opens, and nothing it cannot (GIF).
    static const FileFilter filter{
        "Image files (*.bmp,*.jpg,*.jpeg,*.png,*.tif,*.tiff,*.webp,*.pbm,*.pgm,*.ppm,*.pnm)",
        "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.webp;*.pbm;*.pgm;*.ppm;*.pnm"};
    return filter;
}

// A text of the text file, or its English default for a text file from before the key.
std::string textOr(const TextTable& texts, const char* key, const char* fallback) {
    std::string text = texts.lookupText(key);
    return text.empty() ? fallback : text;
}

// The menu entry of a symbology; 0 for a mode no entry has, which has none.
int symbologyCommand(SymbologyMode mode) {
    const CodeMenuEntry* entry = codeMenuEntryForMode(mode);
    return entry != nullptr ? entry->menuCommand : 0;
}

}  // namespace

MainWindow::MainWindow(AppState& state, WindowSystem& windowSystem, const TextTable& texts,
                       WindowServices services)
    : state_(state),
      windowSystem_(windowSystem),
      texts_(texts),
      loadImage_(std::move(services.loadImage)),
      recognize_(services.recognize),
      preview_(windowSystem),
      camera_(state, preview_, std::move(services.openCamera), std::move(services.recognize),
              services.framePause) {
    camera_.setNoCameraText(texts_.lookupText("NOCAMERA"));
}

MainWindow::~MainWindow() {
    shutDown();
}

void MainWindow::onCreate() {
    buildMenuBarAndDialog();
    layoutMainWindow();
}

void MainWindow::onSize() {
    layoutMainWindow();
}

void MainWindow::onCommand(int command) {
    handleCommand(command);
}

void MainWindow::onDestroy() {
    camera_.requestStop();
    saveSettings(state_);
    windowSystem_.postQuit(0);
}

void MainWindow::shutDown() {
    camera_.stopCamera();
}

bool MainWindow::buildMenuBarAndDialog() {
    if (!buildMenuBar()) {
        return false;  // no panes, no check marks, no camera thread; the window still shows
    }
    windowSystem_.createPanes();
    setInitialChecks();
    camera_.start();
    return true;
}

bool MainWindow::buildMenuBar() {
    if (!windowSystem_.createMenuBar()) {
        return false;
    }
    for (const DropDownLayout& dropDown : menuLayout()) {
        if (!windowSystem_.appendDropDown(dropDown.dropDown.command,
                                          texts_.lookupText(dropDown.dropDown.key))) {
            return false;
        }
        for (const MenuItemKey& entry : dropDown.entries) {
            if (!windowSystem_.appendMenuEntry(dropDown.dropDown.command, entry.command,
                                               texts_.lookupText(entry.key))) {
                return false;
            }
        }
    }
    return windowSystem_.attachMenuBar();
}

void MainWindow::setInitialChecks() {
    if (state_.flip) {
        windowSystem_.setMenuCheck(menu_command::kMirror, true);
    }
    windowSystem_.setMenuCheck(cameraRunning_ ? menu_command::kCameraMode : menu_command::kFileMode, true);
    if (state_.anySymbology) {
        windowSystem_.setMenuCheck(menu_command::kAnySymbology, true);
    } else if (const int command = symbologyCommand(state_.mode); command != 0) {
        windowSystem_.setMenuCheck(command, true);
    }
}

void MainWindow::layoutMainWindow() {
    const PixelSize client = windowSystem_.clientSize();
    const WindowRect area{0, 0, client.width, client.height};
    const int pictureHeight = 3 * client.height / 4;
    windowSystem_.placePanes(area, WindowRect{0, 0, client.width, pictureHeight},
                             WindowRect{0, pictureHeight, client.width, client.height});
    preview_.setPreviewRect(area);
}

void MainWindow::handleCommand(int command) {
    switch (command) {
        case menu_command::kOpenFile:
            openImageFile();
            break;
        case menu_command::kExit:
            windowSystem_.destroyMainWindow();  // its destruction saves the settings and ends the loop
            break;
        case menu_command::kMirror:
            toggleMirror();
            break;
        case menu_command::kCameraMode:
            switchToCameraMode();
            break;
        case menu_command::kFileMode:
            switchToFileMode();
            break;
        case menu_command::kAbout:
            showAbout();
            break;
        case menu_command::kAnySymbology:
            selectAnySymbology();
            break;
        default:
            if (const CodeMenuEntry* entry = codeMenuEntryForCommand(command)) {
                selectSymbology(entry->mode);
            }
            break;
    }
}

void MainWindow::openImageFile() {
    const std::optional<std::string> path = windowSystem_.chooseFileToOpen(imageFileFilter());
    if (!path) {
        return;
    }
    // The camera thread has ended once this returns, so the two recognitions never overlap.
    if (cameraRunning_) {
        switchToFileMode();
    }
    // The text pane never shows the previous picture's text under this one.
    windowSystem_.postText("");
    cv::Mat image = loadImage_ ? loadImage_(*path) : cv::Mat();
    if (image.empty()) {
        windowSystem_.postText(textOr(texts_, "BADFILE", "Cannot read this picture file"));
        return;  // the picture pane keeps what it shows
    }
    // Cleared before the recognition, so a count left by the camera cannot mark a file that fails.
    state_.successFrames = 0;
    if (recognize_) {
        recognize_(image, state_);
    }
    const bool found = state_.successFrames > 0;
    state_.successFrames = 0;
    if (!found) {
        windowSystem_.postText(textOr(texts_, "NOCODE", "No code found"));
    }
    preview_.showPicture(image, found);
}

void MainWindow::switchToCameraMode() {
    if (cameraRunning_) {
        return;
    }
    cameraRunning_ = true;
    camera_.start();
    windowSystem_.setMenuCheck(menu_command::kFileMode, false);
    windowSystem_.setMenuCheck(menu_command::kCameraMode, true);
}

void MainWindow::switchToFileMode() {
    if (!cameraRunning_) {
        return;
    }
    camera_.stopCamera();
    cameraRunning_ = false;
    windowSystem_.setMenuCheck(menu_command::kCameraMode, false);
    windowSystem_.setMenuCheck(menu_command::kFileMode, true);
}

void MainWindow::toggleMirror() {
    const bool flip = !state_.flip;
    state_.flip = flip;
    windowSystem_.setMenuCheck(menu_command::kMirror, flip);
}

void MainWindow::selectSymbology(SymbologyMode target) {
    // Nothing to do for the symbology already selected, nor while the mode has no row (only an
    // edited settings file or a console run can select a symbology again then).
    const SymbologyMode current = state_.mode;
    const int currentCommand = symbologyCommand(current);
    if (state_.anySymbology && currentCommand != 0) {
        state_.anySymbology = false;
        windowSystem_.setMenuCheck(menu_command::kAnySymbology, false);
        state_.mode = target;
        windowSystem_.setMenuCheck(symbologyCommand(target), true);
        return;
    }
    if (currentCommand == 0 || current == target) {
        return;
    }
    state_.mode = target;
    windowSystem_.setMenuCheck(currentCommand, false);
    windowSystem_.setMenuCheck(symbologyCommand(target), true);
}

void MainWindow::selectAnySymbology() {
    // The symbology chosen stays in the state, for the settings file and for the way back.
    if (state_.anySymbology) {
        return;
    }
    state_.anySymbology = true;
    if (const int command = symbologyCommand(state_.mode); command != 0) {
        windowSystem_.setMenuCheck(command, false);
    }
    windowSystem_.setMenuCheck(menu_command::kAnySymbology, true);
}

void MainWindow::showAbout() {
    windowSystem_.messageBox(kBannerText, "About", MessageIcon::None, true);
}

}  // namespace plexore
