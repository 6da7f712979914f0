/*
 * Keeps entries by slot number and finds them by a scan from slot 0. Clearing the keys is enough
 * to retire old entries: their values stay, but no non-empty key leads to them.
 */
#include "window/text_table.h"

#include <algorithm>
#include <cstring>

namespace plexore {

namespace {

template <std::size_t N>
void storeCut(std::array<char, N>& target, std::string_view text) {
    // One byte is held back for the zero, so a 60-character key keeps its first 49.
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(target.data(), text.data(), length);
    target[length] = '\0';
}

}  // namespace

TextTable::TextTable() : slots_(kSlotCount) {}

void TextTable::clearKeys() {
    for (Slot& slot : slots_) {
        slot.key[0] = '\0';
    }
}

void TextTable::setEntry(int slot, std::string_view key, std::string_view value) {
    if (slot < 0) {
        return;
    }
    // A file of more than a thousand lines keeps its later keys (the settings among them).
    if (static_cast<std::size_t>(slot) >= slots_.size()) {
        slots_.resize(static_cast<std::size_t>(slot) + 1);
    }
    storeCut(slots_[slot].key, key);
    storeCut(slots_[slot].value, value);
}

std::string TextTable::lookupText(std::string_view key) const {
    for (const Slot& slot : slots_) {
        // Compares up to the stored zero, so remains of a longer earlier key do not count.
        if (key == std::string_view(slot.key.data())) {
            return std::string(slot.value.data());
        }
    }
    return {};
}

}  // namespace plexore
