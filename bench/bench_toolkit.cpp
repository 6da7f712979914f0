// Speed of the toolkit's two heaviest passes: collecting the edge regions of a camera-sized picture
// and sampling the largest Data Matrix grid.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "imaging/image_prep.h"
#include "imaging/module_grid.h"
#include "imaging/region_finder.h"
#include "imaging/scan_image.h"

namespace plexore {
namespace {

// An owned one-byte-per-pixel picture of light pixels with a field of random dark modules of `module`
// pixels inside the given box; a fixed seed keeps every run identical.
class BenchPicture {
  public:
    BenchPicture(int width, int height) {
        image_.width = width;
        image_.height = height;
        image_.stride = (width + 3) / 4 * 4;
        image_.format = 1;
        image_.ownsData = 1;
        image_.data = allocatePixels(static_cast<std::size_t>(image_.stride) * height);
        std::fill(image_.data, image_.data + static_cast<std::size_t>(image_.stride) * height, 255);
    }
    ~BenchPicture() { releaseScanImage(image_); }
    BenchPicture(const BenchPicture&) = delete;
    BenchPicture& operator=(const BenchPicture&) = delete;

    void randomModules(int x0, int y0, int count, int module) {
        std::mt19937 random(12345);
        for (int r = 0; r < count; ++r) {
            for (int c = 0; c < count; ++c) {
                if ((random() & 1) == 0) {
                    continue;
                }
                for (int y = y0 + r * module; y < y0 + (r + 1) * module; ++y) {
                    std::fill_n(image_.data + static_cast<std::size_t>(y) * image_.stride + x0 + c * module,
                                module, 0);
                }
            }
        }
    }

    ScanImage image() const { return image_; }

  private:
    ScanImage image_;
};

void BM_RegionFinderScan(benchmark::State& state) {
    BenchPicture picture(640, 480);
    picture.randomModules(80, 30, 70, 6);
    const ScanImage image = picture.image();
    markEdgePixels(image, 0, 0, image.width - 1, image.height - 1, 1);
    for (auto _ : state) {
        RegionFinder finder;
        const ScanStatus status = finder.scan(image, 0, 0, image.width - 1, image.height - 1, 128, 1);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(finder.regionCount);
    }
}
BENCHMARK(BM_RegionFinderScan)->Unit(benchmark::kMillisecond);

// Samples a 144 x 144 grid of 3-pixel modules whose rows have the given slope (columns the opposite
// one), starting at (x0, y0).
void sampleGrid144(benchmark::State& state, double slope, double x0, double y0) {
    constexpr int kModules = 144;
    constexpr double kModule = 3.0;
    BenchPicture picture(640, 480);
    picture.randomModules(100, 20, kModules, 3);
    ModuleGrid grid(kModules, kModules);
    const auto row = [&](int k) { return Line2D{0, 1, slope, y0 + k * kModule - slope * x0}; };
    const auto column = [&](int k) { return Line2D{0, 2, -slope, x0 + k * kModule + slope * y0}; };
    grid.sides[0] = row(0);
    grid.sides[1] = column(kModules);
    grid.sides[2] = row(kModules);
    grid.sides[3] = column(0);
    for (int k = 0; k + 1 < kModules; ++k) {
        grid.lines[grid.columnLineIndex(k)] = column(k + 1);
        grid.lines[grid.rowLineIndex(k)] = row(k + 1);
    }
    std::vector<std::uint8_t> bits(kModules * kModules);
    for (auto _ : state) {
        const SampleStatus status = grid.sampleGrid(picture.image());
        grid.gridToBits(0.5, bits.data());
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(bits.data());
    }
}

void BM_ModuleGridSample144(benchmark::State& state) {
    sampleGrid144(state, 0.0, 99.5, 19.5);
}
BENCHMARK(BM_ModuleGridSample144)->Unit(benchmark::kMicrosecond);

// The same grid turned by about one degree, as a camera sees it: every cell has corners off the pixel
// grid and a radius of its own.
void BM_ModuleGridSample144Turned(benchmark::State& state) {
    sampleGrid144(state, 0.018, 99.7, 19.3);
}
BENCHMARK(BM_ModuleGridSample144Turned)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plexore
