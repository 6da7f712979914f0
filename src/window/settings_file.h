#pragma once
// The two data files of the window front end: data/config.dat (the mirror option and the symbology,
// read at start-up and written on exit) and data/text.dat (every text the window shows). Both are
// key=value lines read by one routine into one TextTable.

#include <string>
#include <string_view>

#include "window/app_state.h"
#include "window/text_table.h"

namespace plexore {

inline constexpr const char* kSettingsPath = "data/config.dat";
inline constexpr const char* kTextsPath = "data/text.dat";

// Reads `path` into `table`, one slot per piece of at most 255 characters, in file order, however
// many there are. Anything but a regular file is refused (1) without being opened. The key is
// what stands before the first "=", the value what follows it; a piece without "=" leaves its key
// empty and its value as it was. When state.applySettings is true, flip and mode are then taken from
// the FLIP and CODE entries (a missing or non-numeric entry counts as 0), and the extended
// recognition from EXTENDED (off only for a number 0; on when the entry is missing).
// Returns 0 when the file was read, 1 when it could not be opened (the table is then untouched).
int loadKeyValueFile(const std::string& path, TextTable& table, AppState& state);

// Where the settings are written: state.settingsPath, or state.startDirectory + "/data/config.dat"
// when that is empty.
std::string settingsPathOf(const AppState& state);

// Writes "FLIP=<0|1>\n", "CODE=<mode>\n" and "EXTENDED=<0|1>\n" to settingsPathOf(state) through
// replaceFile. False (the old file left as it was) when it cannot be written.
bool saveSettings(const AppState& state);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so the old file stays whole
// until the new one is complete. False, and `path` untouched, when any step fails.
bool replaceFile(const std::string& path, std::string_view bytes);

// The leading decimal number of `text` as the classic C conversion reads it (optional spaces and
// sign, digits up to the first other character, 0 when there are none), held to the int range.
int leadingInteger(const std::string& text);

}  // namespace plexore
