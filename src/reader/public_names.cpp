/*
 * Translates between Symbology, SymbologyMode and text by scanning one constant table, so the
 * three lookups cannot disagree about a row.
 */
#include "reader/public_names.h"

#include <array>

namespace plexore {

namespace {

struct PublicName {
    Symbology symbology;
    SymbologyMode mode;
    const char* text;  // as toString gives it and the Python module takes it
};

// A fourth row does not compile until the 3 is raised; symbologies and modes must stay unique,
// since each lookup returns its first match.
constexpr std::array<PublicName, 3> kPublicNames{{
    {Symbology::Aztec, SymbologyMode::Aztec, "aztec"},
    {Symbology::DataMatrix, SymbologyMode::DataMatrix, "datamatrix"},
    {Symbology::Pdf417, SymbologyMode::Pdf417, "pdf417"},
}};

}  // namespace

SymbologyMode modeOf(Symbology symbology) {
    for (const PublicName& name : kPublicNames) {
        if (name.symbology == symbology) {
            return name.mode;
        }
    }
    return SymbologyMode::None;
}

std::optional<Symbology> publicSymbology(SymbologyMode mode) {
    for (const PublicName& name : kPublicNames) {
        if (name.mode == mode) {
            return name.symbology;
        }
    }
    return std::nullopt;
}

const char* toString(Symbology symbology) {
    for (const PublicName& name : kPublicNames) {
        if (name.symbology == symbology) {
            return name.text;
        }
    }
    // Reached when no row matches; the caller still gets a valid C string, not a null pointer.
    return "";
}

}  // namespace plexore
