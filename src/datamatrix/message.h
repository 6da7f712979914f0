#pragma once
// Turning corrected Data Matrix data codewords into message bytes: ASCII, C40, Text, X12, EDIFACT and
// Base 256.

#include <cstdint>
#include <optional>
#include <string>

namespace plexore {

// The message bytes of `count` data codewords, or no result when the message uses a function codeword
// that is not supported (FNC1, structured append, reader programming, the macros, ECI) or any other
// codeword that ASCII rejects. The text may hold a zero byte (ASCII codeword 1); consumers that treat
// it as a zero-terminated string end it there. At most 2 bytes per codeword are produced.
std::optional<std::string> decodeDataMatrixMessage(const std::uint8_t* codewords, int count);

// Base 256 unrandomising of codeword c (0..255) at 1-based position p (>= 1):
// (c - ((149 * p) mod 255) - 1) mod 256.
int unrandomize255(int c, int position) noexcept;

}  // namespace plexore
