#pragma once
// Reed-Solomon error correction over the prime field GF(929).

#include <cstdint>
#include <vector>

namespace plexore::pdf417 {

// Corrects the n codewords of `codewords` in place, the last k of them being check codewords
// (generator 3, roots 3^1 .. 3^k). Returns the number of corrected codewords (0 when the sequence
// already is a codeword, also when k <= 0), or -1 when a value is above 929 or below 0, the errors
// cannot be located or the corrected sequence is no codeword (a syndrome left non-zero). Unread
// codewords count as plain errors (no erasures).
int rsDecode929(std::int32_t* codewords, int n, int k);

// Corrects errors and erasures in the n codewords of `codewords` (values 0..928; the last k are check
// codewords, generator roots 3^1 .. 3^k). `erasures` lists the distinct indexes 0..n-1 whose values
// were not read (their content is ignored). Corrects only when 2 * errors + erasures <= k - reserve,
// so that `reserve` check codewords stay unused and confirm the result; every syndrome must be zero
// afterwards and every error found outside the erasures must change its codeword. Returns the
// number of changed codewords, or -1 (the sequence is then unspecified).
int rsCorrect929(std::int32_t* codewords, int n, int k, const std::vector<int>& erasures, int reserve);

// True when the n codewords (values 0..928) form a codeword with k check codewords (1 <= k < n):
// every syndrome is zero.
bool isCodeword929(const std::int32_t* codewords, int n, int k);

}  // namespace plexore::pdf417
