#pragma once
// Test-only systematic Reed-Solomon encoder over GF(2^m), for building valid blocks to damage on
// purpose. Its field arithmetic is carry-less multiplication with reduction, independent of the
// codec's tables, so a wrong table in the codec shows up as a failed round trip.

#include <cstdint>
#include <vector>

namespace plexore::testing {

class RsEncoder {
  public:
    // The code whose generator has the roots alpha^((firstRoot + i) * rootStep), i < parity; the
    // readers use firstRoot 1 and rootStep 1.
    RsEncoder(int symbolBits, int fieldPolynomial, int firstRoot = 1, int rootStep = 1)
        : bits_(symbolBits), polynomial_(fieldPolynomial), firstRoot_(firstRoot), rootStep_(rootStep) {}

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

    // alpha^exponent, alpha being x (the element 2).
    int power(long long exponent) const {
        exponent %= fieldMax();
        int result = 1;
        int square = 2;
        for (; exponent > 0; exponent >>= 1) {
            if ((exponent & 1) != 0) {
                result = multiply(result, square);
            }
            square = multiply(square, square);
        }
        return result;
    }

    // The message followed by its `parity` check symbols (the remainder of message * x^parity by
    // the generator), highest power first.
    std::vector<int> encode(const std::vector<int>& message, int parity) const {
        std::vector<int> generator{1};
        for (int i = 0; i < parity; ++i) {
            const int root = power(static_cast<long long>(firstRoot_ + i) * rootStep_);
            std::vector<int> next(generator.size() + 1, 0);
            for (std::size_t j = 0; j < generator.size(); ++j) {
                next[j] ^= generator[j];
                next[j + 1] ^= multiply(generator[j], root);
            }
            generator = next;
        }
        std::vector<int> remainder(static_cast<std::size_t>(parity), 0);
        for (const int symbol : message) {
            const int feedback = symbol ^ (parity > 0 ? remainder[0] : 0);
            for (int i = 0; i < parity; ++i) {
                const int carried = i + 1 < parity ? remainder[i + 1] : 0;
                remainder[i] = carried ^ multiply(feedback, generator[i + 1]);
            }
        }
        std::vector<int> block = message;
        block.insert(block.end(), remainder.begin(), remainder.end());
        return block;
    }

    std::vector<std::uint8_t> encodeBytes(const std::vector<std::uint8_t>& message, int parity) const {
        const std::vector<int> block = encode(std::vector<int>(message.begin(), message.end()), parity);
        return std::vector<std::uint8_t>(block.begin(), block.end());
    }

  private:
    int bits_;
    int polynomial_;
    int firstRoot_;
    int rootStep_;
};

}  // namespace plexore::testing
