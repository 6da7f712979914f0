#pragma once
// The key/value table that both data files are read into: the window's texts and the two settings.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace plexore {

class TextTable {
  public:
    static constexpr int kSlotCount = 1000;  // slots made at once; more are added as entries need them
    static constexpr int kKeyBytes = 50;     // 49 characters and the terminating zero
    static constexpr int kValueBytes = 100;  // 99 characters and the terminating zero

    TextTable();

    // Empties every key; the values keep what they hold until a line with "=" overwrites them.
    void clearKeys();

    // Stores one entry in `slot` (from 0; the table grows to hold it), cutting the key to 49 and the
    // value to 99 characters. Negative slots are ignored.
    void setEntry(int slot, std::string_view key, std::string_view value);

    // The value of the first slot, in slot order, whose key equals `key` exactly (case-sensitive);
    // empty when no slot matches.
    std::string lookupText(std::string_view key) const;

  private:
    struct Slot {
        std::array<char, kKeyBytes> key{};
        std::array<char, kValueBytes> value{};
    };
    std::vector<Slot> slots_;
};

}  // namespace plexore
