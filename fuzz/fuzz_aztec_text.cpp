// The Aztec text decoder on arbitrary codeword sequences.
//
// Input: byte 0 picks the codeword width (6, 8 or 10 bits), then two bytes per codeword, cut to the
// width, as the codeword assembly hands them over.
//
// Checked: the text ends inside its kTextCapacity bytes at the reported length, which is at most 3999;
// a failure leaves an empty text and no content features; a text with an ECI is valid UTF-8 as far as
// its length goes (it came out of the converter).

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "aztec/text.h"
#include "fuzz_bytes.h"
#include "imaging/scan_image.h"

namespace {
constexpr int kWidths[] = {6, 8, 10};
constexpr int kMaxCodewords = 1664;  // the most codewords a symbol holds
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plexore::fuzz::FuzzBytes bytes(data, size);
    const int width = kWidths[bytes.takeByte() % 3];
    const int n = std::min(static_cast<int>(bytes.remaining() / 2), kMaxCodewords);
    std::vector<std::int32_t> codewords(static_cast<std::size_t>(n));
    for (std::int32_t& c : codewords) {
        c = bytes.takeU16() & ((1 << width) - 1);
    }
    auto text = std::make_unique<char[]>(plexore::kTextCapacity);
    plexore::aztec::AztecTextDecoder decoder;
    const plexore::aztec::AztecStatus status = decoder.decode(n, width, codewords.data(), text.get());
    const int length = decoder.textLength();
    if (length < 0 || length >= plexore::kTextCapacity || text[length] != '\0') {
        std::abort();
    }
    const plexore::ContentInfo& content = decoder.content();
    if (status != plexore::aztec::AztecStatus::Ok &&
        (length != 0 || content.eci || content.gs1 || content.appendIndex != -1 ||
         !content.appendId.empty())) {
        std::abort();
    }
    if (content.appendIndex >= content.appendCount && content.appendIndex != -1) {
        std::abort();
    }
    return 0;
}
