#pragma once
// Helpers for the benchmarks: corpus pictures placed on camera-sized or photo-sized light canvases,
// and one recognition through the driver with a chosen symbology.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <string>

#include "reader/symbology_mode.h"

namespace plexore::bench {

inline const cv::Size kCameraCanvas{640, 480};
inline const cv::Size kPhotoCanvas{1600, 1200};

// The corpus file `relative` (e.g. "aztec/full-L05-a-clean.png") beside the project folder; empty
// picture when it is missing or unreadable.
cv::Mat loadCorpusImage(const std::string& relative);

// `image` centred on a light (255) three-channel canvas of `size`; scaled down with area averaging,
// keeping its proportions, when it does not fit.
cv::Mat placeOnCanvas(const cv::Mat& image, cv::Size size);

// loadCorpusImage then placeOnCanvas; empty when the file is missing.
cv::Mat corpusImageOnCanvas(const std::string& relative, cv::Size size);

// One recognition of `image` with `mode`, as the console runs it; true when an attempt succeeded.
bool recognizeWithMode(const cv::Mat& image, SymbologyMode mode);

// The body of a corpus benchmark: `relative` placed on a canvas of `size` and recognised with `mode`
// once per iteration; the benchmark is skipped with a reason when the file is missing or not read.
void recognizeCorpusSymbol(benchmark::State& state, const char* relative, cv::Size size, SymbologyMode mode);

}  // namespace plexore::bench
