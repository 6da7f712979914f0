#include "pdf417/assembly.h"

#include <array>
#include <cstring>
#include <vector>

#include "pdf417/ecc929.h"
#include "pdf417/line_agreement.h"

namespace plexore::pdf417 {

namespace {
constexpr std::int32_t kTerminator = -200;
constexpr int kMaxCorrections = 5;
constexpr int kMinCheckCodewords = 2;

// A symbol has 2^(level + 1) check codewords, 2 to 512, and the corrected length descriptor counts
// the codewords before them. Correction went by the descriptor as read: when it corrected the
// descriptor, the sequence must also be a codeword with the check codewords the corrected one
// leaves. Fewer than were used would mean the correction leant on codewords that are data.
bool lengthFitsTheCheckCodewords(const std::int32_t* sequence, int n, int used) {
    const int k = n - sequence[0];
    if (k < 2 || k > 512 || (k & (k - 1)) != 0 || k < used) {
        return false;
    }
    return k == used || isCodeword929(sequence, n, k);
}

// The correction runs with unread cells as zeros, so it may leave one unchanged and call its value
// 0. An unread cell is an erasure all the same (one check codeword), a read codeword it changed an
// error (two): past k in all, the sequence lies beyond the correction's reach and the codeword it
// found is one of many, not the symbol's. At exactly k no check codeword is left to confirm
// anything (with two check codewords, a sequence of misread codewords "corrects" with one change
// about n times in 929, and two unread cells always fill): then every read codeword it changed
// must have been read as its new value by some scan line of its row, and no cell may be unread, as
// nothing would vouch for its value or for the codewords read around it.
bool correctionStands(const CodewordMatrix& matrix, int dataColumns, const PatternStore& store,
                      const std::vector<std::int32_t>& received, const std::int32_t* corrected, int k) {
    int used = 0;
    for (std::size_t i = 0; i < received.size(); ++i) {
        const int index = static_cast<int>(i);
        const bool unread = matrix.cells[index / dataColumns][index % dataColumns + 1] < 0;
        used += unread ? 1 : corrected[i] != received[i] ? 2 : 0;
    }
    if (used < k) {
        return true;
    }
    if (used > k) {
        return false;
    }
    for (std::size_t i = 0; i < received.size(); ++i) {
        const int index = static_cast<int>(i);
        const int row = index / dataColumns;
        const int column = index % dataColumns + 1;
        const bool unread = matrix.cells[row][column] < 0;
        if (unread || (corrected[i] != received[i] && !someLineRead(store, row, column, corrected[i]))) {
            return false;
        }
    }
    return true;
}

// The level the row indicators declare: of every indicator that carries it (the left one in rows
// 1, 4, 7..., the right one in rows 2, 5, 8...), the level more than half agree on; -1 without such
// a majority.
int declaredLevel(const CodewordMatrix& matrix, int rowCount, int dataColumns) {
    std::array<int, 10> votes{};
    int total = 0;
    for (int r = 0; r < rowCount; ++r) {
        const int column = r % 3 == 1 ? 0 : r % 3 == 2 ? dataColumns + 1 : -1;
        const std::int32_t v = column < 0 ? -1 : matrix.cells[r][column];
        if (v < 0) {
            continue;
        }
        const int level = v % 30 / 3;
        ++votes[level > 8 ? 9 : level];
        ++total;
    }
    for (int level = 0; level <= 8; ++level) {
        if (2 * votes[level] > total) {
            return level;
        }
    }
    return -1;
}
}  // namespace

int assembleAndCorrect(const CodewordMatrix& matrix, int rowCount, int dataColumns, const PatternStore& store,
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
    const std::vector<std::int32_t> received(sequence.begin(), sequence.begin() + n);
    const int corrections = rsDecode929(sequence.data(), n, k);
    if (corrections < 0 || corrections > kMaxCorrections) {
        return -1;
    }
    // The corrected descriptor must agree with the level the row indicators declare: at level 0 a
    // sequence of misread codewords comes out as a codeword about once in ten.
    const int level = declaredLevel(matrix, rowCount, dataColumns);
    if (!lengthFitsTheCheckCodewords(sequence.data(), n, k) ||
        (level >= 0 && n - sequence[0] != 2 << level)) {
        return -4;
    }
    // Measured against the check codewords the corrected descriptor leaves: where it leaves more
    // than were used, the sequence is a codeword with all of them, and those confirm the correction.
    if (!correctionStands(matrix, dataColumns, store, received, sequence.data(), n - sequence[0])) {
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

int checkReserve(int checkCodewords) {
    // Two check codewords kept at every level. With one kept, a wrong fill passes once in 929, and
    // the extended recognition reads a picture many times over: at level 0 only a sequence that is
    // already a codeword is taken, at level 1 one error or two erasures.
    return checkCodewords >= 2 ? 2 : checkCodewords;
}

int correctByLevel(const CodewordMatrix& matrix, int rowCount, int dataColumns, int ecLevel,
                   HighLevelDecoder& decoder, std::vector<std::int32_t>& sequence, char* text, int capacity) {
    if (rowCount < 1 || rowCount > kMaxRows || dataColumns < 1 || dataColumns > kMaxDataColumns ||
        ecLevel < 0 || ecLevel > 8) {
        return -1;
    }
    const int n = rowCount * dataColumns;
    const int k = 2 << ecLevel;
    if (k >= n) {
        return -1;
    }
    sequence.assign(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> erasures;
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 1; c <= dataColumns; ++c) {
            const std::int32_t value = matrix.cells[r][c];
            const int index = r * dataColumns + (c - 1);
            if (value < 0) {
                erasures.push_back(index);
            }
            sequence[index] = value < 0 ? 0 : value;
        }
    }
    sequence[n] = kTerminator;
    const int corrections = rsCorrect929(sequence.data(), n, k, erasures, checkReserve(k));
    if (corrections < 0 || sequence[0] != n - k) {
        return -1;
    }
    if (decoder.decodeHighLevel(sequence.data(), n) != HighLevelStatus::Ok) {
        return -2;
    }
    if (decoder.textLength() >= capacity) {
        return -2;
    }
    std::memcpy(text, decoder.text(), static_cast<std::size_t>(decoder.textLength()) + 1);
    return corrections;
}

}  // namespace plexore::pdf417
