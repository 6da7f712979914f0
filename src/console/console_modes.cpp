/*
 * Holds the one table that ties each console switch to its mode and help name, and looks switches
 * up in it.
 */
#include "console/console_modes.h"

#include <array>
#include <cstring>

namespace plexore {

ConsoleModes consoleModes() {
    // Static because the returned span only points at the array, which must outlive the call.
    static constexpr std::array<ConsoleMode, 3> kModes{{
        {"-d", SymbologyMode::DataMatrix, "datamatrix"},
        {"-a", SymbologyMode::Aztec, "aztec code"},
        {"-p", SymbologyMode::Pdf417, "pdf417"},
    }};
    return kModes;
}

SymbologyMode modeForSwitch(ConsoleModes modes, const char* word) {
    for (const ConsoleMode& entry : modes) {
        if (word != nullptr && std::strcmp(entry.consoleSwitch, word) == 0) {
            return entry.mode;
        }
    }
    return SymbologyMode::None;
}

}  // namespace plexore
