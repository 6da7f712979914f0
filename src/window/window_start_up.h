#pragma once
// The start-up of the window front end over a given window system: data files, window, message loop.

#include <string>

#include "window/app_state.h"
#include "window/main_window.h"
#include "winsys/window_system.h"

namespace plexore {

// Loads <startDirectory>/data/config.dat (applying its settings) and <startDirectory>/data/text.dat,
// keeps `startDirectory` for saving the settings, creates and shows the main window and runs the
// message loop until the window is destroyed. Returns the exit code: 1 after a normal end, 0 when a
// data file cannot be opened or the window cannot be created (after an "Error" message box).
int startWindowFrontEnd(AppState& state, WindowSystem& windowSystem, WindowServices services,
                        const std::string& startDirectory);

}  // namespace plexore
