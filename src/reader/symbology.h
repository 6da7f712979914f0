#pragma once
// The symbologies the reader knows, one row each: how the console, the window and the recognition
// driver name, select and decode it. A new symbology is its decoder folder and one row here.

#include <functional>
#include <span>

#include "reader/symbology_mode.h"
#include "imaging/scan_image.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

// A decoder's value entry: takes over the picture (releases its buffer on every path), searches the
// inclusive rectangle and hands back the status, corners and text bytes.
using SymbolDecoder =
    std::function<DecodedSymbol(ScanImage picture, SearchRect rect, const DecoderOptions& options)>;

struct SymbologyRow {
    SymbologyMode mode = SymbologyMode::None;  // also the CODE value of the settings file
    const char* consoleSwitch = "";            // "-a": case-sensitive, the whole word
    int menuCommand = 0;                       // the entry of the window's Code menu
    const char* textKey = "";                  // the entry's caption key in data/text.dat
    SymbolDecoder decode;
    const char* name = "";                     // as the console help names it
    int helpPosition = 0;                      // place in the help's list of modes
    const char* (*statusName)(int status) = nullptr;  // the decoder status as diagnostics name it
};

using SymbologyTable = std::span<const SymbologyRow>;

// Aztec Code, Data Matrix and PDF417, in the order of the window's Code menu.
SymbologyTable standardSymbologies();

// The row of `mode`, of a console switch, or of a menu command; null when no row has it.
const SymbologyRow* symbologyForMode(SymbologyTable table, SymbologyMode mode);
const SymbologyRow* symbologyForSwitch(SymbologyTable table, const char* word);
const SymbologyRow* symbologyForMenuCommand(SymbologyTable table, int command);

}  // namespace plexore
