#pragma once
// From the codeword matrix to the corrected text.

#include <cstdint>
#include <vector>

#include "pdf417/codeword_matrix.h"
#include "pdf417/high_level.h"

namespace plexore {

// Lays the data columns out row by row (unread cells as 0), corrects the sequence over GF(929)
// with as many check codewords as the length descriptor leaves (fewer than 2 fails: the descriptor
// was misread), decodes it and copies the text
// (at most capacity - 1 bytes and its terminator) to `text`. Returns the number of corrections
// (0..5); -1 when correction fails or needs more than 5 corrections; -2 when the codewords do not
// decode into a text, or the text does not fit `text` (it is never cut short); -3 when an ECI names
// a character set the data cannot be converted from.
int assembleAndCorrect(const CodewordMatrix& matrix, int rowCount, int dataColumns,
                       pdf417::HighLevelDecoder& decoder, std::vector<std::int32_t>& sequence, char* text,
                       int capacity);

}  // namespace plexore
