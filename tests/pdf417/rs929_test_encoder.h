#pragma once
// Test-only Reed-Solomon encoder over GF(929) with generator roots 3^1 .. 3^k.

#include <cstdint>
#include <vector>

namespace plexore::testing {

inline std::int32_t gfMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(std::int64_t{a} * b % 929);
}

// Appends k check codewords to `data`: the negated remainder of data(x) * x^k modulo
// (x - 3)(x - 3^2)...(x - 3^k); the first codeword is the highest coefficient.
inline std::vector<std::int32_t> rsEncode929(std::vector<std::int32_t> data, int k) {
    std::vector<std::int32_t> g{1};  // highest degree first
    std::int32_t root = 1;
    for (int j = 1; j <= k; ++j) {
        root = gfMul(root, 3);
        std::vector<std::int32_t> next(g.size() + 1, 0);
        for (std::size_t i = 0; i < g.size(); ++i) {
            next[i] = (next[i] + g[i]) % 929;
            next[i + 1] = (next[i + 1] + 929 - gfMul(g[i], root)) % 929;
        }
        g = next;
    }
    std::vector<std::int32_t> remainder(data);
    remainder.resize(data.size() + k, 0);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::int32_t factor = remainder[i];
        for (std::size_t j = 0; j < g.size(); ++j) {
            remainder[i + j] = (remainder[i + j] + 929 - gfMul(factor, g[j])) % 929;
        }
    }
    for (int j = 0; j < k; ++j) {
        data.push_back((929 - remainder[remainder.size() - k + j]) % 929);
    }
    return data;
}

}  // namespace plexore::testing
