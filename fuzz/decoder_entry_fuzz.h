#pragma once
// Runs one decoder entry on a picture built from the fuzz input and checks what the entry promises:
// it never fails loudly, and a success leaves a text terminated inside its kTextCapacity bytes.

#include <cstddef>
#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore::fuzz {

using DecoderEntryFunction = int (*)(ScanImage picture, int x0, int y0, int x1, int y1, PointI corners[4],
                                     char* text) noexcept;

void fuzzDecoderEntry(DecoderEntryFunction decoder, const std::uint8_t* data, std::size_t size);

}  // namespace plexore::fuzz
