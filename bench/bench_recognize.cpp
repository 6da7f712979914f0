// The driver's own cost: three grey conversions, thresholds, packings and row reversals of a blank
// camera frame, with each decoder giving up on it.

#include <benchmark/benchmark.h>

#include "bench_support.h"

namespace plexore::bench {
namespace {

void BM_RecognizeBlankCameraFrame(benchmark::State& state) {
    const cv::Mat frame = placeOnCanvas(cv::Mat(), kCameraCanvas);
    const auto mode = static_cast<SymbologyMode>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(recognizeWithMode(frame, mode));
    }
}

// 0 Aztec, 1 Data Matrix, 2 PDF417, -1 no symbology (the driver alone).
BENCHMARK(BM_RecognizeBlankCameraFrame)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plexore::bench
