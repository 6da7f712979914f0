#pragma once
// The public names of the registry's symbologies: the library's Symbology values and their texts, in
// one table both ways.

#include <optional>

#include "plexore/plexore.h"
#include "reader/symbology_mode.h"

namespace plexore {

// The registry mode of a public symbology; SymbologyMode::None for a value outside the table.
SymbologyMode modeOf(Symbology symbology);

// The public name of a registry mode; none for a mode outside the table.
std::optional<Symbology> publicSymbology(SymbologyMode mode);

}  // namespace plexore
