#pragma once
// The PDF417 codeword bar-space patterns: three cluster tables of 929 entries each.

#include <array>
#include <cstdint>

namespace plexore::pdf417 {

inline constexpr int kCodewordCount = 929;    // codeword values 0..928
inline constexpr int kPatternTableCount = 3;  // tables 1, 2, 3 hold clusters 0, 3, 6
inline constexpr int kPatternElements = 8;    // bar, space, bar, space, bar, space, bar, space
inline constexpr int kPatternModules = 17;    // every pattern spans 17 modules

using CodewordPattern = std::array<std::uint8_t, kPatternElements>;

// Entry (t - 1) * kCodewordCount + v is codeword v of table t (1..3); widths in modules, each 1..6.
extern const CodewordPattern kCodewordPatterns[kPatternTableCount * kCodewordCount];

}  // namespace plexore::pdf417
