#include "aztec/codewords.h"

#include <array>

#include "aztec/text.h"
#include "ecc/reed_solomon.h"

namespace plexore::aztec {
namespace {

// The polynomial is written as a bit pattern whose top bit stands at the codeword width: 0x43 is
// 1000011 in binary, x^6 + x + 1.
struct FieldOfWidth {
    int polynomial;
    bool wordCells;  // the 10- and 12-bit fields need the codec's 32-bit cells
};

FieldOfWidth fieldOfWidth(int width) {
    switch (width) {
        case 6:
            return {0x43, false};
        case 8:
            return {0x12D, false};
        case 10:
            return {0x409, true};
        // Stands for width 12; correctCodewordBlock turns away widths other than 6, 8, 10 and 12
        // before it asks.
        default:
            return {0x1069, true};
    }
}

int decodeInByteCells(const ReedSolomonCodec* codec, std::int32_t* codewords, int count) {
    std::array<std::uint8_t, kAztecCodewordCapacity> cells{};
    for (int i = 0; i < count; ++i)
        cells[i] = static_cast<std::uint8_t>(codewords[i]);
    const int corrected = rsDecodeByte(codec, cells.data(), nullptr, 0);
    if (corrected > 0) {
        for (int i = 0; i < count; ++i)
            codewords[i] = cells[i];
    }
    return corrected;
}

}  // namespace

int aztecCodewordWidth(int layers) noexcept {
    if (layers >= 1 && layers <= 2)
        return 6;
    if (layers >= 3 && layers <= 8)
        return 8;
    if (layers >= 9 && layers <= 22)
        return 10;
    if (layers >= 23 && layers <= 32)
        return 12;
    return 0;
}

int assembleCodewords(const std::uint8_t* bits, int bitCount, int width, std::int32_t* codewords,
                      int capacity) noexcept {
    if (width != 6 && width != 8 && width != 10 && width != 12)
        return -1;
    if (bits == nullptr || codewords == nullptr || bitCount < 0 || bitCount > kAztecBitCapacity)
        return -1;
    const int count = bitCount / width;
    if (count > capacity)
        return -1;
    // The sampler reads the layers from the inside out, but the codewords start at the outer end.
    const int top = count * width - 1;
    // With 20 bits and width 6, count is 3 and top is 17: codeword 0 takes bits 17 down to 12,
    // codeword 2 bits 5 down to 0, and bits 18 and 19 are left out.
    for (int i = 0; i < count; ++i) {
        std::int32_t value = 0;
        for (int k = 0; k < width; ++k)
            value = (value << 1) | (bits[top - width * i - k] & 1);
        codewords[i] = value;
    }
    return count;
}

// Of 17 codewords, 3 corrected give 0.176 and pass, while 4 give 0.235 and exceed the limit.
bool exceedsSixBitCorrectionShare(int corrected, int codewordCount) noexcept {
    // Keeps the division from meeting a zero count.
    if (codewordCount <= 0)
        return corrected > 0;
    // The limit is the single-precision 0.2, slightly above the decimal one: exactly one fifth passes.
    return static_cast<double>(corrected) / codewordCount > static_cast<double>(0.2f);
}

bool spendsASmallBlocksWholeBudget(int corrected, int checkCodewords) noexcept {
    // A correction that spends every check codeword leaves none to confirm it. In a small block a
    // misread sequence lies that close to some codeword often enough to matter (compact one layer,
    // 6 check codewords: about 1 in 400; 4 check codewords of 8 bits in 40: about 1 in 85), in a
    // large one next to never, and those keep their whole budget.
    constexpr int kSmallBlockCheckCodewords = 14;
    return corrected > 0 && checkCodewords <= kSmallBlockCheckCodewords && 2 * corrected >= checkCodewords;
}

int correctCodewordBlock(std::int32_t* codewords, int codewordCount, int dataCodewords, int width) noexcept {
    if (width != 6 && width != 8 && width != 10 && width != 12)
        return -1;
    if (codewords == nullptr || codewordCount < 1 || codewordCount > kAztecCodewordCapacity)
        return -1;
    if (dataCodewords < 1 || dataCodewords > codewordCount)
        return -1;
    const int fieldMax = (1 << width) - 1;
    if (codewordCount > fieldMax)
        return -1;
    const FieldOfWidth field = fieldOfWidth(width);
    const int parity = codewordCount - dataCodewords;
    const int pad = fieldMax - codewordCount;  // shortens the code to the codewords present
    ReedSolomonHandle codec(field.wordCells ? rsCreateWord(width, field.polynomial, 1, 1, parity, pad)
                                            : rsCreateByte(width, field.polynomial, 1, 1, parity, pad));
    if (!codec)
        return -1;
    if (field.wordCells)
        return rsDecodeWord(codec.get(), codewords, nullptr, 0);
    return decodeInByteCells(codec.get(), codewords, codewordCount);
}

AztecStatus correctAztecCodewords(const std::uint8_t* bits, int bitCount, int layers, int dataCodewords,
                                  char* text, int* textLength, ContentInfo* content,
                                  CorrectionUse* use) noexcept {
    if (textLength != nullptr)
        *textLength = 0;
    if (content != nullptr)
        *content = ContentInfo{};
    if (text == nullptr)
        return AztecStatus::TextFailed;
    text[0] = '\0';
    const int width = aztecCodewordWidth(layers);
    if (width == 0)
        return AztecStatus::DataUncorrectable;  // no codeword width for this layer count
    std::array<std::int32_t, kAztecCodewordCapacity> codewords{};
    const int count = assembleCodewords(bits, bitCount, width, codewords.data(), kAztecCodewordCapacity);
    // More data codewords than the symbol holds cannot be corrected or read.
    if (count < 1 || dataCodewords < 1 || dataCodewords > count)
        return AztecStatus::DataUncorrectable;
    const int corrected = correctCodewordBlock(codewords.data(), count, dataCodewords, width);
    if (corrected < 0)
        return AztecStatus::DataUncorrectable;
    if (use != nullptr)
        *use = CorrectionUse{corrected, count - dataCodewords};
    if (width == 6 && exceedsSixBitCorrectionShare(corrected, count))
        return AztecStatus::DataUncorrectable;
    if (spendsASmallBlocksWholeBudget(corrected, count - dataCodewords))
        return AztecStatus::DataUncorrectable;
    return decodeAztecText(dataCodewords, width, codewords.data(), text, textLength, content);
}

}  // namespace plexore::aztec
