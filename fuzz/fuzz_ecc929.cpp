// The GF(929) Reed-Solomon decoder on arbitrary codeword sequences.
//
// Input: bytes 0-1 the check codeword count k (folded into -1 .. n), then two bytes per codeword, each
// value folded into -3 .. 931 so that the refused values below 0 and above 929 appear too.
//
// Checked: a corrected sequence decodes again as clean, and a refused value is reported as a failure.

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
    const int result = plexore::pdf417::rsDecode929(codewords.data(), n, k);
    if (result < -1 || (outOfRange && result != -1)) {
        std::abort();
    }
    if (result > 0 && plexore::pdf417::rsDecode929(codewords.data(), n, k) != 0) {
        std::abort();
    }
    return 0;
}
