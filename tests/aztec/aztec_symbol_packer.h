#pragma once
// Test-only: packs Aztec text symbols into codewords of a given width, stuffing bits as an encoder
// does, so text tests can state their input as symbols.

#include <cstdint>
#include <vector>

namespace plexore::test {

struct TextSymbol {
    int value;
    int width;  // 4 (Digit), 5, 8 (byte) or 11 (long byte count)
};

inline TextSymbol sym(int v) {
    return {v, 5};
}
inline TextSymbol digit(int v) {
    return {v, 4};
}
inline TextSymbol byteSym(int v) {
    return {v, 8};
}
inline TextSymbol count11(int v) {
    return {v, 11};
}

// A codeword whose first width-1 bits are all equal gets the opposite bit appended instead of the next
// data bit; the tail is filled with ones.
inline std::vector<std::int32_t> packSymbols(const std::vector<TextSymbol>& symbols, int width) {
    std::vector<int> bits;
    for (const TextSymbol& s : symbols) {
        for (int k = s.width - 1; k >= 0; --k)
            bits.push_back((s.value >> k) & 1);
    }
    std::vector<std::int32_t> codewords;
    std::size_t i = 0;
    const std::int32_t ones = (1 << (width - 1)) - 1;
    while (i < bits.size()) {
        std::int32_t cw = 0;
        for (int k = 0; k < width - 1; ++k)
            cw = (cw << 1) | (i < bits.size() ? bits[i++] : 1);
        if (cw == 0) {
            cw = (cw << 1) | 1;
        } else if (cw == ones) {
            cw = cw << 1;
        } else {
            cw = (cw << 1) | (i < bits.size() ? bits[i++] : 1);
        }
        codewords.push_back(cw);
    }
    return codewords;
}

}  // namespace plexore::test
