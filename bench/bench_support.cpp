/*
 * Prepares a corpus picture on a white canvas and times its recognition, with the memory setting
 * applied during static initialisation, before any benchmark runs. A picture is loaded, shrunk if
 * needed, centred, then handed to the driver with the row looked up for the mode. An empty picture
 * signals a failed load and ends the benchmark as skipped.
 */
#include "bench_support.h"

#include <algorithm>

#include "pictures/picture_file.h"
#include "reader/memory_settings.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"

namespace plexore::bench {

namespace {

// The executable keeps freed memory between recognitions from its first line on; the benchmarks
// measure recognitions under the same settings.
[[maybe_unused]] const bool kMemoryKept = keepMemoryBetweenRecognitions();

}  // namespace

cv::Mat loadCorpusImage(const std::string& relative) {
    const std::string path = std::string(PLEXORE_SOURCE_DIR) + "/../shared/corpus/" + relative;
    return loadColourImage(path.c_str());
}

cv::Mat placeOnCanvas(const cv::Mat& image, cv::Size size) {
    cv::Mat canvas(size, CV_8UC3, cv::Scalar(255, 255, 255));
    if (image.empty()) {
        return canvas;
    }
    cv::Mat fitted = image;
    if (image.cols > size.width || image.rows > size.height) {
        const double scale = std::min(static_cast<double>(size.width) / image.cols,
                                      static_cast<double>(size.height) / image.rows);
        // Truncation keeps the result inside the canvas, and the minimum of 1 keeps a very thin
        // picture from vanishing. For example, 1280x480 on 640x480 gives scale 0.5, so 640x240
        // placed at (0, 120).
        const cv::Size scaled(std::max(1, static_cast<int>(image.cols * scale)),
                              std::max(1, static_cast<int>(image.rows * scale)));
        resizeArea(image, fitted, scaled);
    }
    // The pixels land in the canvas only because size and type match; a picture that is not
    // CV_8UC3 would make copyTo allocate a separate buffer.
    fitted.copyTo(canvas(
        cv::Rect((size.width - fitted.cols) / 2, (size.height - fitted.rows) / 2, fitted.cols, fitted.rows)));
    return canvas;
}

cv::Mat corpusImageOnCanvas(const std::string& relative, cv::Size size) {
    const cv::Mat image = loadCorpusImage(relative);
    // Tested here because placeOnCanvas turns an empty picture into a blank canvas, which would
    // hide the missing file.
    return image.empty() ? cv::Mat() : placeOnCanvas(image, size);
}

bool recognizeWithMode(const cv::Mat& image, SymbologyMode mode) {
    return recognize(image, symbologyForMode(standardSymbologies(), mode)).found();
}

void recognizeCorpusSymbol(benchmark::State& state, const char* relative, cv::Size size, SymbologyMode mode) {
    const cv::Mat canvas = corpusImageOnCanvas(relative, size);
    if (canvas.empty()) {
        state.SkipWithError("corpus symbol missing (run from the project root)");
        return;
    }
    // One untimed trial, so that failed readings are not timed as successes.
    if (!recognizeWithMode(canvas, mode)) {
        state.SkipWithError("the symbol was not read");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(recognizeWithMode(canvas, mode));
    }
    state.SetLabel(relative);
}

}  // namespace plexore::bench
