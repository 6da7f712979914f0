#pragma once
// GS1 element strings in their human-readable form: each application identifier in brackets before
// its data, "(01)09501101530003(17)250101(10)AB1".

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace plexore {

// The group separator that ends a variable-length element string (FNC1 inside the data).
inline constexpr std::uint8_t kGroupSeparator = 0x1D;

// `data` (the bytes after the leading FNC1) as bracketed element strings; none when the data does not
// parse as element strings: an unknown identifier, a fixed-length one cut short, or a byte that no
// element string may hold.
std::optional<std::string> gs1Hri(std::span<const std::uint8_t> data);

}  // namespace plexore
