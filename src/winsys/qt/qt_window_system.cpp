/*
 * Runs the main window, its menu, its two panes and the dialogs on Qt widgets, and reports
 * creation, size, commands and destruction to one WindowEvents owner. The menu bar is built
 * detached and attached later, while the panes need the window first. Pictures and texts are
 * queued through receiver_ and reach the panes when its thread's event loop delivers them.
 * Destroying the window only hides it and sets destroyed_, which stops further size and command
 * events; the widgets themselves stay until the destructor.
 */
#include "winsys/qt/qt_window_system.h"

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

#include "winsys/qt/qt_main_window.h"

namespace plexore {

namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QRect toQRect(const WindowRect& rect) {
    return QRect(rect.left, rect.top, rect.width(), rect.height());
}

// Qt reads the patterns from the last parentheses of a filter, separated by spaces.
QString toQtFilter(const FileFilter& filter) {
    QString patterns = QString::fromLatin1(filter.patterns.c_str());
    // Patterns "*.bmp;*.png" under the name "Pictures" become "Pictures (*.bmp *.png)".
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return toDisplayText(filter.name) + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

}  // namespace

QString toDisplayText(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoding runs as the result is converted to a QString, so hasError can be asked only
    // after this line. A single bad byte sends the whole text to Latin-1, not just that character.
    QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (utf8.hasError()) {
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    return decoded;
}

QImage toQImage(const Bitmap24& bitmap) {
    // The sizes are tested before the product is formed, and the bytes must cover every row
    // because the loop below reads them unchecked.
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.bytes.size() < static_cast<std::size_t>(bitmap.rowBytes()) * bitmap.height) {
        return {};
    }
    QImage image(bitmap.width, bitmap.height, QImage::Format_BGR888);
    for (int row = 0; row < bitmap.height; ++row) {
        // The bitmap stores its bottom row first.
        const std::uint8_t* source = bitmap.bytes.data() + static_cast<std::size_t>(bitmap.height - 1 - row) *
                                                               static_cast<std::size_t>(bitmap.rowBytes());
        // Copied row by row because each side has its own row length: at width 5, 15 pixel bytes
        // are copied while the image's line takes 16. At height 3, image row 0 comes from stored
        // row 2.
        std::memcpy(image.scanLine(row), source, static_cast<std::size_t>(3 * bitmap.width));
    }
    return image;
}

QtWindowSystem::QtWindowSystem(std::unique_ptr<QApplication> ownedApplication)
    : application_(std::move(ownedApplication)), receiver_(std::make_unique<QObject>()) {}

QtWindowSystem::~QtWindowSystem() {
    receiver_.reset();  // drops pictures and texts still queued
    // Deletes the panes and an attached menu bar too, as children of the window.
    window_.reset();
    detachedMenuBar_.reset();
}

QWidget* QtWindowSystem::mainWidget() const {
    return window_.get();
}

namespace {
// Subtracted from the requested outer size: 400 by 300 becomes 384 by 261 inside.
constexpr int kFrameWidth = 16;   // a border of 8 on either side
constexpr int kFrameHeight = 39;  // a caption of 31 and a bottom border of 8
}  // namespace

bool QtWindowSystem::createMainWindow(const std::string& caption, int width, int height,
                                      WindowEvents& events) {
    // window_ is kept after destroyMainWindow, so one object creates at most one window.
    if (window_) {
        return false;
    }
    window_ = std::make_unique<QtMainWindow>();
    events_ = &events;
    window_->setWindowTitle(toDisplayText(caption));
    // The size names the outer frame, caption and borders included, which is what the layout of the
    // panes and the preview were made for; Qt sizes the inside, so take off a usual frame.
    window_->setFixedSize(std::max(1, width - kFrameWidth), std::max(1, height - kFrameHeight));
    window_->onClose = [this] { destroyMainWindow(); };
    // window_ and events_ are already set, so the owner can call back into this object to build
    // its menu and panes. onSize is then sent by hand, because onResize is connected only
    // afterwards.
    events.onCreate();
    events.onSize();
    // Later size changes of the client area (the menu bar settling) reach the owner too.
    window_->clientArea()->onResize = [this] {
        if (!destroyed_ && events_ != nullptr) {
            events_->onSize();
        }
    };
    return true;
}

void QtWindowSystem::showMainWindow() {
    if (window_ && !destroyed_) {
        window_->show();
    }
}

void QtWindowSystem::destroyMainWindow() {
    if (!window_ || destroyed_) {
        return;
    }
    // Set before the owner is told, so a repeated call from inside onDestroy returns at the check
    // above and the event is sent once.
    destroyed_ = true;
    if (events_ != nullptr) {
        events_->onDestroy();
    }
    // Hidden rather than deleted: the call can come through the window's own onClose, which
    // deletion would destroy while it is running.
    window_->hide();
}

PixelSize QtWindowSystem::clientSize() const {
    if (!window_) {
        return {};
    }
    if (window_->layout() != nullptr) {
        window_->layout()->activate();  // places the menu bar and the client area before the first show
    }
    const QSize size = window_->clientArea()->size();
    return {size.width(), size.height()};
}

bool QtWindowSystem::createMenuBar() {
    if (menuBar_ != nullptr) {
        return false;
    }
    detachedMenuBar_ = std::make_unique<QMenuBar>();
    // This second pointer stays usable after attachMenuBar gives the ownership away, so drop-downs
    // can still be added and a second bar is refused.
    menuBar_ = detachedMenuBar_.get();
    return true;
}

bool QtWindowSystem::appendDropDown(int command, const std::string& text) {
    if (menuBar_ == nullptr || dropDowns_.count(command) != 0) {
        return false;
    }
    QMenu* menu = menuBar_->addMenu(toDisplayText(text));
    menu->menuAction()->setData(command);
    dropDowns_[command] = menu;
    return true;
}

bool QtWindowSystem::appendMenuEntry(int dropDownCommand, int command, const std::string& text) {
    const auto dropDown = dropDowns_.find(dropDownCommand);
    // Drop-downs and entries are kept in separate maps, so an entry may share its number with a
    // drop-down but not with another entry.
    if (dropDown == dropDowns_.end() || entries_.count(command) != 0) {
        return false;
    }
    QAction* action = dropDown->second->addAction(toDisplayText(text));
    action->setData(command);
    // receiver_ is the context object, so resetting it in the destructor also cuts this
    // connection, which captures this.
    QObject::connect(action, &QAction::triggered, receiver_.get(),
                     [this, action, command] { onActionTriggered(action, command); });
    entries_[command] = action;
    return true;
}

bool QtWindowSystem::attachMenuBar() {
    if (!window_ || !detachedMenuBar_) {
        return false;
    }
    window_->setMenuBar(detachedMenuBar_.release());  // the window owns it from here
    return true;
}

void QtWindowSystem::setMenuCheck(int command, bool checked) {
    const auto entry = entries_.find(command);
    if (entry == entries_.end()) {
        return;
    }
    // Only a checked entry is checkable, so an unchecked one shows no empty box.
    entry->second->setCheckable(checked);
    entry->second->setChecked(checked);
}

void QtWindowSystem::onActionTriggered(QAction* action, int command) {
    // Qt toggles a checkable entry on its own; the owner alone decides the marks.
    if (action->isCheckable()) {
        // setMenuCheck leaves an entry checkable only while it is marked, so the click has just
        // cleared a mark here; it is put back before the owner hears of the command.
        action->setChecked(true);
    }
    if (events_ != nullptr && !destroyed_) {
        events_->onCommand(command);
    }
}

bool QtWindowSystem::createPanes() {
    if (!window_ || picturePane_ != nullptr) {
        return false;
    }
    QWidget* area = window_->clientArea();
    // The client area is the parent of both panes and deletes them, so these plain pointers are
    // never deleted here.
    picturePane_ = new QLabel(area);
    picturePane_->setAlignment(Qt::AlignCenter);
    picturePane_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    textPane_ = new QPlainTextEdit(area);
    textPane_->setReadOnly(true);
    textPane_->setLineWrapMode(QPlainTextEdit::NoWrap);
    textPane_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textPane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return true;
}

void QtWindowSystem::placePanes(const WindowRect& /*area*/, const WindowRect& picture,
                                const WindowRect& text) {
    // The area itself is the main window's client area, which Qt keeps filling the window.
    if (picturePane_ != nullptr) {
        picturePane_->setGeometry(toQRect(picture));
    }
    if (textPane_ != nullptr) {
        textPane_->setGeometry(toQRect(text));
    }
}

void QtWindowSystem::postPicture(Bitmap24 picture) {
    QImage image = toQImage(picture);
    // A bitmap that cannot be converted is dropped, and the picture shown before stays.
    if (image.isNull()) {
        return;
    }
    // The QImage is made on the calling thread, but the QPixmap only in the queued call, since
    // pixmaps and widgets belong to the GUI thread, where receiver_ has to live.
    QMetaObject::invokeMethod(
        receiver_.get(),
        [this, image = std::move(image)] {
            if (picturePane_ != nullptr) {
                picturePane_->setPixmap(QPixmap::fromImage(image));
            }
        },
        Qt::QueuedConnection);
}

void QtWindowSystem::postText(std::string text) {
    // Decoded data: one character per byte.
    QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    QMetaObject::invokeMethod(
        receiver_.get(),
        [this, shown = std::move(shown)] {
            // Tested on delivery, not on posting: a text posted before createPanes still appears
            // if the panes exist once the loop reaches it.
            if (textPane_ != nullptr) {
                textPane_->setPlainText(shown);
            }
        },
        Qt::QueuedConnection);
}

void QtWindowSystem::messageBox(const std::string& text, const std::string& caption, MessageIcon icon,
                                bool ownedByMainWindow) {
    // A destroyed window is only hidden, so the box then stands without an owner instead of
    // belonging to an invisible one.
    QWidget* owner = ownedByMainWindow && !destroyed_ ? window_.get() : nullptr;
    QMessageBox box(toQtIcon(icon), toDisplayText(caption), toDisplayText(text), QMessageBox::Ok, owner);
    // Holds the caller in a nested event loop, during which queued pictures and texts are still
    // delivered.
    box.exec();
}

std::optional<std::string> QtWindowSystem::chooseFileToOpen(const FileFilter& filter) {
    if (fileChooser_) {
        return fileChooser_(filter);
    }
    const QString path =
        QFileDialog::getOpenFileName(window_.get(), QString(), QString(), toQtFilter(filter));
    // Cancelling the dialog yields an empty path.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path.toLocal8Bit().toStdString();
}

int QtWindowSystem::runMessageLoop() {
    // Covers a quit posted before the loop starts. The flag is never cleared, so later calls
    // return at once as well.
    if (quitRequested_) {
        return quitCode_;
    }
    return QApplication::exec();
}

void QtWindowSystem::postQuit(int code) {
    // Recorded as well as passed on, because QCoreApplication::exit has no effect while no loop is
    // running.
    quitRequested_ = true;
    quitCode_ = code;
    QCoreApplication::exit(code);
}

}  // namespace plexore
