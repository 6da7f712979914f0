// The GF(2^m) Reed-Solomon codec, byte and word cells, on arbitrary blocks with arbitrary erasures.
//
// Input: byte 0 picks a code (the fields the decoders use), byte 1 the check symbol count, byte 2 the
// block length, byte 3 the erasure count; then erasure positions (one byte each, folded into the
// field), then the symbols (one byte each in byte cells, two in word cells, taken as they come, so
// out-of-range symbols are fed too).
//
// Checked: a refused block comes back unchanged; a corrected block whose corrections all lie in the
// symbols present decodes again as clean; no more symbols are reported than check symbols exist.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ecc/reed_solomon.h"
#include "fuzz_bytes.h"

namespace {

using plexore::fuzz::FuzzBytes;

struct FieldChoice {
    int symbolBits;
    int polynomial;
    bool wordCells;
};

// The mode message, the 6-, 8-, 10- and 12-bit codeword fields, Data Matrix's field.
constexpr FieldChoice kFields[] = {
    {4, 0x13, false}, {6, 0x43, false},  {8, 0x12D, false},  {6, 0x43, true},
    {8, 0x12D, true}, {10, 0x409, true}, {12, 0x1069, true},
};

void fail() {
    std::abort();
}

template <typename Cell>
void checkBlock(const plexore::ReedSolomonCodec* codec, std::vector<Cell>& block, std::vector<int>& erasures,
                int erasureCount,
                int (*decode)(const plexore::ReedSolomonCodec*, Cell*, int*, int) noexcept) {
    const std::vector<Cell> before = block;
    const std::vector<int> erasuresBefore = erasures;
    const int result = decode(codec, block.data(), erasures.data(), erasureCount);
    if (result < -1 || result > codec->parityCount) {
        fail();
    }
    if (result <= 0) {
        if (block != before || (result == -1 && erasures != erasuresBefore)) {
            fail();
        }
        return;
    }
    // A correction is only ever handed back inside the block, and the block is then a codeword.
    for (int k = 0; k < result; ++k) {
        if (erasures[k] < codec->padCount || erasures[k] >= codec->fieldMax) {
            fail();
        }
    }
    if (decode(codec, block.data(), nullptr, 0) != 0) {
        fail();
    }
}

template <typename Cell>
std::vector<Cell> readBlock(FuzzBytes& bytes, int length, bool wordCells) {
    std::vector<Cell> block(static_cast<std::size_t>(length));
    for (Cell& symbol : block) {
        symbol = static_cast<Cell>(wordCells ? bytes.takeU16() : bytes.takeByte());
    }
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    const FieldChoice& field = kFields[bytes.takeByte() % std::size(kFields)];
    const int fieldMax = (1 << field.symbolBits) - 1;
    const int parity = bytes.takeByte() % fieldMax;
    // 1 .. fieldMax symbols present; the rest of the code length is the shortening zone.
    const int length = std::max(parity + 1, 1 + static_cast<int>(bytes.takeU16() % fieldMax));
    const int pad = fieldMax - length;
    const int erasureCount = bytes.takeByte() % (parity + 1);
    std::vector<int> erasures(static_cast<std::size_t>(parity) + 1, 0);
    for (int i = 0; i < erasureCount; ++i) {
        erasures[i] = pad + bytes.takeU16() % length;
    }
    plexore::ReedSolomonHandle codec(
        field.wordCells ? plexore::rsCreateWord(field.symbolBits, field.polynomial, 1, 1, parity, pad)
                        : plexore::rsCreateByte(field.symbolBits, field.polynomial, 1, 1, parity, pad));
    if (!codec) {
        // Every argument above is in range: the codec must be built (pad == fieldMax - 1 - parity
        // is the one edge the codec refuses).
        if (pad < fieldMax - 1 - parity) {
            fail();
        }
        return 0;
    }
    if (field.wordCells) {
        auto block = readBlock<std::int32_t>(bytes, length, true);
        checkBlock<std::int32_t>(codec.get(), block, erasures, erasureCount, &plexore::rsDecodeWord);
    } else {
        auto block = readBlock<std::uint8_t>(bytes, length, false);
        checkBlock<std::uint8_t>(codec.get(), block, erasures, erasureCount, &plexore::rsDecodeByte);
    }
    return 0;
}
