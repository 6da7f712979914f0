#pragma once
// From the codeword matrix to the corrected text.

#include <cstdint>
#include <vector>

#include "pdf417/codeword_matrix.h"
#include "pdf417/high_level.h"
#include "pdf417/second_chance.h"

namespace plexore::pdf417 {

// Lays the data columns out row by row (unread cells as 0), corrects the sequence over GF(929)
// with as many check codewords as the length descriptor leaves (fewer than 2 fails: the descriptor
// was misread), decodes it and copies the text
// (at most capacity - 1 bytes and its terminator) to `text`. Returns the number of corrections
// (0..5); -1 when correction fails or needs more than 5 corrections, when unread cells (one check
// codeword each) and changed read codewords (two each) need more than the check codewords, or when
// they need exactly that many and a cell is unread or a changed codeword was not read as its new
// value by any scan line of its row in `store`; -2 when the codewords do not
// decode into a text, or the text does not fit `text` (it is never cut short); -3 when an ECI names
// a character set the data cannot be converted from; -4 when the corrected length descriptor leaves
// a number of check codewords that is no power of two from 2 to 512, or one the sequence does not
// fit.
int assembleAndCorrect(const CodewordMatrix& matrix, int rowCount, int dataColumns, const PatternStore& store,
                       pdf417::HighLevelDecoder& decoder, std::vector<std::int32_t>& sequence, char* text,
                       int capacity);

// Check codewords kept unused to confirm a correction by level: two at every level (so level 0,
// with two, corrects nothing).
int checkReserve(int checkCodewords);

// The same with the error correction the symbol declares: 2^(level + 1) check codewords (level 0..8
// from the row indicators), unread cells passed as erasures, up to 2 * errors + erasures <=
// check codewords - checkReserve(...) corrected. After correction the length descriptor must
// count exactly the codewords before the check codewords. Returns as assembleAndCorrect, with no
// limit of 5.
int correctByLevel(const CodewordMatrix& matrix, int rowCount, int dataColumns, int ecLevel,
                   HighLevelDecoder& decoder, std::vector<std::int32_t>& sequence, char* text, int capacity);

}  // namespace plexore::pdf417
