#pragma once
// Test-only systematic Reed-Solomon encoder over GF(2^m). Its field arithmetic is carry-less
// multiplication with reduction, independent of the codec's tables, so a wrong table shows up as a
// failed round trip.

#include <cstdint>
#include <vector>

namespace plexore::testing {

class SystematicEncoder {
  public:
    SystematicEncoder(int symbolBits, int fieldPolynomial, int firstRoot, int rootStep, int parityCount)
        : bits_(symbolBits), polynomial_(fieldPolynomial), parityCount_(parityCount) {
        // generator = product of (x + alpha^((firstRoot + i) * rootStep)), highest power first.
        generator_ = {1};
        for (int i = 0; i < parityCount; ++i) {
            const int root = power(static_cast<long long>(firstRoot + i) * rootStep);
            std::vector<int> next(generator_.size() + 1, 0);
            for (std::size_t j = 0; j < generator_.size(); ++j) {
                next[j] ^= generator_[j];
                next[j + 1] ^= multiply(generator_[j], root);
            }
            generator_ = next;
        }
    }

    int fieldMax() const { return (1 << bits_) - 1; }

    int multiply(int a, int b) const {
        int product = 0;
        while (b != 0) {
            if ((b & 1) != 0) {
                product ^= a;
            }
            b >>= 1;
            a <<= 1;
            if ((a >> bits_) != 0) {
                a ^= polynomial_;
            }
        }
        return product;
    }

    int power(long long exponent) const {
        exponent %= fieldMax();
        int result = 1;
        for (long long i = 0; i < exponent; ++i) {
            result = multiply(result, 2);
        }
        return result;
    }

    // The message followed by its check symbols (the remainder of message * x^parity by the generator).
    std::vector<int> encode(const std::vector<int>& message) const {
        std::vector<int> remainder(static_cast<std::size_t>(parityCount_), 0);
        for (const int symbol : message) {
            const int feedback = symbol ^ (parityCount_ > 0 ? remainder[0] : 0);
            for (int i = 0; i < parityCount_; ++i) {
                const int carried = i + 1 < parityCount_ ? remainder[i + 1] : 0;
                remainder[i] = carried ^ multiply(feedback, generator_[i + 1]);
            }
        }
        std::vector<int> codeword = message;
        codeword.insert(codeword.end(), remainder.begin(), remainder.end());
        return codeword;
    }

  private:
    int bits_;
    int polynomial_;
    int parityCount_;
    std::vector<int> generator_;
};

}  // namespace plexore::testing
