// Speed of one Aztec recognition (three threshold attempts through the recognition driver) of corpus
// symbols placed on a light canvas of camera size and of a large photo size.

#include <benchmark/benchmark.h>

#include "bench_support.h"

namespace plexore {
namespace {

const char* const kSymbols[] = {
    "aztec/compact-L02-a-clean.png",  // compact, 2 layers
    "aztec/full-L04-a-clean.png",     // full-range, 4 layers
    "aztec/full-L11-a-clean.png",     // full-range, 11 layers: grid lines, 10-bit codewords
};

void recognizeAztec(benchmark::State& state, cv::Size canvasSize) {
    bench::recognizeCorpusSymbol(state, kSymbols[state.range(0)], canvasSize, SymbologyMode::Aztec);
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
