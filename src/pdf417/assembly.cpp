#include "pdf417/assembly.h"

#include <cstring>

#include "pdf417/ecc929.h"

namespace plexore {

namespace {
constexpr std::int32_t kTerminator = -200;
constexpr int kMaxCorrections = 5;
constexpr int kMinCheckCodewords = 2;
}  // namespace

int assembleAndCorrect(const CodewordMatrix& matrix, int rowCount, int dataColumns,
                       pdf417::HighLevelDecoder& decoder, std::vector<std::int32_t>& sequence, char* text,
                       int capacity) {
    if (rowCount < 0 || rowCount > kMaxRows || dataColumns < 0 || dataColumns > kMaxDataColumns) {
        return -1;
    }
    const int n = rowCount * dataColumns;
    sequence.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 1; c <= dataColumns; ++c) {
            const std::int32_t value = matrix.cells[r][c];
            sequence[r * dataColumns + (c - 1)] = value < 0 ? 0 : value;
        }
    }
    sequence[n] = kTerminator;
    // The check codeword count comes from the length descriptor as read, before correction.
    const int k = n > 0 ? n - sequence[0] : 0;
    // Every symbol carries at least 2 check codewords: a descriptor that leaves fewer was misread,
    // and taking the sequence as correct would deliver a text that is not the symbol's.
    if (k < kMinCheckCodewords) {
        return -1;
    }
    const int corrections = rsDecode929(sequence.data(), n, k);
    if (corrections < 0 || corrections > kMaxCorrections) {
        return -1;
    }
    const pdf417::HighLevelStatus status = decoder.decodeHighLevel(sequence.data(), n);
    if (status == pdf417::HighLevelStatus::ConversionFailed) {
        return -3;
    }
    if (status != pdf417::HighLevelStatus::Ok) {
        return -2;
    }
    if (decoder.textLength() >= capacity) {
        return -2;  // a text that does not fit fails rather than being delivered cut short
    }
    std::memcpy(text, decoder.text(), static_cast<std::size_t>(decoder.textLength()) + 1);
    return corrections;
}

}  // namespace plexore
