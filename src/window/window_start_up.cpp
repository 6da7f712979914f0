#include "window/window_start_up.h"

#include "window/data_folder.h"
#include "window/settings_file.h"
#include "window/text_table.h"

namespace plexore {

namespace {

void showStartUpError(WindowSystem& windowSystem, const std::string& text) {
    windowSystem.messageBox(text, "Error", MessageIcon::Error, false);
}

// Loads both data files into `texts`; false after showing the error of the one that failed.
bool loadDataFiles(AppState& state, WindowSystem& windowSystem, TextTable& texts,
                   const std::string& directory) {
    state.applySettings = true;
    if (loadKeyValueFile(chooseSettingsPlace(directory, state), texts, state) != 0) {
        showStartUpError(windowSystem, std::string("Cannot open ") + kSettingsPath);
        return false;
    }
    // The text file's CODE entry is the symbology menu's title; it must not touch the mode.
    state.applySettings = false;
    if (loadKeyValueFile(directory + "/" + kTextsPath, texts, state) != 0) {
        showStartUpError(windowSystem, std::string("Cannot open ") + kTextsPath);
        return false;
    }
    return true;
}

}  // namespace

int startWindowFrontEnd(AppState& state, WindowSystem& windowSystem, WindowServices services,
                        const std::string& startDirectory) {
    TextTable texts;
    if (!loadDataFiles(state, windowSystem, texts, startDirectory)) {
        return 0;
    }
    state.startDirectory = startDirectory;
    state.consoleMode = false;
    state.publishText = [&windowSystem](const char* text) {
        windowSystem.postText(text != nullptr ? text : "");
    };

    int exitCode = 1;
    {
        MainWindow window(state, windowSystem, texts, std::move(services));
        if (windowSystem.createMainWindow(texts.lookupText("CAPTION"), kMainWindowWidth, kMainWindowHeight,
                                          window)) {
            windowSystem.showMainWindow();
            windowSystem.runMessageLoop();
        } else {
            showStartUpError(windowSystem, "Cannot create window");
            exitCode = 0;
        }
        window.shutDown();  // the camera thread ends before anything it uses goes away
    }
    state.publishText = nullptr;
    return exitCode;
}

}  // namespace plexore
