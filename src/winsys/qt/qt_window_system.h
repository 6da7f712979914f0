#pragma once
// The window system on Qt 6 Widgets: a fixed-size, always-on-top main window whose client area holds
// a picture label over a read-only plain-text pane.

#include <QApplication>
#include <QObject>
#include <functional>
#include <map>
#include <memory>

#include "winsys/window_system.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QWidget;

namespace plexore {

class QtMainWindow;

class QtWindowSystem final : public WindowSystem {
  public:
    using FileChooser = std::function<std::optional<std::string>(const FileFilter&)>;

    // Uses the running QApplication; `ownedApplication`, when given, is kept and destroyed last.
    explicit QtWindowSystem(std::unique_ptr<QApplication> ownedApplication = nullptr);
    ~QtWindowSystem() override;

    // Replaces the toolkit's open-file dialog (tests, scripted runs).
    void setFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    // The top-level widget, for grabs; null before createMainWindow.
    QWidget* mainWidget() const;

    bool createMainWindow(const std::string& caption, int width, int height, WindowEvents& events) override;
    void showMainWindow() override;
    void destroyMainWindow() override;
    PixelSize clientSize() const override;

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
    void postQuit(int code) override;

  private:
    void onActionTriggered(QAction* action, int command);

    std::unique_ptr<QApplication> application_;  // declared first: destroyed after every widget
    std::unique_ptr<QObject> receiver_;          // posted pictures and texts are delivered through it
    std::unique_ptr<QtMainWindow> window_;
    WindowEvents* events_ = nullptr;
    bool destroyed_ = false;
    QMenuBar* menuBar_ = nullptr;  // owned by the window once attached
    std::unique_ptr<QMenuBar> detachedMenuBar_;
    std::map<int, QMenu*> dropDowns_;
    std::map<int, QAction*> entries_;
    QLabel* picturePane_ = nullptr;
    QPlainTextEdit* textPane_ = nullptr;
    FileChooser fileChooser_;
    bool quitRequested_ = false;
    int quitCode_ = 0;
};

// A text of the data files or the system as Qt shows it: UTF-8 when it is valid UTF-8, otherwise
// one character per byte (Latin-1).
QString toDisplayText(const std::string& text);

// A bottom-up blue-green-red bitmap as an upright Qt image (empty for an inconsistent bitmap).
QImage toQImage(const Bitmap24& bitmap);

}  // namespace plexore
