#pragma once
// The character sets that Extended Channel Interpretations name, and their conversion to UTF-8.

#include <string>
#include <string_view>

namespace plexore::content {

// The character set an ECI designator (0..999999) names, as the C library's converter knows it;
// nullptr for designators that name no character set we convert (unassigned numbers, binary data,
// user-defined and general-purpose interpretations).
const char* eciCharset(int designator) noexcept;

// Appends `bytes`, read in `charset`, to `out` as UTF-8. False (with `out` as it was) when the set
// is unknown to the converter or the bytes are not a valid text in it; a character cut off at the
// end counts as invalid.
bool appendAsUtf8(const char* charset, std::string_view bytes, std::string& out);

}  // namespace plexore::content
