#pragma once
// The window's Code menu: one entry per symbology, its command and its caption's key in
// data/text.dat. The engine's registry knows the modes only.

#include <span>

#include "reader/symbology_mode.h"

namespace plexore {

struct CodeMenuEntry {
    SymbologyMode mode = SymbologyMode::None;
    int menuCommand = 0;
    const char* textKey = "";
};

// Aztec Code, Data Matrix and PDF417, in the menu's order.
std::span<const CodeMenuEntry> codeMenuEntries();

// The entry of a mode or of a menu command; null when no entry has it.
const CodeMenuEntry* codeMenuEntryForMode(SymbologyMode mode);
const CodeMenuEntry* codeMenuEntryForCommand(int command);

}  // namespace plexore
