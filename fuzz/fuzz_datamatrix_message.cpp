// The Data Matrix message decoder on arbitrary data codeword sequences (one byte per codeword).
//
// Checked: at most two message bytes per codeword.

#include <algorithm>
#include <cstdlib>

#include "datamatrix/message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The largest symbol holds 1558 data codewords; a little more exercises the same paths.
    const int count = static_cast<int>(std::min<std::size_t>(size, 2048));
    const std::optional<std::string> message = plexore::decodeDataMatrixMessage(data, count);
    if (message && message->size() > 2 * static_cast<std::size_t>(count)) {
        std::abort();
    }
    return 0;
}
