#include "app/main_window.h"

#include <array>

#include "app/banner.h"
#include "app/menu_commands.h"
#include "app/settings_file.h"

namespace plexore {

namespace {

struct MenuItemKey {
    const char* key;  // of the text table
    int command;
};

struct DropDownLayout {
    MenuItemKey dropDown;
    int entryCount;
    std::array<MenuItemKey, 3> entries;
};

// The menu bar in order; the mirror entry stands between "open" and "exit" on purpose.
const std::array<DropDownLayout, 4>& menuLayout() {
    using namespace menu_command;
    static const std::array<DropDownLayout, 4> layout{{
        {{"FILE", kFileMenu}, 3, {{{"FILE1", kOpenFile}, {"FILE3", kMirror}, {"FILE2", kExit}}}},
        {{"MODE", kModeMenu}, 2, {{{"MODE1", kCameraMode}, {"MODE2", kFileMode}}}},
        {{"CODE", kCodeMenu}, 3, {{{"CODE1", kAztec}, {"CODE2", kDataMatrix}, {"CODE3", kPdf417}}}},
        {{"HELP", kHelpMenu}, 1, {{{"HELP1", kAbout}}}},
    }};
    return layout;
}

const FileFilter& imageFileFilter() {
    // Shown as it always was, "*tiff" included; the patterns are what counts.
    static const FileFilter filter{"Image files (*.bmp,*.jpg,*.jpeg,*.png,*.gif,*tiff)",
                                   "*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tiff"};
    return filter;
}

// The menu entry of a symbology; 0 for a mode outside 0..2, which has none.
int symbologyCommand(SymbologyMode mode) {
    switch (mode) {
        case SymbologyMode::Aztec:
            return menu_command::kAztec;
        case SymbologyMode::DataMatrix:
            return menu_command::kDataMatrix;
        case SymbologyMode::Pdf417:
            return menu_command::kPdf417;
        default:
            return 0;
    }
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
              services.framePause) {}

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
        for (int index = 0; index < dropDown.entryCount; ++index) {
            const MenuItemKey& entry = dropDown.entries[index];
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
    if (const int command = symbologyCommand(state_.mode); command != 0) {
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
        case menu_command::kAztec:
            selectSymbology(SymbologyMode::Aztec);
            break;
        case menu_command::kDataMatrix:
            selectSymbology(SymbologyMode::DataMatrix);
            break;
        case menu_command::kPdf417:
            selectSymbology(SymbologyMode::Pdf417);
            break;
        case menu_command::kAbout:
            showAbout();
            break;
        default:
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
    cv::Mat image = loadImage_ ? loadImage_(*path) : cv::Mat();
    if (image.empty()) {
        return;  // unreadable: the panes keep what they show
    }
    // Cleared before the recognition, so a count left by the camera cannot mark a file that fails.
    state_.successFrames = 0;
    if (recognize_) {
        recognize_(image, state_);
    }
    if (state_.successFrames > 0) {
        state_.successFrames = 0;
        drawSuccessText(image);
    }
    preview_.showPreview(image);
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
    // Nothing to do for the symbology already selected, nor while the mode is outside 0..2 (only an
    // edited settings file or a console run can select a symbology again then).
    const SymbologyMode current = state_.mode;
    const int currentCommand = symbologyCommand(current);
    if (currentCommand == 0 || current == target) {
        return;
    }
    state_.mode = target;
    windowSystem_.setMenuCheck(currentCommand, false);
    windowSystem_.setMenuCheck(symbologyCommand(target), true);
}

void MainWindow::showAbout() {
    windowSystem_.messageBox(kBannerText, "About", MessageIcon::None, true);
}

}  // namespace plexore
