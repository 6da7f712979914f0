#pragma once
// The recognition driver: every recognition, from the console or the window, passes through here.

#include <opencv2/core.hpp>

#include "app/app_state.h"
#include "app/decoder_table.h"
#include "imaging/scan_image.h"

namespace plexore {

// Raised into AppState::successFrames by every successful attempt.
inline constexpr std::int32_t kSuccessFrames = 50;

// Binarises `source` (three-channel 8-bit, blue-green-red) at the thresholds 128, 80 and 180 in this
// order and hands each binary picture, rows reversed, to the decoder that `state.mode` selects at
// that moment. Every successful attempt publishes its text (into resultText in console mode, through
// publishText otherwise) and sets successFrames to 50; all three attempts always run, so the last
// success's text stands. Failures publish nothing. An attempt whose binary picture and decoder equal
// an earlier attempt's takes that attempt's outcome instead of decoding the picture again: decoders
// must give the same outcome for the same picture. The source is neither changed nor released; a null
// or empty source, or one that is not three-channel 8-bit, does nothing.
void recognizeImage(const cv::Mat* source, AppState& state);
void recognizeImage(const cv::Mat* source, AppState& state, const DecoderTable& decoders);

// Copies a one-channel 8-bit image row by row into a new owned picture whose stride is the width
// rounded up to a multiple of 4; the padding bytes are set light (255). Returns an empty record
// (no data, ownsData 0) for an empty or non-grey image or when memory runs out.
ScanImage packGreyImage(const cv::Mat& grey);

}  // namespace plexore
