// Speed of one PDF417 recognition (three threshold attempts through the recognition driver) of a
// corpus symbol placed on a light canvas of camera size and of a large photo size.

#include <benchmark/benchmark.h>

#include "bench_support.h"

namespace plexore {
namespace {

const char* const kSymbols[] = {
    "pdf417/c03-r17-e2-text-c8-clean.png",   // 3 columns, 17 rows
    "pdf417/c05-r19-e3-bytes-d9-clean.png",  // 5 columns, 19 rows
    "pdf417/c07-r26-e6-text-f40-clean.png",  // 7 columns, 26 rows
};

void recognizePdf417(benchmark::State& state, cv::Size canvasSize) {
    bench::recognizeCorpusSymbol(state, kSymbols[state.range(0)], canvasSize, SymbologyMode::Pdf417);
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
