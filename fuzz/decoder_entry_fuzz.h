#pragma once
// Runs one decoder on a picture built from the fuzz input and checks what its entries promise: they
// never fail loudly, a classic success leaves a text terminated inside its kTextCapacity bytes, and the
// extended reach never contradicts the classic reading of the same picture (it only goes further
// where the classic one fails, so a classic success must come back as the same success).

#include <cstddef>
#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"
#include "symbol/decoded_symbol.h"

namespace plexore::fuzz {

using DecoderEntryFunction = int (*)(ScanImage picture, int x0, int y0, int x1, int y1, PointI corners[4],
                                     char* text) noexcept;
using DecoderValueFunction = DecodedSymbol (*)(ScanImage picture, SearchRect rect,
                                               const DecoderOptions& options) noexcept;

// `refusalStatus`: the status with which the extended reach may turn down a classic success (Data
// Matrix: a block the classic correction takes although the error it found lies outside the block,
// so the block read is no codeword); -1 none; kAnyFailure where a refusal can end in any status (Aztec:
// a refused mode message or data block lets the other symbol kind's attempt have the last word).
inline constexpr int kAnyFailure = -2;
void fuzzDecoderEntry(DecoderEntryFunction decoder, DecoderValueFunction valueDecoder,
                      const std::uint8_t* data, std::size_t size, int refusalStatus = -1);

}  // namespace plexore::fuzz
