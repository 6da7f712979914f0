#pragma once
// The main window's logic: menus and their commands, the layout of the picture and text panes, the
// file command, and the camera mode switch. It speaks to the window system's interface only.

#include <chrono>
#include <functional>
#include <opencv2/core.hpp>
#include <string>

#include "window/app_state.h"
#include "window/camera_loop.h"
#include "window/frame_source.h"
#include "window/preview.h"
#include "window/text_table.h"
#include "winsys/window_system.h"

namespace plexore {

inline constexpr int kMainWindowWidth = 330;
inline constexpr int kMainWindowHeight = 390;

// What the window relies on from outside the window system, so tests can stand in for each.
struct WindowServices {
    RecognizeFunction recognize;                                // the recognition driver
    FrameSourceFactory openCamera;                              // camera 0 in the product
    std::function<cv::Mat(const std::string& path)> loadImage;  // three-channel 8-bit; empty when unreadable
    std::chrono::milliseconds framePause = kFramePause;
};

class MainWindow final : public WindowEvents {
  public:
    MainWindow(AppState& state, WindowSystem& windowSystem, const TextTable& texts, WindowServices services);
    ~MainWindow() override;  // ends the camera thread

    void onCreate() override;
    void onSize() override;
    void onCommand(int command) override;
    void onDestroy() override;

    // After the message loop: asks the camera thread to end and waits for it.
    void shutDown();

    bool cameraRunning() const { return cameraRunning_; }
    const PreviewDisplay& preview() const { return preview_; }

  private:
    // Menus and panes, the initial check marks, and the camera thread; false (and nothing after the
    // failing step) when a menu call fails.
    bool buildMenuBarAndDialog();
    bool buildMenuBar();
    void setInitialChecks();
    void layoutMainWindow();
    void handleCommand(int command);

    void openImageFile();
    void switchToCameraMode();
    void switchToFileMode();
    void toggleMirror();
    void selectSymbology(SymbologyMode target);
    void selectAnySymbology();
    void showAbout();

    AppState& state_;
    WindowSystem& windowSystem_;
    const TextTable& texts_;
    std::function<cv::Mat(const std::string&)> loadImage_;
    RecognizeFunction recognize_;
    PreviewDisplay preview_;
    CameraLoop camera_;
    bool cameraRunning_ = true;  // camera mode is selected from the start
};

}  // namespace plexore
