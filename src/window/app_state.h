#pragma once
// The state the application shell's parts share. The window front end runs the camera loop on a
// second thread, so every field written by one thread and read by another is atomic or guarded.

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "reader/symbology_mode.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

struct AppState {
    std::atomic<SymbologyMode> mode{SymbologyMode::Aztec};
    std::atomic<bool> flip{false};
    std::atomic<bool> consoleMode{false};
    // The extended attempts after failed classic ones (data/config.dat EXTENDED, on when absent).
    std::atomic<bool> extendedRecognition{true};
    // Code menu "any symbology": every symbol of every symbology is read (not kept in the settings
    // file, whose CODE stays the symbology chosen last).
    std::atomic<bool> anySymbology{false};
    // Console mode only (one thread): the text of the last successful attempt.
    std::array<char, kTextCapacity> resultText{};
    // Raised to 50 by each successful attempt; counted down by the camera loop.
    std::atomic<std::int32_t> successFrames{0};
    bool applySettings = true;
    std::string startDirectory;  // the folder holding data/; at most 255 bytes are used
    // Where the settings are written on exit (empty: data/config.dat in startDirectory); chosen at
    // start-up, the user's configuration folder when data/ cannot be written.
    std::string settingsPath;
    // The user's configuration folder ($XDG_CONFIG_HOME or ~/.config); empty: no such fallback.
    std::string userConfigDirectory;
    // Window mode: where a successful attempt's text goes (the window's text pane). Set once by the
    // window front end before any recognition starts; safe to call from any thread.
    std::function<void(const char* text)> publishText;
};

}  // namespace plexore
