/*
 * Links each symbology to its menu command and caption key in one constant table, which both
 * lookups scan from the front. The table has static storage, so the pointers handed out stay
 * valid.
 */
#include "window/code_menu.h"

#include <array>

#include "window/menu_commands.h"

namespace plexore {

std::span<const CodeMenuEntry> codeMenuEntries() {
    static constexpr std::array<CodeMenuEntry, 3> kEntries{{
        {SymbologyMode::Aztec, menu_command::kAztec, "CODE1"},
        {SymbologyMode::DataMatrix, menu_command::kDataMatrix, "CODE2"},
        {SymbologyMode::Pdf417, menu_command::kPdf417, "CODE3"},
    }};
    return kEntries;
}

// SymbologyMode::None has no entry and gives null, so test the result before use.
const CodeMenuEntry* codeMenuEntryForMode(SymbologyMode mode) {
    for (const CodeMenuEntry& entry : codeMenuEntries()) {
        if (entry.mode == mode) {
            return &entry;
        }
    }
    return nullptr;
}

const CodeMenuEntry* codeMenuEntryForCommand(int command) {
    for (const CodeMenuEntry& entry : codeMenuEntries()) {
        if (entry.menuCommand == command) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace plexore
