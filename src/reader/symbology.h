#pragma once
// The symbologies the engine reads, one row each: the reading facts only (mode, decoder, status
// names, extended attempts and evidence). The front ends keep their own names for them (the console
// its switches and help names, the window its menu entries). A new symbology is its decoder folder
// and one row here.

#include <cstdint>
#include <functional>
#include <span>

#include "imaging/scan_image.h"
#include "reader/symbology_mode.h"
#include "symbol/attempt.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

// A decoder's value entry: takes over the picture (releases its buffer on every path), searches the
// inclusive rectangle and hands back the status, corners and text bytes.
using SymbolDecoder =
    std::function<DecodedSymbol(ScanImage picture, SearchRect rect, const DecoderOptions& options)>;

struct SymbologyRow {
    SymbologyMode mode = SymbologyMode::None;  // also the CODE value of the settings file
    SymbolDecoder decode;
    const char* (*statusName)(int status) = nullptr;  // the decoder status as diagnostics name it
    // Whether a decoder status shows a symbol the decoder got some way into: the evidence that opens
    // the gates of the costly extended attempts. Success counts too. Null: no status does.
    bool (*showsSymbol)(int status) = nullptr;
    // The attempts run after the classic ones fail, in order. Null: none.
    std::span<const Attempt> (*extendedAttempts)() = nullptr;
    // Orientations (bits as in Attempt::orientation) in which the grey picture shows the symbology's
    // patterns before any decoding (null: the statuses are the only evidence).
    std::uint32_t (*patternEvidence)(PictureView grey) = nullptr;
};

using SymbologyTable = std::span<const SymbologyRow>;

// Aztec Code, Data Matrix and PDF417, in the order of their modes.
SymbologyTable standardSymbologies();

// The row of `mode`; null when no row has it.
const SymbologyRow* symbologyForMode(SymbologyTable table, SymbologyMode mode);

}  // namespace plexore
