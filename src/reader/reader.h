#pragma once
// The library's reading with the registry row given, for front ends that bring their own rows (the
// console's tests run it with stand-in decoders); the public readBarcode reads with the standard row.

#include <opencv2/core.hpp>
#include <vector>

#include "plexore/plexore.h"
#include "reader/public_names.h"
#include "reader/read_workspace.h"
#include "reader/recognition.h"
#include "reader/symbology.h"

namespace plexore {

// The attempts `options` ask for with `row`'s decoder: the symbology's extended list less the kinds
// switched off (kept in `storage`, which must outlive the plan).
AttemptPlan attemptPlanFor(const ReadOptions& options, const SymbologyRow* row,
                           std::vector<Attempt>& storage);

// Why `image` cannot be read, ImageError::None when it can.
ImageError checkView(const ImageView& image, std::uint64_t maxPixels);

// Reads `image` with `row`'s decoder (null: no decoder, every attempt ends without one). The result's
// symbology is `symbology`. An unreadable view gives an invalid result with the error and no attempts.
// `workspace`: working storage kept by a caller that reads picture after picture; null for none.
Result readBarcode(const ImageView& image, const SymbologyRow* row, Symbology symbology,
                   const ReadOptions& options, ReadWorkspace* workspace = nullptr);
// The same, the result's symbology that of `row` (Aztec when the row is none of the three).
Result readBarcode(const ImageView& image, const SymbologyRow* row, const ReadOptions& options);

// A view of an OpenCV picture of three 8-bit channels, blue-green-red, as the image loader gives it.
ImageView bgrView(const cv::Mat& image);
// A view of a one-channel 8-bit grey picture.
ImageView greyView(const cv::Mat& image);

}  // namespace plexore
