/*
 * Settles which folder supplies data/ and where the settings are kept. The folders passed around
 * here are the parents of data/, not data/ itself. The user's configuration folder must be in the
 * state before the settings place is chosen, as it is the fallback.
 */
#include "window/data_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "window/settings_file.h"

namespace plexore {

namespace {

// With the error_code overload, a missing or unreachable path gives false instead of an exception.
bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool isFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The settings can be replaced there: a new file is made in the folder and renamed over the old.
bool canReplaceIn(const std::string& folder) {
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string findDataFolder(const std::string& currentDirectory, const std::string& installedFolder) {
    // The current directory wins when it has data/, and is also the answer when neither folder has
    // one.
    if (isFolder(currentDirectory + "/data") || installedFolder.empty() ||
        !isFolder(installedFolder + "/data")) {
        return currentDirectory;
    }
    return installedFolder;
}

std::string installedDataFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Two steps up from the program file: /usr/bin/plexore leads to /usr/share/plexore.
        const std::filesystem::path beside = executable.parent_path().parent_path() / "share" / "plexore";
        if (isFolder((beside / "data").string())) {
            return beside.string();
        }
    }
#ifdef PLEXORE_INSTALLED_DATA_FOLDER
    return PLEXORE_INSTALLED_DATA_FOLDER;
#else
    return {};
#endif
}

std::string userConfigDirectoryFromEnvironment() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty value is passed over and HOME is tried next.
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config";
    }
    return {};
}

std::string chooseSettingsPlace(const std::string& dataFolder, AppState& state) {
    std::string beside = dataFolder + "/" + kSettingsPath;
    state.settingsPath = beside;
    if (canReplaceIn(dataFolder + "/data") || state.userConfigDirectory.empty()) {
        return beside;
    }
    state.settingsPath = state.userConfigDirectory + "/plexore/config.dat";
    // The state already names the user's file for writing, but until that file exists the path
    // returned is the one beside the data.
    return isFile(state.settingsPath) ? state.settingsPath : beside;
}

}  // namespace plexore
