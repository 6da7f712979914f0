// Speed of one PDF417 recognition (three threshold attempts through the recognition driver) of a
// corpus symbol placed on a light canvas of camera size and of a large photo size.

#include <benchmark/benchmark.h>

#include "app/app_state.h"
#include "bench_support.h"

namespace plexore {
namespace {

const char* const kSymbols[] = {
    "pdf417/c03-r17-e2-text-c8-clean.png",   // 3 columns, 17 rows
    "pdf417/c05-r19-e3-bytes-d9-clean.png",  // 5 columns, 19 rows
    "pdf417/c07-r26-e6-text-f40-clean.png",  // 7 columns, 26 rows
};

void recognizePdf417(benchmark::State& state, cv::Size canvasSize) {
    const cv::Mat canvas = bench::corpusImageOnCanvas(kSymbols[state.range(0)], canvasSize);
    if (canvas.empty()) {
        state.SkipWithError("corpus symbol missing");
        return;
    }
    AppState app;
    if (!bench::recognizeWithMode(canvas, SymbologyMode::Pdf417, app)) {
        state.SkipWithError("the symbol was not read");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::recognizeWithMode(canvas, SymbologyMode::Pdf417, app));
    }
    state.SetLabel(kSymbols[state.range(0)]);
}

void BM_Pdf417Canvas640x480(benchmark::State& state) {
    recognizePdf417(state, bench::kCameraCanvas);
}
void BM_Pdf417Canvas1600x1200(benchmark::State& state) {
    recognizePdf417(state, bench::kPhotoCanvas);
}

BENCHMARK(BM_Pdf417Canvas640x480)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pdf417Canvas1600x1200)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plexore
