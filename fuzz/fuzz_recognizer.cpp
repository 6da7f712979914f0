// The whole recognition on small colour images: every classic attempt, then the extended attempts
// when none succeeded, with the decoder the mode selects.
//
// Input: byte 0 the symbology (folded into the three modes), byte 1 width - 1, byte 2 height - 1
// (each up to kMaxSide), then blue-green-red pixels row by row; missing pixels are white.
//
// Checked: one record per classic attempt, each ended by its decoder; after a classic success nothing
// else runs and the last classic success stands; otherwise the extended attempts (with the extended
// reach) run until the first success, which stands.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <opencv2/core.hpp>
#include <vector>

#include "fuzz_bytes.h"
#include "reader/recognition.h"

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
    plexore::AttemptPlan plan;
    plan.extendedOn = true;
    const plexore::Recognition recognition =
        plexore::recognize(image, plexore::symbologyForMode(plexore::standardSymbologies(), mode), plan);
    const std::size_t classicCount = plexore::classicAttempts().size();
    const std::vector<plexore::AttemptRecord>& records = recognition.attempts;
    if (records.size() < classicCount) {
        std::abort();
    }
    int lastSuccess = -1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].end != plexore::AttemptEnd::Decoded) {
            std::abort();
        }
        if (i < classicCount && records[i].ok()) {
            lastSuccess = static_cast<int>(i);
        }
    }
    if (lastSuccess >= 0) {
        if (records.size() != classicCount || recognition.chosen != lastSuccess) {
            std::abort();  // an extended attempt ran after a classic success
        }
        return 0;
    }
    for (std::size_t i = classicCount; i < records.size(); ++i) {
        if (!records[i].attempt.decoder.extendedReach || (records[i].ok() && i + 1 != records.size())) {
            std::abort();  // a classic reach in the extended list, or attempts after the first success
        }
    }
    const int expected =
        records.size() > classicCount && records.back().ok() ? static_cast<int>(records.size()) - 1 : -1;
    if (recognition.chosen != expected) {
        std::abort();
    }
    return 0;
}
