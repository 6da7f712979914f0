// Speed of one Aztec recognition (three threshold attempts through the recognition driver) of corpus
// symbols placed on a light canvas of camera size and of a large photo size.

#include <benchmark/benchmark.h>

#include "app/app_state.h"
#include "bench_support.h"

namespace plexore {
namespace {

const char* const kSymbols[] = {
    "aztec/compact-L02-a-clean.png",  // compact, 2 layers
    "aztec/full-L04-a-clean.png",     // full-range, 4 layers
    "aztec/full-L11-a-clean.png",     // full-range, 11 layers: grid lines, 10-bit codewords
};

void recognizeAztec(benchmark::State& state, cv::Size canvasSize) {
    const cv::Mat canvas = bench::corpusImageOnCanvas(kSymbols[state.range(0)], canvasSize);
    if (canvas.empty()) {
        state.SkipWithError("corpus symbol missing (run from the project root)");
        return;
    }
    AppState app;
    if (!bench::recognizeWithMode(canvas, SymbologyMode::Aztec, app)) {
        state.SkipWithError("the symbol was not read");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::recognizeWithMode(canvas, SymbologyMode::Aztec, app));
    }
    state.SetLabel(kSymbols[state.range(0)]);
}

void BM_AztecCanvas640x480(benchmark::State& state) {
    recognizeAztec(state, bench::kCameraCanvas);
}
void BM_AztecCanvas1600x1200(benchmark::State& state) {
    recognizeAztec(state, bench::kPhotoCanvas);
}

BENCHMARK(BM_AztecCanvas640x480)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AztecCanvas1600x1200)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plexore
