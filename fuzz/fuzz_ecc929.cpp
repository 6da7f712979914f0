// The GF(929) Reed-Solomon decoder on arbitrary codeword sequences.
//
// Input: bytes 0-1 the check codeword count k (folded into -1 .. n), then two bytes per codeword, each
// value folded into -3 .. 931 so that the refused values below 0 and above 929 appear too.
//
// Checked: a corrected sequence is a codeword and decodes again as clean, and a refused value is
// reported as a failure. The same block through the correction with erasures (the first codewords
// erased, how many and the reserve taken from the input) changes no more than its budget allows and
// leaves a codeword too.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fuzz_bytes.h"
#include "pdf417/ecc929.h"

namespace {
constexpr int kMaxCodewords = 928;  // the largest block a symbol carries, check codewords included
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plexore::fuzz::FuzzBytes bytes(data, size);
    const std::uint16_t kField = bytes.takeU16();
    const int n = std::min(static_cast<int>(bytes.remaining() / 2), kMaxCodewords);
    const int k = static_cast<int>(kField % (n + 2)) - 1;
    std::vector<std::int32_t> codewords(static_cast<std::size_t>(n));
    bool outOfRange = false;
    for (std::int32_t& c : codewords) {
        c = static_cast<std::int32_t>(bytes.takeU16() % 935) - 3;
        outOfRange = outOfRange || c < 0 || c > 929;
    }
    const std::uint16_t shape = bytes.takeU16();
    const std::vector<std::int32_t> received = codewords;
    const int result = plexore::pdf417::rsDecode929(codewords.data(), n, k);
    if (result > 0 && k >= 1 && k < n) {
        std::vector<std::int32_t> inField = codewords;  // 929 is 0 in the field and may stay uncorrected
        for (std::int32_t& c : inField) {
            c = c == 929 ? 0 : c;
        }
        if (!plexore::pdf417::isCodeword929(inField.data(), n, k)) {
            std::abort();
        }
    }
    if (result < -1 || (outOfRange && result != -1)) {
        std::abort();
    }
    if (result > 0 && plexore::pdf417::rsDecode929(codewords.data(), n, k) != 0) {
        std::abort();
    }
    if (outOfRange || k < 1 || k >= n) {
        return 0;
    }
    const int reserve = shape % 3;
    std::vector<int> erasures;
    for (int i = 0; i < static_cast<int>(shape / 3 % (k + 1)) && i < n; ++i) {
        erasures.push_back(i);
    }
    std::vector<std::int32_t> block = received;
    for (std::int32_t& c : block) {
        c = c == 929 ? 0 : c;
    }
    const int changed = plexore::pdf417::rsCorrect929(block.data(), n, k, erasures, reserve);
    const int e = static_cast<int>(erasures.size());
    if (changed >= 0 &&
        (!plexore::pdf417::isCodeword929(block.data(), n, k) || changed > e + (k - reserve - e) / 2)) {
        std::abort();
    }
    return 0;
}
