// The Data Matrix message decoder on arbitrary data codeword sequences (one byte per codeword).
//
// Checked: at most two message bytes per codeword and the macro frame without an ECI, at most 3999
// with one; nothing but the status after a failure.

#include <algorithm>
#include <cstdlib>

#include "datamatrix/message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The largest symbol holds 1558 data codewords; a little more exercises the same paths.
    const int count = static_cast<int>(std::min<std::size_t>(size, 2048));
    const plexore::datamatrix::DataMatrixMessage message =
        plexore::datamatrix::decodeDataMatrixMessage(data, count);
    const std::size_t limit = message.content.eci ? 3999 : 2 * static_cast<std::size_t>(count) + 11;
    if (message.bytes.size() > limit) {
        std::abort();
    }
    if (message.status != plexore::datamatrix::MessageStatus::Ok &&
        (!message.bytes.empty() || message.content.eci || message.content.appendIndex != -1)) {
        std::abort();
    }
    return 0;
}
