// Side by side with Debian's zxing-cpp 1.4 as a measuring stick: the same pixel buffers (blue-green-
// red, each reader making its own grey picture), one thread, each reader restricted to the one
// symbology; the peer without its harder and rotated tries (its fast mode), ours with the library's
// defaults (classic attempts, then the extended ones). Every picture is read by both in turn, `reps`
// times alternating, and each reader's fastest time of a picture stands (a busy machine only ever
// adds time). Ratios are ours / peer; below 1 we are faster.
//
//   plexore_peer_bench frames|photos|large [reps]
// frames: every ../shared/frames photo (no symbol) per symbology, median and slowest frame.
// photos: every folder of ../shared/photos with a symbol, median per folder, and what each read.
// large:  a corpus symbol on 0.3 to 12 megapixel canvases made of a frame: time, and whether read.
// Pin it to one core (taskset -c N) for the one-core figures.

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"
#include "reader/symbology.h"

namespace {

namespace fs = std::filesystem;
using plexore::SymbologyMode;

const fs::path kShared = fs::path(PLEXORE_SOURCE_DIR) / ".." / "shared";

struct Reading {
    double ms = 1e300;
    bool read = false;
};

double millisecondsOf(const std::function<bool()>& read, bool& found) {
    const auto start = std::chrono::steady_clock::now();
    found = read();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool oursRead(const cv::Mat& bgr, SymbologyMode mode) {
    plexore::AttemptPlan plan;
    plan.extendedOn = true;
    return plexore::recognize(bgr, plexore::symbologyForMode(plexore::standardSymbologies(), mode), plan)
        .found();
}

bool peerRead(const cv::Mat& bgr, SymbologyMode mode) {
    ZXing::DecodeHints hints;
    hints.setFormats(mode == SymbologyMode::Aztec        ? ZXing::BarcodeFormat::Aztec
                     : mode == SymbologyMode::DataMatrix ? ZXing::BarcodeFormat::DataMatrix
                                                         : ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(false);
    hints.setTryRotate(false);
    const ZXing::ImageView view(bgr.data, bgr.cols, bgr.rows, ZXing::ImageFormat::BGR,
                                static_cast<int>(bgr.step));
    return ZXing::ReadBarcode(view, hints).isValid();
}

// Both readers on one picture, alternating, fastest of `reps` each.
std::pair<Reading, Reading> sideBySide(const cv::Mat& bgr, SymbologyMode mode, int reps) {
    Reading ours;
    Reading peer;
    for (int k = 0; k < reps; ++k) {
        bool found = false;
        ours.ms = std::min(ours.ms, millisecondsOf([&] { return oursRead(bgr, mode); }, found));
        ours.read = found;
        peer.ms = std::min(peer.ms, millisecondsOf([&] { return peerRead(bgr, mode); }, found));
        peer.read = found;
    }
    return {ours, peer};
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<fs::path> picturesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".webp") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

const char* nameOf(SymbologyMode mode) {
    return mode == SymbologyMode::Aztec        ? "aztec"
           : mode == SymbologyMode::DataMatrix ? "datamatrix"
                                               : "pdf417";
}

constexpr SymbologyMode kModes[] = {SymbologyMode::Aztec, SymbologyMode::DataMatrix, SymbologyMode::Pdf417};

void frames(int reps) {
    std::vector<cv::Mat> pictures;
    for (const fs::path& file : picturesIn(kShared / "frames")) {
        pictures.push_back(plexore::loadColourImage(file.string().c_str()));
    }
    std::printf("frames (%zu, no symbol): ms per frame, fastest of %d alternating\n", pictures.size(), reps);
    std::printf("%-11s %9s %9s %7s | %9s %9s %7s\n", "symbology", "ours med", "peer med", "ratio", "ours max",
                "peer max", "ratio");
    for (const SymbologyMode mode : kModes) {
        std::vector<double> ours;
        std::vector<double> peer;
        for (const cv::Mat& picture : pictures) {
            const auto [a, b] = sideBySide(picture, mode, reps);
            ours.push_back(a.ms);
            peer.push_back(b.ms);
        }
        const double oursWorst = *std::max_element(ours.begin(), ours.end());
        const double peerWorst = *std::max_element(peer.begin(), peer.end());
        std::printf("%-11s %9.3f %9.3f %7.2f | %9.3f %9.3f %7.2f\n", nameOf(mode), median(ours), median(peer),
                    median(ours) / median(peer), oursWorst, peerWorst, oursWorst / peerWorst);
    }
}

void photos(int reps) {
    std::printf("photos with a symbol: median ms per folder, fastest of %d alternating; reads ours/peer\n",
                reps);
    std::printf("%-16s %5s %9s %9s %7s %11s\n", "folder", "files", "ours med", "peer med", "ratio",
                "read o/p");
    for (const auto& [prefix, mode] :
         std::map<std::string, SymbologyMode>{{"aztec", SymbologyMode::Aztec},
                                              {"datamatrix", SymbologyMode::DataMatrix},
                                              {"pdf417", SymbologyMode::Pdf417}}) {
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(kShared / "photos")) {
            if (entry.is_directory() && entry.path().filename().string().rfind(prefix + "-", 0) == 0) {
                folders.push_back(entry.path());
            }
        }
        std::sort(folders.begin(), folders.end());
        for (const fs::path& folder : folders) {
            std::vector<double> ours;
            std::vector<double> peer;
            int oursReads = 0;
            int peerReads = 0;
            for (const fs::path& file : picturesIn(folder)) {
                const cv::Mat picture = plexore::loadColourImage(file.string().c_str());
                if (picture.empty()) {
                    continue;
                }
                const auto [a, b] = sideBySide(picture, mode, reps);
                ours.push_back(a.ms);
                peer.push_back(b.ms);
                oursReads += a.read ? 1 : 0;
                peerReads += b.read ? 1 : 0;
            }
            std::printf("%-16s %5zu %9.3f %9.3f %7.2f %5d/%-5d\n", folder.filename().string().c_str(),
                        ours.size(), median(ours), median(peer), median(ours) / median(peer), oursReads,
                        peerReads);
        }
    }
}

// The canvas as a camera sees it: blurred by about a third of a module and lit unevenly (a third
// darker at the left edge than at the right), then stored as a JPEG would soften it.
cv::Mat cameraLook(const cv::Mat& canvas, double moduleSize) {
    cv::Mat blurred;
    cv::GaussianBlur(canvas, blurred, cv::Size(), std::max(0.5, moduleSize / 3));
    cv::Mat lit(canvas.size(), CV_8UC3);
    for (int y = 0; y < canvas.rows; ++y) {
        const cv::Vec3b* from = blurred.ptr<cv::Vec3b>(y);
        cv::Vec3b* to = lit.ptr<cv::Vec3b>(y);
        for (int x = 0; x < canvas.cols; ++x) {
            const double light = 0.67 + 0.33 * x / canvas.cols;
            for (int c = 0; c < 3; ++c) {
                to[x][c] = cv::saturate_cast<std::uint8_t>(from[x][c] * light + 10);
            }
        }
    }
    return lit;
}

void large(int reps) {
    const cv::Mat symbol =
        plexore::loadColourImage((kShared / "corpus" / "aztec" / "full-L05-a-clean.png").string().c_str());
    const std::vector<fs::path> frameFiles = picturesIn(kShared / "frames");
    if (symbol.empty() || frameFiles.empty()) {
        std::printf("corpus or frames missing\n");
        return;
    }
    // The picture spans about 45 modules: a full-range symbol of 5 layers (37) and its quiet zone.
    constexpr double kPictureModules = 45.0;
    const cv::Mat frame = plexore::loadColourImage(frameFiles.front().string().c_str());
    std::printf(
        "an Aztec symbol over 40%% of the height of a frame scaled up, clean and as a camera sees it "
        "(blurred, uneven light): fastest of %d alternating\n",
        reps);
    std::printf("%-11s %-7s %9s %9s %7s %9s %12s\n", "picture", "look", "ours ms", "peer ms", "ratio",
                "read o/p", "ours ns/px");
    for (const cv::Size size :
         {cv::Size(640, 480), cv::Size(1600, 1200), cv::Size(2560, 1920), cv::Size(4000, 3000)}) {
        cv::Mat canvas;
        cv::resize(frame, canvas, size, 0, 0, cv::INTER_CUBIC);
        const int side = size.height * 2 / 5;
        cv::Mat placed;
        cv::resize(symbol, placed, cv::Size(side, side), 0, 0, cv::INTER_NEAREST);
        placed.copyTo(canvas(cv::Rect((size.width - side) / 2, (size.height - side) / 2, side, side)));
        const double moduleSize = side / kPictureModules;
        for (const bool camera : {false, true}) {
            const cv::Mat picture = camera ? cameraLook(canvas, moduleSize) : canvas;
            const auto [a, b] = sideBySide(picture, SymbologyMode::Aztec, reps);
            std::printf("%5dx%-5d %-7s %9.2f %9.2f %7.2f %4d/%-4d %12.2f\n", size.width, size.height,
                        camera ? "camera" : "clean", a.ms, b.ms, a.ms / b.ms, a.read ? 1 : 0, b.read ? 1 : 0,
                        a.ms * 1e6 / (static_cast<double>(size.width) * size.height));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "frames";
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    plexore::silenceImageLibrary();
    if (what == "frames") {
        frames(reps);
    } else if (what == "photos") {
        photos(reps);
    } else if (what == "large") {
        large(reps);
    } else {
        std::fprintf(stderr, "usage: plexore_peer_bench frames|photos|large [reps]\n");
        return 2;
    }
    return 0;
}
