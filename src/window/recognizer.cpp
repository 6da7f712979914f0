#include "window/recognizer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace plexore {

namespace {

void publishText(AppState& state, const std::vector<std::uint8_t>& bytes) {
    // A zero-terminated text of at most kTextCapacity - 1 bytes, as the window and resultText take it.
    std::array<char, kTextCapacity> text{};
    const std::size_t length = std::min(bytes.size(), text.size() - 1);
    std::copy_n(bytes.begin(), length, text.begin());
    if (state.consoleMode) {
        std::memcpy(state.resultText.data(), text.data(), std::strlen(text.data()) + 1);
    } else if (state.publishText) {
        state.publishText(text.data());
    }
    state.successFrames = kSuccessFrames;
}

}  // namespace

void recognizeImage(const cv::Mat* source, AppState& state) {
    recognizeImage(source, state, standardSymbologies());
}

void recognizeImage(const cv::Mat* source, AppState& state, SymbologyTable symbologies) {
    if (source == nullptr) {
        return;
    }
    AttemptPlan plan;
    plan.extendedOn = state.extendedRecognition.load();
    recognize(
        *source, [&] { return symbologyForMode(symbologies, state.mode.load()); }, plan,
        [&](const AttemptRecord& attempt) {
            if (attempt.ok()) {
                publishText(state, attempt.symbol.bytes);
            }
        });
}

}  // namespace plexore
