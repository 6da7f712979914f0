// The recognition driver on small colour images: all three thresholds, the decoder the mode selects.
//
// Input: byte 0 the symbology (folded into the three modes), byte 1 width - 1, byte 2 height - 1
// (each up to kMaxSide), then blue-green-red pixels row by row; missing pixels are white.
//
// Checked: the console text stays terminated inside its buffer.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>

#include "app/app_state.h"
#include "app/recognizer.h"
#include "fuzz_bytes.h"

namespace {
constexpr int kMaxSide = 160;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plexore::fuzz::FuzzBytes bytes(data, size);
    plexore::AppState state;
    state.consoleMode = true;
    state.mode = static_cast<plexore::SymbologyMode>(bytes.takeByte() % 3);
    const int width = 1 + bytes.takeByte() % kMaxSide;
    const int height = 1 + bytes.takeByte() % kMaxSide;
    cv::Mat image(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
    const std::size_t bytesPerRow = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height && bytes.remaining() > 0; ++y) {
        const std::size_t count = std::min(bytesPerRow, bytes.remaining());
        std::memcpy(image.ptr(y), bytes.rest(), count);
        bytes.skip(count);
    }
    plexore::recognizeImage(&image, state);
    if (std::memchr(state.resultText.data(), 0, state.resultText.size()) == nullptr) {
        std::abort();
    }
    return 0;
}
