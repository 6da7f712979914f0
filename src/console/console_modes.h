#pragma once
// The console's names of the symbologies: the mode switch of the command line and the name the help
// gives it. The engine's registry knows the modes only.

#include <span>

#include "reader/symbology_mode.h"

namespace plexore {

struct ConsoleMode {
    const char* consoleSwitch = "";  // "-a": case-sensitive, the whole word
    SymbologyMode mode = SymbologyMode::None;
    const char* name = "";  // as the help names it
};

using ConsoleModes = std::span<const ConsoleMode>;

// -d, -a and -p, in the order the help has always listed them (Data Matrix first).
ConsoleModes consoleModes();

// The mode of a switch; SymbologyMode::None for a word no entry has (or null).
SymbologyMode modeForSwitch(ConsoleModes modes, const char* word);

}  // namespace plexore
