#pragma once
// Byte strings as text: the decoded bytes are UTF-8 when an ECI says so or when they happen to be;
// otherwise the symbologies' default character set, ISO 8859-1, applies.

#include <cstdint>
#include <span>
#include <string>

namespace plexore {

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool isValidUtf8(std::span<const std::uint8_t> bytes);

// Each byte read as ISO 8859-1, written as UTF-8.
std::string latin1ToUtf8(std::span<const std::uint8_t> bytes);

}  // namespace plexore
