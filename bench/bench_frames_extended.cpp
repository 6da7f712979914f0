// The camera loop's cost: the 640x480 frames without a symbol in ../shared/frames, recognised per
// symbology with the classic attempts alone and with the extended ones. Each iteration recognises
// every frame once; the counter median_frame_ms is the median over the frames of each frame's
// fastest processor time (a busy machine disturbs it less than wall time), the figure the extended
// recognition must keep within 1.5 times the classic one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "reader/candidate_attempts.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"

namespace plexore::bench {
namespace {

const std::vector<cv::Mat>& cameraFrames() {
    static const std::vector<cv::Mat> frames = [] {
        std::vector<std::string> files;
        const std::filesystem::path folder =
            std::filesystem::path(PLEXORE_SOURCE_DIR) / ".." / "shared" / "frames";
        if (std::filesystem::is_directory(folder)) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                if (entry.path().extension() == ".png") {
                    files.push_back(entry.path().string());
                }
            }
        }
        std::sort(files.begin(), files.end());
        std::vector<cv::Mat> loaded;
        for (const std::string& file : files) {
            cv::Mat frame = loadColourImage(file.c_str());
            if (!frame.empty()) {
                loaded.push_back(frame);
            }
        }
        return loaded;
    }();
    return frames;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_FramesClassicVsExtended(benchmark::State& state) {
    const std::vector<cv::Mat>& frames = cameraFrames();
    if (frames.empty()) {
        state.SkipWithError("no frames at ../shared/frames");
        return;
    }
    const SymbologyRow* symbology =
        symbologyForMode(standardSymbologies(), static_cast<SymbologyMode>(state.range(0)));
    const auto variant = state.range(1);
    AttemptPlan plan;
    plan.extendedOn = variant != 0;
    plan.candidatesOn = variant != 2;
    static const std::vector<Attempt> kNone;
    if (variant == 3) {
        plan.classic = {};
        plan.extended = std::span<const Attempt>(kNone);
    }
    std::vector<std::vector<double>> times(frames.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const std::clock_t start = std::clock();
            benchmark::DoNotOptimize(recognize(frames[i], symbology, plan));
            times[i].push_back(1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        }
    }
    std::vector<double> perFrame;
    for (const std::vector<double>& frameTimes : times) {
        perFrame.push_back(*std::min_element(frameTimes.begin(), frameTimes.end()));
    }
    state.counters["median_frame_ms"] = median(perFrame);
    state.counters["frames"] = static_cast<double>(frames.size());
}

// symbology: 0 Aztec, 1 Data Matrix, 2 PDF417; extended: 0 classic attempts only, 1 with the extended
// ones (the whole-picture list, then the detectors' candidates), 2 with the whole-picture list alone,
// 3 the detectors' candidates alone (no classic attempt, no list; the grey conversion included).
BENCHMARK(BM_FramesClassicVsExtended)
    ->ArgNames({"symbology", "extended"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The candidate detectors alone on the same frames (grey already made): the pyramid, its block
// thresholds and the scans, which every frame without a symbol pays in full. Same counter.
void BM_FrameCandidateDetection(benchmark::State& state) {
    const std::vector<cv::Mat>& frames = cameraFrames();
    if (frames.empty()) {
        state.SkipWithError("no frames at ../shared/frames");
        return;
    }
    const auto mode = static_cast<SymbologyMode>(state.range(0));
    std::vector<cv::Mat> greys(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        convertToGrey(frames[i], greys[i]);
    }
    std::vector<std::vector<double>> times(greys.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < greys.size(); ++i) {
            const std::clock_t start = std::clock();
            benchmark::DoNotOptimize(findCandidates(mode, greys[i]));
            times[i].push_back(1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        }
    }
    std::vector<double> perFrame;
    for (const std::vector<double>& frameTimes : times) {
        perFrame.push_back(*std::min_element(frameTimes.begin(), frameTimes.end()));
    }
    state.counters["median_frame_ms"] = median(perFrame);
}

// symbology: 0 Aztec, 1 Data Matrix, 2 PDF417.
BENCHMARK(BM_FrameCandidateDetection)
    ->ArgName("symbology")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
}  // namespace plexore::bench
