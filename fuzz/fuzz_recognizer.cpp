// The recognition on small colour images: every classic attempt, the decoder the mode selects.
//
// Input: byte 0 the symbology (folded into the three modes), byte 1 width - 1, byte 2 height - 1
// (each up to kMaxSide), then blue-green-red pixels row by row; missing pixels are white.
//
// Checked: one record per classic attempt, each ended by its decoder, and the chosen one is the last
// success.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>

#include "app/recognition.h"
#include "fuzz_bytes.h"

namespace {
constexpr int kMaxSide = 160;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plexore::fuzz::FuzzBytes bytes(data, size);
    const auto mode = static_cast<plexore::SymbologyMode>(bytes.takeByte() % 3);
    const int width = 1 + bytes.takeByte() % kMaxSide;
    const int height = 1 + bytes.takeByte() % kMaxSide;
    cv::Mat image(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
    const std::size_t bytesPerRow = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height && bytes.remaining() > 0; ++y) {
        const std::size_t count = std::min(bytesPerRow, bytes.remaining());
        std::memcpy(image.ptr(y), bytes.rest(), count);
        bytes.skip(count);
    }
    const plexore::Recognition recognition =
        plexore::recognize(image, plexore::symbologyForMode(plexore::standardSymbologies(), mode));
    if (recognition.attempts.size() != plexore::classicAttempts().size()) {
        std::abort();
    }
    int lastSuccess = -1;
    for (std::size_t i = 0; i < recognition.attempts.size(); ++i) {
        if (recognition.attempts[i].end != plexore::AttemptEnd::Decoded) {
            std::abort();
        }
        if (recognition.attempts[i].ok()) {
            lastSuccess = static_cast<int>(i);
        }
    }
    if (recognition.chosen != lastSuccess) {
        std::abort();
    }
    return 0;
}
