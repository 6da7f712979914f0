/*
 * Recognizes one picture and leaves the outcome in the shared AppState. A call without a table
 * gets the standard symbologies; then either all symbologies are read in one pass or attempts run
 * for the selected mode. Both ways end in publishText, which delivers the text before raising
 * successFrames.
 */
#include "window/recognizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "plexore/plexore.h"
#include "reader/reader.h"

namespace plexore {

namespace {

void publishText(AppState& state, const std::vector<std::uint8_t>& bytes) {
    // A zero-terminated text of at most kTextCapacity - 1 bytes, as the window and resultText take it.
    std::array<char, kTextCapacity> text{};
    const std::size_t length = std::min(bytes.size(), text.size() - 1);
    std::copy_n(bytes.begin(), length, text.begin());
    if (state.consoleMode) {
        // Copies up to the first NUL plus the terminator, so bytes of a longer earlier text may
        // remain behind it.
        std::memcpy(state.resultText.data(), text.data(), std::strlen(text.data()) + 1);
    } else if (state.publishText) {
        state.publishText(text.data());
    }
    // Raised even for an empty text or without a publishText callback: it marks a success, not a
    // delivery.
    state.successFrames = kSuccessFrames;
}

// Every symbol of every symbology: the texts one per line, published once.
void recognizeAny(const cv::Mat& source, AppState& state) {
    if (source.empty() || source.type() != CV_8UC3) {
        return;
    }
    ReadOptions options(state.extendedRecognition.load());
    std::vector<std::uint8_t> texts;
    for (const Result& result : readBarcodes(bgrView(source), options)) {
        if (!result.valid()) {
            continue;
        }
        // The separator precedes a text once something is collected: "A" and "B" give "A\nB", with
        // no newline at the end.
        if (!texts.empty()) {
            texts.push_back('\n');
        }
        texts.insert(texts.end(), result.classicText().begin(), result.classicText().end());
    }
    // When nothing was collected, successFrames keeps its value.
    if (!texts.empty()) {
        publishText(state, texts);
    }
}

}  // namespace

void publishRecognition(const cv::Mat* source, AppState& state, ReadWorkspace* workspace) {
    publishRecognition(source, state, standardSymbologies(), workspace);
}

void publishRecognition(const cv::Mat* source, AppState& state, SymbologyTable symbologies,
                        ReadWorkspace* workspace) {
    if (source == nullptr) {
        return;
    }
    if (state.anySymbology) {
        recognizeAny(*source, state);
        return;
    }
    AttemptPlan plan;
    plan.extendedOn = state.extendedRecognition.load();
    plan.regionFinder = workspace != nullptr ? workspace->regionFinder() : nullptr;
    recognize(
        *source, [&] { return symbologyForMode(symbologies, state.mode.load()); }, plan,
        [&](const AttemptRecord& attempt) {
            if (attempt.ok()) {
                publishText(state, attempt.symbol.bytes);
            }
        });
}

}  // namespace plexore
