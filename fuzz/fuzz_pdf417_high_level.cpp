// The PDF417 high-level decoder on arbitrary codeword sequences.
//
// Input: two bytes per codeword folded into 0 .. 928, as error correction leaves them; the first is the
// length descriptor. One decoder object reads the input twice, as the decoder keeps it between symbols.
//
// Checked: the text is terminated at the reported length inside the working buffer, and decoding the
// same sequence again gives the same status and text.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_bytes.h"
#include "pdf417/high_level.h"

namespace {
constexpr int kMaxCodewords = 90 * 30 + 1;  // rows times data columns, and the terminator's place

void checkText(const plexore::HighLevelDecoder& decoder) {
    const int length = decoder.textLength();
    if (length < 0 || length >= plexore::HighLevelDecoder::kBufferSize || decoder.text()[length] != '\0') {
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plexore::fuzz::FuzzBytes bytes(data, size);
    const int n = std::min(static_cast<int>(bytes.remaining() / 2), kMaxCodewords);
    std::vector<std::int32_t> codewords(static_cast<std::size_t>(n));
    for (std::int32_t& c : codewords) {
        c = bytes.takeU16() % 929;
    }
    auto decoder = std::make_unique<plexore::HighLevelDecoder>();
    const plexore::HighLevelStatus first = decoder->decodeHighLevel(codewords.data(), n);
    checkText(*decoder);
    const std::string firstText(decoder->text(), static_cast<std::size_t>(decoder->textLength()));
    const plexore::HighLevelStatus second = decoder->decodeHighLevel(codewords.data(), n);
    checkText(*decoder);
    if (first != second || firstText != std::string(decoder->text(), decoder->textLength())) {
        std::abort();
    }
    return 0;
}
