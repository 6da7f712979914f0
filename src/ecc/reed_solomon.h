#pragma once
// Reed-Solomon decoding over GF(2^m) with errors and erasures, for blocks shortened by leading zeros.
//
// A codeword as the caller holds it has fieldMax - padCount symbols: element 0 is the coefficient of
// the highest power, the last parityCount elements are the check symbols. Positions reported back
// (and erasures passed in) are counted in the full codeword of fieldMax symbols: full position =
// index + padCount.

#include <cstdint>
#include <memory>
#include <vector>

namespace plexore {

// One code's field tables and parameters; immutable after creation, so several threads may decode
// with the same codec. Both variants share this record; they differ in the cell of a data symbol.
struct ReedSolomonCodec {
    int symbolBits = 0;  // m
    int fieldMax = 0;    // 2^m - 1: non-zero elements, exponent modulus, log of zero
    // expTable[i] = alpha^i for i < fieldMax, expTable[fieldMax] = 0.
    std::vector<std::int32_t> expTable;
    // logTable[x] = i with alpha^i = x, logTable[0] = fieldMax.
    std::vector<std::int32_t> logTable;
    int parityCount = 0;      // check symbols, roots of the generator polynomial
    int firstRoot = 0;        // first consecutive root, in units of rootStep
    int rootStep = 0;         // roots are alpha^((firstRoot + i) * rootStep), i < parityCount
    int rootStepInverse = 0;  // rootStep^-1 modulo fieldMax
    int padCount = 0;         // leading zero symbols by which the code is shortened
};

// Build a codec, or return null when an argument is out of range (byte variant: 1 <= m <= 8;
// word variant: 1 <= m <= 30; 0 <= firstRoot < 2^m; 0 < rootStep < 2^m and coprime to 2^m - 1;
// 0 <= parityCount < 2^m; 0 <= padCount < 2^m - 1 - parityCount), when the field polynomial (a bit mask
// including x^m, e.g. 0x12D) does not bring the shift register back to 1 after 2^m - 1 steps, or when
// memory runs out. Release the result with rsRelease.
ReedSolomonCodec* rsCreateByte(int symbolBits, int fieldPolynomial, int firstRoot, int rootStep,
                               int parityCount, int padCount) noexcept;
ReedSolomonCodec* rsCreateWord(int symbolBits, int fieldPolynomial, int firstRoot, int rootStep,
                               int parityCount, int padCount) noexcept;

// Correct fieldMax - padCount symbols in place. erasurePositions may be null when erasureCount is 0;
// when given it must hold parityCount entries and receives the full positions of all symbols found
// in error. Returns 0 when every syndrome is zero (nothing written), n > 0 the number of symbols found
// in error (erasures included; errors in the shortening zone are counted but not applied), or -1
// when the block cannot be corrected or the arguments are unusable (data and erasurePositions are
// then unchanged). A pattern found is applied only when it accounts for every syndrome, so what comes
// back corrected is a codeword; but a block beyond the code's capacity may still come back as another
// codeword with a positive count. Callers that need more assurance judge the count.
int rsDecodeByte(const ReedSolomonCodec* codec, std::uint8_t* data, int* erasurePositions,
                 int erasureCount) noexcept;
int rsDecodeWord(const ReedSolomonCodec* codec, std::int32_t* data, int* erasurePositions,
                 int erasureCount) noexcept;

// As rsDecodeByte / rsDecodeWord without erasures, except that a pattern placing an error in the
// shortening zone is refused with -1 and the data left unchanged: such an error cannot be applied, so
// the block would come back as no codeword at all (a far-off reading, not a correction).
int rsDecodeByteWithinBlock(const ReedSolomonCodec* codec, std::uint8_t* data) noexcept;
int rsDecodeWordWithinBlock(const ReedSolomonCodec* codec, std::int32_t* data) noexcept;

// Free the codec (null is allowed).
void rsRelease(ReedSolomonCodec* codec) noexcept;

// x modulo fieldMax by repeated shift-and-add folding, without a division.
int rsReduce(const ReedSolomonCodec* codec, int x) noexcept;

// Owner that releases a codec when it leaves scope.
struct ReedSolomonRelease {
    void operator()(ReedSolomonCodec* codec) const noexcept { rsRelease(codec); }
};
using ReedSolomonHandle = std::unique_ptr<ReedSolomonCodec, ReedSolomonRelease>;

}  // namespace plexore
