// Reading a picture file: the codec readers (as the console reads) against OpenCV's reader, on a
// 480x360 PNG and a 1136x615 JPEG made from a shared photo (or a synthetic picture without it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"

namespace plexore::bench {
namespace {

// Falls back to a synthetic picture when imread yields an empty one. The generator's seed is fixed
// at 5, so the noise around 128 repeats from run to run, and the blur of sigma 3 joins
// single-pixel noise into soft blotches.
cv::Mat sourcePhoto() {
    cv::Mat photo =
        cv::imread(std::string(PLEXORE_SOURCE_DIR) + "/../shared/photos/falsepositives-1/01.webp");
    if (photo.empty()) {
        photo.create(480, 640, CV_8UC3);
        cv::RNG(5).fill(photo, cv::RNG::NORMAL, 128, 40);
        cv::GaussianBlur(photo, photo, cv::Size(0, 0), 3.0);
    }
    return photo;
}

// Written once per process into the temporary folder.
const std::string& benchFile(bool jpeg) {
    // Both statics are initialised on the first call, whatever `jpeg` is, so that call writes both
    // files. The benchmarks call this before their loops, which keeps the writing out of the
    // timing.
    static const std::string png = [] {
        const std::string path = "/tmp/plexore-bench-480x360.png";
        cv::Mat picture;
        cv::resize(sourcePhoto(), picture, cv::Size(480, 360), 0, 0, cv::INTER_AREA);
        cv::imwrite(path, picture);
        return path;
    }();
    static const std::string jpg = [] {
        const std::string path = "/tmp/plexore-bench-1136x615.jpg";
        cv::Mat picture;
        // The target size is fixed and proportions are not kept: the 640x480 fallback is stretched
        // 1.775 times across but about 1.28 times down.
        cv::resize(sourcePhoto(), picture, cv::Size(1136, 615), 0, 0, cv::INTER_CUBIC);
        cv::imwrite(path, picture, {cv::IMWRITE_JPEG_QUALITY, 92});
        return path;
    }();
    return jpeg ? jpg : png;
}

void codecReaders(benchmark::State& state, bool jpeg) {
    const std::string& path = benchFile(jpeg);
    for (auto _ : state) {
        // Declared inside the loop, so each iteration also pays for the picture's own storage.
        cv::Mat picture = loadColourImage(path.c_str());
        if (picture.empty()) {
            state.SkipWithError("not read");
            break;
        }
        benchmark::DoNotOptimize(picture.data);
    }
}

void openCvReader(benchmark::State& state, bool jpeg) {
    const std::string& path = benchFile(jpeg);
    for (auto _ : state) {
        // Ignoring orientation keeps OpenCV from turning the picture by its EXIF tag, which would
        // add work to the decoding.
        cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
        if (picture.empty()) {
            state.SkipWithError("not read");
            break;
        }
        benchmark::DoNotOptimize(picture.data);
    }
}

BENCHMARK_CAPTURE(codecReaders, png_480x360, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openCvReader, png_480x360, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(codecReaders, jpeg_1136x615, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openCvReader, jpeg_1136x615, true)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plexore::bench
