#pragma once
// What one decoder run hands back: the status of the stage that ended it, where the symbol lies, its
// data bytes (NUL bytes included) and what the symbol says about itself. A value: move it, don't share it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/geometry.h"

namespace plexore {

// Capacity of the text buffer a zero-terminated decoder entry fills, terminating zero included (at
// most 3999 data bytes).
inline constexpr int kTextCapacity = 4000;

// Content features a symbol may carry besides its data; all false / -1 / empty when absent.
struct ContentInfo {
    bool eci = false;          // an ECI designator was present; the bytes are then UTF-8 unless:
    bool unconverted = false;  // data under an ECI of no character set: the bytes as the symbol holds them
    bool gs1 = false;          // a leading FNC1 marked GS1 data
    bool readerInit = false;   // the symbol programs the reader
    int appendIndex = -1;      // structured append / macro: this symbol's position, 0-based
    int appendCount = -1;      // structured append / macro: symbols in the sequence (-1 not known)
    std::string appendId;      // structured append / macro: the sequence's file id, as the symbol gives it
};

// The symbol's size and error correction as its decoder read them; 0 / empty when not known.
struct SymbolInfo {
    int rows = 0;          // modules (Aztec, Data Matrix) or rows (PDF417)
    int columns = 0;       // modules (Aztec, Data Matrix) or data columns (PDF417)
    int layers = 0;        // Aztec layers, 0 for others
    bool compact = false;  // compact Aztec, compact PDF417
    std::string ecLevel;   // e.g. "5" for PDF417 level 5, "23%" for an Aztec check share
};

// How much of a block's correction budget a reading used: the codewords corrected in the block that
// needed the largest share, and that block's check codewords (which correct half as many errors).
// Zero check codewords: not reported.
struct CorrectionUse {
    int corrected = 0;
    int checkCodewords = 0;

    // Corrections beyond half of what the block can correct (checkCodewords / 2 errors).
    bool pastHalfBudget() const { return checkCodewords > 0 && 4 * corrected > checkCodewords; }
    // More errors than the check codewords can place uniquely: the decoder found some codeword
    // further out than its capacity, which need not be the symbol's.
    bool beyondCapacity() const { return checkCodewords > 0 && 2 * corrected > checkCodewords; }
};

class RegionFinder;

// How far a decoder reaches. The classic attempts run with everything off and must give exactly the
// outcomes they always gave; the extended recognition switches the reach on (symbol kinds and sizes
// beyond the classic set, stronger error correction).
struct DecoderOptions {
    bool extendedReach = false;
    // Working storage of the region scan for the decoder to use in place of its own, kept by the
    // caller from one decoding to the next (one decoding at a time); null: the decoder's own. It
    // changes no outcome.
    RegionFinder* regionFinder = nullptr;
    // The edge regions of the picture handed over, found already by the caller (who shares them
    // among decoders that look at the same edges): the picture comes with its edge pixels marked
    // as markEdgePixels marks the light side of each dark area over the whole search rectangle,
    // and these are the regions of that marker over the rectangle, nested, each with its points.
    // The Aztec and Data Matrix decoders then read them instead of marking and scanning, and the
    // picture may be the caller's (not owned: the caller keeps it while the decoder reads); null:
    // each decoder marks and scans for itself. It changes no outcome.
    const RegionFinder* scannedEdges = nullptr;
};

struct DecodedSymbol {
    int status = -1;                  // the decoder's documented status code; 0 is success
    std::array<PointI, 4> corners{};  // the symbol's corners in picture coordinates, where reported
    // Where `corners` stay empty for a read (the classic PDF417 attempts report none, as they never
    // have), the symbol's corners all the same, for the library.
    std::array<PointI, 4> outline{};
    std::vector<std::uint8_t> bytes;  // the text exactly as delivered, without a terminator
    // The symbol's data itself, for callers that want it rather than the console's convention: PDF417
    // bytes as bytes and numbers as digits, without hexadecimal digits or frames; for the other
    // symbologies the same as `bytes`.
    std::vector<std::uint8_t> data;
    ContentInfo content;
    SymbolInfo symbol;
    CorrectionUse dataCorrection;  // the data blocks
    CorrectionUse modeCorrection;  // Aztec's mode message; not reported by the others

    bool ok() const { return status == 0; }
};

}  // namespace plexore
