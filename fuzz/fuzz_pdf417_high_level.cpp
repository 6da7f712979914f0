// The PDF417 high-level decoder on arbitrary codeword sequences.
//
// Input: two bytes per codeword folded into 0 .. 928, as error correction leaves them; the first is the
// length descriptor. One decoder object reads the input twice, as the decoder keeps it between symbols.
//
// Checked: the text is terminated at the reported length inside the working buffer; a failure leaves
// text and data empty, a success data no longer than the text (no hexadecimal digits, no frames);
// decoding the same sequence again gives the same status, text, data and content information.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_bytes.h"
#include "pdf417/high_level.h"

namespace {
constexpr int kMaxCodewords = 90 * 30 + 1;  // rows times data columns, and the terminator's place

void checkText(const plexore::pdf417::HighLevelDecoder& decoder) {
    const int length = decoder.textLength();
    if (length < 0 || length >= plexore::pdf417::HighLevelDecoder::kBufferSize ||
        decoder.text()[length] != '\0') {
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
    auto decoder = std::make_unique<plexore::pdf417::HighLevelDecoder>();
    const plexore::pdf417::HighLevelStatus first = decoder->decodeHighLevel(codewords.data(), n);
    checkText(*decoder);
    const std::string firstText(decoder->text(), static_cast<std::size_t>(decoder->textLength()));
    const std::string firstData = decoder->data();
    const bool ok = first == plexore::pdf417::HighLevelStatus::Ok;
    if ((!ok && (!firstText.empty() || !firstData.empty())) || firstData.size() > firstText.size()) {
        std::abort();
    }
    const plexore::ContentInfo firstContent = decoder->content();
    const plexore::pdf417::HighLevelStatus second = decoder->decodeHighLevel(codewords.data(), n);
    checkText(*decoder);
    const plexore::ContentInfo& content = decoder->content();
    if (first != second || firstText != std::string(decoder->text(), decoder->textLength()) ||
        firstData != decoder->data() || firstContent.eci != content.eci ||
        firstContent.appendIndex != content.appendIndex || firstContent.appendCount != content.appendCount ||
        firstContent.appendId != content.appendId) {
        std::abort();
    }
    return 0;
}
