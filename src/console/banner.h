#pragma once
// The program's banner: the head of the console help and the text of the About box.

namespace plexore {

inline constexpr const char* kBannerText =
    "Plexore Labs\n"
    "Plexore Reader - barcode reader program!\n"
    "Version 1.11 Support: Aztec, Small Aztec, DataMatrix, PDF417";

}  // namespace plexore
