// What a camera loop spends per frame: every 640x480 photo of ../shared/frames (no symbol in any of
// them) recognised through the driver, per symbology. BM_Frames reports the median frame and the
// slowest frame (each frame's time being its fastest processor time over the iterations, so that a busy
// machine disturbs the figures less); BM_Frame times one frame alone, for profiling a slow one. Skipped when
// the folder is absent.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bench_support.h"
#include "pictures/picture_file.h"
#include "plexore/plexore.h"
#include "reader/opencv_adapter.h"
#include "reader/reader.h"

namespace plexore::bench {
namespace {

struct Frame {
    std::string name;
    cv::Mat image;
};

std::filesystem::path framesFolder() {
    return std::filesystem::path(PLEXORE_SOURCE_DIR) / ".." / "shared" / "frames";
}

// The frame file names, sorted; empty when the folder is absent.
std::vector<std::string> frameNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(framesFolder(), error)) {
        if (entry.path().extension() == ".png") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

cv::Mat loadFrame(const std::string& name) {
    return loadColourImage((framesFolder() / name).string().c_str());
}

const std::vector<Frame>& frames() {
    static const std::vector<Frame> loaded = [] {
        std::vector<Frame> result;
        for (const std::string& name : frameNames()) {
            cv::Mat image = loadFrame(name);
            if (!image.empty()) {
                result.push_back({name, std::move(image)});
            }
        }
        return result;
    }();
    return loaded;
}

// Processor time of the process (the image library's worker threads included): on a machine shared
// with other work, wall time mostly measures the others.
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Each frame's fastest time of `read` over the iterations; the median and the slowest as counters.
void timeFrames(benchmark::State& state, const std::function<void(const cv::Mat&)>& read) {
    const std::vector<Frame>& all = frames();
    if (all.empty()) {
        state.SkipWithError("../shared/frames absent");
        return;
    }
    std::vector<double> fastest(all.size(), std::numeric_limits<double>::infinity());
    for (auto _ : state) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const double start = processCpuMs();
            read(all[i].image);
            fastest[i] = std::min(fastest[i], processCpuMs() - start);
        }
    }
    std::vector<double> sorted = fastest;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const double median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    const auto worst = std::max_element(fastest.begin(), fastest.end());
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = *worst;
    state.counters["frames"] = static_cast<double>(n);
    state.SetLabel("worst: " + all[static_cast<std::size_t>(worst - fastest.begin())].name);
}

void BM_Frames(benchmark::State& state) {
    const auto mode = static_cast<SymbologyMode>(state.range(0));
    timeFrames(state,
               [mode](const cv::Mat& image) { benchmark::DoNotOptimize(recognizeWithMode(image, mode)); });
}

// 0 Aztec, 1 Data Matrix, 2 PDF417.
BENCHMARK(BM_Frames)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The public library on the same frames: 0, 1, 2 readBarcode of Aztec, Data Matrix, PDF417; 3
// readBarcodes of all three (the defaults); 4 readBarcodes of Data Matrix alone with maxSymbols 1.
void BM_FramesLibrary(benchmark::State& state) {
    const int reading = static_cast<int>(state.range(0));
    ReadOptions options;
    if (reading == 4) {
        options.symbologies = {Symbology::DataMatrix};
        options.maxSymbols = 1;
    }
    timeFrames(state, [reading, &options](const cv::Mat& image) {
        const ImageView view = bgrView(image);
        if (reading < 3) {
            benchmark::DoNotOptimize(readBarcode(view, static_cast<Symbology>(reading)));
        } else {
            benchmark::DoNotOptimize(readBarcodes(view, options));
        }
    });
}

BENCHMARK(BM_FramesLibrary)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State& state, const std::string& name, SymbologyMode mode) {
    const cv::Mat image = loadFrame(name);
    if (image.empty()) {
        state.SkipWithError("frame not read");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(recognizeWithMode(image, mode));
    }
}

// One benchmark per frame and symbology, e.g. BM_Frame/nosymbol-01.png/0.
[[maybe_unused]] const bool kFramesRegistered = [] {
    for (const std::string& name : frameNames()) {
        for (const SymbologyMode mode :
             {SymbologyMode::Aztec, SymbologyMode::DataMatrix, SymbologyMode::Pdf417}) {
            benchmark::RegisterBenchmark(
                ("BM_Frame/" + name + "/" + std::to_string(static_cast<int>(mode))).c_str(), BM_Frame, name,
                mode)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
}  // namespace plexore::bench
