// Speed of one Data Matrix recognition (three threshold attempts through the recognition driver) of
// corpus symbols placed on a light canvas of camera size and of a large photo size.

#include <benchmark/benchmark.h>

#include "app/app_state.h"
#include "bench_support.h"

namespace plexore {
namespace {

const char* const kSymbols[] = {
    "datamatrix/dm-10x10-a-clean.png",    // the smallest square size
    "datamatrix/dm-16x48-a-clean.png",    // the largest rectangular size
    "datamatrix/dm-52x52-a-clean.png",    // 2 x 2 regions, two blocks
    "datamatrix/dm-144x144-a-clean.png",  // the largest size: 36 regions, ten blocks
};

void recognizeDataMatrix(benchmark::State& state, cv::Size canvasSize) {
    const cv::Mat canvas = bench::corpusImageOnCanvas(kSymbols[state.range(0)], canvasSize);
    if (canvas.empty()) {
        state.SkipWithError("corpus symbol missing (run from the project root)");
        return;
    }
    AppState app;
    if (!bench::recognizeWithMode(canvas, SymbologyMode::DataMatrix, app)) {
        state.SkipWithError("the symbol was not read");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::recognizeWithMode(canvas, SymbologyMode::DataMatrix, app));
    }
    state.SetLabel(kSymbols[state.range(0)]);
}

void BM_DataMatrixCanvas640x480(benchmark::State& state) {
    recognizeDataMatrix(state, bench::kCameraCanvas);
}
void BM_DataMatrixCanvas1600x1200(benchmark::State& state) {
    recognizeDataMatrix(state, bench::kPhotoCanvas);
}

BENCHMARK(BM_DataMatrixCanvas640x480)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataMatrixCanvas1600x1200)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plexore
