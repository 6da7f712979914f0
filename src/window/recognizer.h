#pragma once
// The recognition published into the shared state, as the window and the camera loop consume it.

#include <opencv2/core.hpp>

#include "reader/read_workspace.h"
#include "reader/recognition.h"
#include "reader/symbology.h"
#include "window/app_state.h"

namespace plexore {

// Raised into AppState::successFrames by every successful attempt.
inline constexpr std::int32_t kSuccessFrames = 50;

// Runs the recognition of `source` (see recognize; the extended attempts when
// state.extendedRecognition is on) with the decoder that `state.mode` selects
// at each attempt, so a symbology change from the window takes effect at once. Every successful
// attempt publishes its text, cut at its first NUL byte and at kTextCapacity - 1 bytes (into
// resultText in console mode, through publishText otherwise) and sets successFrames to 50; all
// attempts always run, so the last success's text stands. Failures publish nothing. A null or
// unusable source does nothing. With a workspace (the camera loop's, kept from frame to frame; one
// recognition at a time) a recognition of one symbology takes its working storage from it instead
// of fresh memory; the outcome is the same.
void publishRecognition(const cv::Mat* source, AppState& state, ReadWorkspace* workspace = nullptr);
void publishRecognition(const cv::Mat* source, AppState& state, SymbologyTable symbologies,
                        ReadWorkspace* workspace = nullptr);

}  // namespace plexore
