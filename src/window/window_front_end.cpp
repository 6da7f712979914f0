/*
 * Opens the window system, fills the state and the services, and hands them to
 * startWindowFrontEnd, whose result becomes the exit code. A failed start has two ways out: a null
 * window system is reported and returns 0 here, while a fatal toolkit failure ends the process
 * inside the callback.
 */
#include "window/window_front_end.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "window/app_state.h"
#include "window/data_folder.h"
#include "window/frame_source.h"
#include "window/launch/window_launch.h"
#include "window/recognizer.h"
#include "window/window_start_up.h"
#include "winsys/open_window_system.h"

namespace plexore {

namespace {

// std::_Exit runs no destructors or exit handlers and may leave streams unflushed, hence the
// explicit flush first.
[[noreturn]] void endOnFatalStartFailure(const std::string& reason) {
    reportWindowUnavailable(reason);
    std::fflush(stderr);
    std::_Exit(0);
}

std::string currentDirectory() {
    std::error_code error;
    // The error_code form does not throw; on failure the search for the data folder starts from
    // ".".
    const std::filesystem::path directory = std::filesystem::current_path(error);
    return error ? std::string(".") : directory.string();
}

WindowServices productServices() {
    WindowServices services;
    // One workspace for the camera's frames and the files read from the window: the camera thread has
    // ended before a file is read, so two recognitions never use it at once.
    auto workspace = std::make_shared<ReadWorkspace>();
    // The capture shares ownership, so the workspace lives as long as any copy of this service.
    services.recognize = [workspace](const cv::Mat& picture, AppState& state) {
        publishRecognition(&picture, state, workspace.get());
    };
    services.openCamera = [] { return VideoCaptureFrameSource::openCamera(); };
    services.loadImage = [](const std::string& path) { return loadColourImage(path.c_str()); };
    return services;
}

}  // namespace

int runWindowFrontEnd(int, char**) {
    std::string reason;
    std::unique_ptr<WindowSystem> windowSystem = openWindowSystem(reason, endOnFatalStartFailure);
    if (!windowSystem) {
        reportWindowUnavailable(reason);
        return 0;
    }
    AppState state;
    state.userConfigDirectory = userConfigDirectoryFromEnvironment();
    return startWindowFrontEnd(state, *windowSystem, productServices(),
                               findDataFolder(currentDirectory(), installedDataFolder()));
}

}  // namespace plexore
