/*
 * Multiplies field elements by adding exponents from two tables that the constructor fills and the
 * encoding methods then just read. encode expands a generator polynomial from its roots, divides
 * the data by it and appends the remainder; encodeBytes wraps it for byte vectors.
 */
#pragma once
// Test-only systematic Reed-Solomon encoder over GF(2^m) whose code has the roots alpha^1 ..
// alpha^parity, the code the readers correct. Builds valid blocks to damage on purpose.

#include <cstdint>
#include <vector>

namespace plexore::test {

class TestRsEncoder {
  public:
    TestRsEncoder(int symbolBits, int fieldPolynomial)
        : fieldMax_((1 << symbolBits) - 1),
          exp_(2 * static_cast<std::size_t>(fieldMax_) + 2),
          log_(fieldMax_ + 1) {
        int sr = 1;
        // Two cycles of powers are stored so that multiply can add two logarithms without reducing
        // the sum. fieldPolynomial must include its top term: with 4 bits and 0x13, 8 doubles to
        // 16, and 16 ^ 19 gives 3.
        for (int i = 0; i < 2 * fieldMax_ + 2; ++i) {
            exp_[i] = sr;
            if (i < fieldMax_)
                log_[sr] = i;
            sr <<= 1;
            if (sr & (fieldMax_ + 1))
                sr ^= fieldPolynomial;
        }
    }

    // The block: data followed by `parity` check symbols.
    std::vector<std::int32_t> encode(const std::vector<std::int32_t>& data, int parity) const {
        std::vector<std::int32_t> generator{1};  // highest power first
        // Each pass multiplies by (x + alpha^i); subtraction is XOR in this field.
        for (int i = 1; i <= parity; ++i) {
            std::vector<std::int32_t> next(generator.size() + 1, 0);
            for (std::size_t j = 0; j < generator.size(); ++j) {
                next[j] ^= generator[j];
                next[j + 1] ^= multiply(generator[j], exp_[i]);
            }
            generator = next;
        }
        std::vector<std::int32_t> remainder(parity, 0);
        // Long division as a shift register: feedback is the multiple of the generator that
        // cancels the leading term, so generator[0], which is 1, is skipped.
        for (std::int32_t d : data) {
            const std::int32_t feedback = d ^ (parity > 0 ? remainder[0] : 0);
            for (int j = 0; j + 1 < parity; ++j)
                remainder[j] = remainder[j + 1];
            if (parity > 0)
                remainder[parity - 1] = 0;
            for (int j = 0; j < parity; ++j)
                remainder[j] ^= multiply(feedback, generator[j + 1]);
        }
        std::vector<std::int32_t> block = data;
        block.insert(block.end(), remainder.begin(), remainder.end());
        return block;
    }

    // Needs symbols of at most 8 bits, or the narrowing would cut them.
    std::vector<std::uint8_t> encodeBytes(const std::vector<std::uint8_t>& data, int parity) const {
        const std::vector<std::int32_t> block =
            encode(std::vector<std::int32_t>(data.begin(), data.end()), parity);
        return std::vector<std::uint8_t>(block.begin(), block.end());
    }

  private:
    std::int32_t multiply(std::int32_t a, std::int32_t b) const {
        // Zero has no logarithm.
        if (a == 0 || b == 0)
            return 0;
        return exp_[log_[a] + log_[b]];
    }

    int fieldMax_;
    std::vector<std::int32_t> exp_;
    std::vector<std::int32_t> log_;
};

}  // namespace plexore::test
