#pragma once
// Where the window finds data/ and keeps its settings: data/ in the current directory first, then the
// installed copy; the settings beside them when that folder can be written, otherwise in the user's
// configuration folder.

#include <string>

#include "window/app_state.h"

namespace plexore {

// The folder holding data/: `currentDirectory` when it has a data/ folder, `installedFolder` when
// that has one, otherwise `currentDirectory` (whose missing files are then reported).
std::string findDataFolder(const std::string& currentDirectory, const std::string& installedFolder);

// The installed folder holding data/: share/plexore beside the executable's folder (the install
// prefix's bin/), or the prefix the build was configured with.
std::string installedDataFolder();

// $XDG_CONFIG_HOME when it is an absolute path, otherwise $HOME/.config; empty without either.
std::string userConfigDirectoryFromEnvironment();

// Sets state.settingsPath for `dataFolder` (the folder holding data/) and returns the file to read
// the settings from: data/config.dat itself when data/ can be written; otherwise the user's copy,
// <userConfigDirectory>/plexore/config.dat, written on exit and read when it exists (data/config.dat
// until then). Without a user configuration folder the settings stay beside the data.
std::string chooseSettingsPlace(const std::string& dataFolder, AppState& state);

}  // namespace plexore
