// Speed of one Data Matrix recognition (three threshold attempts through the recognition driver) of
// corpus symbols placed on a light canvas of camera size and of a large photo size.

#include <benchmark/benchmark.h>

#include "bench_support.h"

namespace plexore {
namespace {

const char* const kSymbols[] = {
    "datamatrix/dm-10x10-a-clean.png",    // the smallest square size
    "datamatrix/dm-16x48-a-clean.png",    // the largest rectangular size
    "datamatrix/dm-52x52-a-clean.png",    // 2 x 2 regions, two blocks
    "datamatrix/dm-144x144-a-clean.png",  // the largest size: 36 regions, ten blocks
};

// Pictures with grey levels between the thresholds (JPEG noise, uneven light): the three attempts see
// different binary pictures, so each is decoded, as with camera frames. The clean symbols above are
// pure black and white, and the driver decodes their one binary picture once.
const char* const kGreySymbols[] = {
    "datamatrix/dm-10x10-a-jpeg67.jpg",
    "datamatrix/dm-16x48-a-jpeg43.jpg",
    "datamatrix/dm-52x52-b-illum.png",
    "datamatrix/dm-144x144-a-illum.png",
};

void recognizeDataMatrix(benchmark::State& state, cv::Size canvasSize,
                         const char* const* symbols = kSymbols) {
    bench::recognizeCorpusSymbol(state, symbols[state.range(0)], canvasSize, SymbologyMode::DataMatrix);
}

void BM_DataMatrixCanvas640x480(benchmark::State& state) {
    recognizeDataMatrix(state, bench::kCameraCanvas);
}
void BM_DataMatrixCanvas1600x1200(benchmark::State& state) {
    recognizeDataMatrix(state, bench::kPhotoCanvas);
}

void BM_DataMatrixGreyCanvas640x480(benchmark::State& state) {
    recognizeDataMatrix(state, bench::kCameraCanvas, kGreySymbols);
}

BENCHMARK(BM_DataMatrixCanvas640x480)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataMatrixCanvas1600x1200)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataMatrixGreyCanvas640x480)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plexore
