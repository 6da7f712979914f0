// Speed of one PDF417 recognition (three threshold attempts through the recognition driver) of a
// corpus symbol placed on a light canvas of camera size and of a large photo size.

#include <benchmark/benchmark.h>

#include <opencv2/imgcodecs.hpp>
#include <string>

#include "app/app_state.h"
#include "app/recognizer.h"

namespace plexore {
namespace {

const char* const kSymbols[] = {
    "../shared/corpus/pdf417/c03-r17-e2-text-c8-clean.png",   // 3 columns, 17 rows
    "../shared/corpus/pdf417/c05-r19-e3-bytes-d9-clean.png",  // 5 columns, 19 rows
    "../shared/corpus/pdf417/c07-r26-e6-text-f40-clean.png",  // 7 columns, 26 rows
};

// The symbol's picture centred on a light canvas; empty when the file is missing or too large.
cv::Mat onCanvas(const char* path, int width, int height) {
    const cv::Mat symbol = cv::imread(path, cv::IMREAD_COLOR);
    if (symbol.empty() || symbol.cols > width || symbol.rows > height) {
        return {};
    }
    cv::Mat canvas(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
    symbol.copyTo(
        canvas(cv::Rect((width - symbol.cols) / 2, (height - symbol.rows) / 2, symbol.cols, symbol.rows)));
    return canvas;
}

void recognizePdf417(benchmark::State& state, int width, int height) {
    const cv::Mat canvas = onCanvas(kSymbols[state.range(0)], width, height);
    if (canvas.empty()) {
        state.SkipWithError("corpus symbol missing (run from the project root)");
        return;
    }
    AppState app;
    app.mode = SymbologyMode::Pdf417;
    app.consoleMode = true;
    recognizeImage(&canvas, app);
    if (app.successFrames != kSuccessFrames || app.resultText[0] == 0) {
        state.SkipWithError("the symbol was not read");
        return;
    }
    for (auto _ : state) {
        recognizeImage(&canvas, app);
        benchmark::DoNotOptimize(app.resultText.data());
    }
}

void BM_Pdf417Canvas640x480(benchmark::State& state) {
    recognizePdf417(state, 640, 480);
}
void BM_Pdf417Canvas1600x1200(benchmark::State& state) {
    recognizePdf417(state, 1600, 1200);
}

BENCHMARK(BM_Pdf417Canvas640x480)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pdf417Canvas1600x1200)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plexore
