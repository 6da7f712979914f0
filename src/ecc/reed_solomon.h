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

// How a block came out of the decoder.
enum class RsStatus {
    Clean,          // every syndrome zero: nothing to correct
    Corrected,      // a pattern found and applied: the block is now a codeword
    Uncorrectable,  // no error pattern within the check symbols' reach explains the syndromes
    OutsideBlock,   // the only pattern found places an error before the block's first symbol
    NotACodeword,   // the corrected block still has a non-zero syndrome
    Unusable,       // null codec or data, symbols or erasures out of range, no memory
};

struct RsOutcome {
    RsStatus status = RsStatus::Unusable;
    int corrected = 0;  // symbols found in error (erasures included) when Corrected

    bool ok() const { return status == RsStatus::Clean || status == RsStatus::Corrected; }
};

// Correct fieldMax - padCount symbols in place. erasurePositions may be null when erasureCount is 0;
// when given it must hold parityCount entries and receives the full positions of all symbols found
// in error. A block is handed back changed only as a codeword whose every correction lies inside it:
// a pattern that places an error in the shortening zone (which cannot be applied) is refused, and the
// corrected block is checked to have zero syndromes. Otherwise data and erasurePositions are
// unchanged. A pattern beyond the code's capacity (2 errors + erasures > check symbols) is refused too;
// a block damaged beyond it may still land within the capacity of another codeword: callers that need
// more assurance judge the count against the check symbols.
RsOutcome rsCorrectByte(const ReedSolomonCodec* codec, std::uint8_t* data, int* erasurePositions,
                        int erasureCount) noexcept;
RsOutcome rsCorrectWord(const ReedSolomonCodec* codec, std::int32_t* data, int* erasurePositions,
                        int erasureCount) noexcept;

// The same as a count: 0 clean, n > 0 corrected, -1 for every failure.
int rsDecodeByte(const ReedSolomonCodec* codec, std::uint8_t* data, int* erasurePositions,
                 int erasureCount) noexcept;
int rsDecodeWord(const ReedSolomonCodec* codec, std::int32_t* data, int* erasurePositions,
                 int erasureCount) noexcept;

// Without erasures.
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
