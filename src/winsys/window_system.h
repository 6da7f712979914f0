#pragma once
// The window system as the window front end sees it: one top-level window with a menu bar of
// drop-downs, a picture pane over a read-only text pane, message boxes, an open-file dialog and a
// message loop. The application logic is written against this interface only; one implementation
// sits on a real toolkit, another records the calls for tests.
//
// Threads: everything here belongs to the interface thread, except postPicture and postText, which
// any thread may call; they hand their payload over to the interface thread, in call order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plexore {

// Left, top, right, bottom in pixels; right and bottom are exclusive.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const WindowRect&) const = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// A 24-bit picture for the picture pane, laid out as a bottom-up device-independent bitmap: blue,
// green and red bytes per pixel, the first row in memory is the bottom row of the picture, each row
// holds rowBytes() bytes (3 * width rounded up to a multiple of 4).
struct Bitmap24 {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    int rowBytes() const { return (3 * width + 3) / 4 * 4; }
};

enum class MessageIcon { None, Error, Information };

// The file filter of an open-file dialog: the shown name and the patterns separated by ";".
struct FileFilter {
    std::string name;
    std::string patterns;
};

// What the window system tells the window's owner, always on the interface thread.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    // The window exists (not yet shown): build the menus and panes.
    virtual void onCreate() = 0;
    // The client area has a (new) size.
    virtual void onSize() = 0;
    // A menu entry was chosen.
    virtual void onCommand(int command) = 0;
    // The window is being destroyed (closed by the user or by destroyMainWindow).
    virtual void onDestroy() = 0;
};

class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    // Creates the top-level window: `caption`, fixed size `width` x `height`, always on top, a
    // minimise box but no maximise box and no sizing border. Delivers onCreate and then onSize to
    // `events` before it returns. False when no window could be made.
    virtual bool createMainWindow(const std::string& caption, int width, int height,
                                  WindowEvents& events) = 0;
    virtual void showMainWindow() = 0;
    // Destroys the main window; onDestroy is delivered first. Does nothing once destroyed.
    virtual void destroyMainWindow() = 0;
    // The size of the main window's client area (below the menu bar).
    virtual PixelSize clientSize() const = 0;

    // Menus, each call false on failure: an empty bar, drop-downs appended to it under a command
    // number, entries appended to a drop-down, then the bar attached to the window. Every entry can
    // carry a check mark, which only setMenuCheck changes.
    virtual bool createMenuBar() = 0;
    virtual bool appendDropDown(int command, const std::string& text) = 0;
    virtual bool appendMenuEntry(int dropDownCommand, int command, const std::string& text) = 0;
    virtual bool attachMenuBar() = 0;
    virtual void setMenuCheck(int command, bool checked) = 0;

    // The pane area (a child filling the client area) with the picture pane and the read-only,
    // multi-line, scrolling text pane. placePanes sets the three rectangles, picture and text relative
    // to the area; the picture pane shows its picture centred, clipped to the pane.
    virtual bool createPanes() = 0;
    virtual void placePanes(const WindowRect& area, const WindowRect& picture, const WindowRect& text) = 0;

    // Any thread: the picture pane shows `picture`, the text pane shows `text` (single-byte text).
    virtual void postPicture(Bitmap24 picture) = 0;
    virtual void postText(std::string text) = 0;

    // A modal message box with an OK button; owned by the main window or by nobody.
    virtual void messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                            bool ownedByMainWindow) = 0;
    // A modal open-file dialog for an existing file; the path chosen, or nothing when cancelled.
    virtual std::optional<std::string> chooseFileToOpen(const FileFilter& filter) = 0;

    // Runs the message loop until postQuit; returns the code given to postQuit.
    virtual int runMessageLoop() = 0;
    virtual void postQuit(int code) = 0;
};

}  // namespace plexore
