#pragma once
// Reed-Solomon error correction over the prime field GF(929).

#include <cstdint>

namespace plexore::pdf417 {

// Corrects the n codewords of `codewords` in place, the last k of them being check codewords
// (generator 3, roots 3^1 .. 3^k). Returns the number of corrected codewords (0 when the sequence
// already is a codeword, also when k <= 0), or -1 when a value is above 929 or below 0 or the
// errors cannot be located. Unread codewords count as plain errors (no erasures).
int rsDecode929(std::int32_t* codewords, int n, int k);

}  // namespace plexore::pdf417
