#pragma once
// The Qt widgets behind the main window: the top-level window, which turns a close request into the
// window's destruction, and its client area, which reports size changes.

#include <QMainWindow>
#include <QWidget>
#include <functional>

namespace plexore {

class QtClientArea final : public QWidget {
  public:
    explicit QtClientArea(QWidget* parent) : QWidget(parent) {}
    std::function<void()> onResize;

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

class QtMainWindow final : public QMainWindow {
  public:
    QtMainWindow();
    std::function<void()> onClose;
    QtClientArea* clientArea() const { return clientArea_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QtClientArea* clientArea_;
};

}  // namespace plexore
