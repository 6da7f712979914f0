/*
 * Turns two Qt events into plain callbacks: the client area reports a resize once QWidget has
 * handled it, and the top-level window reports an accepted close. An event that arrives while its
 * callback is still empty goes no further.
 */
#include "winsys/qt/qt_main_window.h"

#include <QCloseEvent>
#include <QResizeEvent>

namespace plexore {

void QtClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onResize) {
        onResize();
    }
}

QtMainWindow::QtMainWindow()
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      clientArea_(new QtClientArea(this)) {
    setCentralWidget(clientArea_);
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    // Closing is destroying: the owner saves its settings and ends the loop.
    event->accept();
    if (onClose) {
        onClose();
    }
}

}  // namespace plexore
