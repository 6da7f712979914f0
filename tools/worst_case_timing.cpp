// Times whole recognitions (the classic attempts through the driver) on hostile constructed pictures of
// about 2 megapixels and on every corpus image, to find the slowest inputs of each decoder.
//
//   worst_case_timing [--patterns] [--corpus CORPUS_DIR] [--top N]
//
// Prints one line per picture and symbology: wall and processor milliseconds and whether a symbol was
// read; for the corpus, the N slowest images per symbology. Built (with -DPLEXORE_BUILD_TOOLS=ON) and run by
// tools/worst_case_timing.sh.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"

namespace {

using plexore::SymbologyMode;

constexpr int kWidth = 1632;  // 1632 x 1224: a 2-megapixel camera still
constexpr int kHeight = 1224;

// One measurement of one recognition. On POSIX systems the processor time covers the whole
// process, so it can exceed the wall time if the work runs on several threads.
struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
    bool read = false;
};

// Runs the recognition once, without warm-up or averaging. The symbology row is looked up before
// the clocks start, so the figures cover the call to recognize and not the lookup.
Timing timeRecognition(const cv::Mat& image, SymbologyMode mode) {
    const plexore::SymbologyRow* symbology = plexore::symbologyForMode(plexore::standardSymbologies(), mode);
    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const bool read = plexore::recognize(image, symbology).found();
    Timing t;
    t.cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    t.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    t.read = read;
    return t;
}

// A grey picture whose pixel (x, y) is dark when `dark(x, y)` holds, as a three-channel image.
cv::Mat drawPicture(const std::function<bool(int, int)>& dark) {
    cv::Mat grey(kHeight, kWidth, CV_8UC1);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = grey.ptr<std::uint8_t>(y);
        for (int x = 0; x < kWidth; ++x) {
            // The predicate is called once per pixel, about two million times a picture. That cost
            // stays out of the results because drawing happens before the clocks start.
            row[x] = dark(x, y) ? 0 : 255;
        }
    }
    cv::Mat colour;
    cv::merge(std::vector<cv::Mat>{grey, grey, grey}, colour);
    return colour;
}

// Random dark and light cells of `block` pixels a side. The seed is fixed and mt19937's sequence
// is set by the C++ standard, so a picture is the same on every run and timings can be compared.
std::function<bool(int, int)> noise(int block, unsigned seed) {
    // The extra column and row cover the partial cells at the right and bottom edges. With block
    // 9, 1632 / 9 is 181, but x = 1631 falls in cell 181, so 182 columns are needed.
    const int columns = kWidth / block + 1;
    // Shared ownership keeps the cells alive after this function returns and lets copies of the
    // returned function share one table, which for 1-pixel noise holds about two million entries.
    auto cells = std::make_shared<std::vector<char>>();
    std::mt19937 random(seed);
    for (int i = 0; i < columns * (kHeight / block + 1); ++i) {
        cells->push_back(static_cast<char>(random() & 1));
    }
    return [=](int x, int y) { return (*cells)[(y / block) * columns + x / block] != 0; };
}

// Squares around the centre, alternating every `period` pixels: a bullseye of hundreds of rings.
std::function<bool(int, int)> squareRings(int period) {
    return [=](int x, int y) {
        // The larger of the two axis distances is constant along a square outline, which makes the
        // rings square. With period 2, distances 0 and 1 are dark, 2 and 3 light, 4 and 5 dark
        // again.
        const int d = std::max(std::abs(x - kWidth / 2), std::abs(y - kHeight / 2));
        return (d / period) % 2 == 0;
    };
}

std::function<bool(int, int)> circles(int period) {
    return [=](int x, int y) {
        // Straight-line distance gives round rings. With period 3, a distance of 7.5 gives 2.5,
        // cut to 2, so the pixel is dark.
        const double d = std::hypot(x - kWidth / 2.0, y - kHeight / 2.0);
        return static_cast<int>(d / period) % 2 == 0;
    };
}

// Small bullseyes of five rings tiled over the picture.
std::function<bool(int, int)> tiledBullseyes(int module) {
    const int tile = 13 * module;
    return [=](int x, int y) {
        // Ring number counted from the tile's centre. With module 3 the tile is 39 pixels wide and
        // the distance runs from 0 to 19, so the ring number runs from 0 to 6.
        const int d = std::max(std::abs(x % tile - tile / 2), std::abs(y % tile - tile / 2)) / module;
        // Rings 0, 2 and 4 are dark. The limit matters for ring 6, which is even and would
        // otherwise draw a dark border joining neighbouring bullseyes.
        return d <= 5 && d % 2 == 0;
    };
}

// Data Matrix-like L finders with dotted timing edges, tiled.
std::function<bool(int, int)> tiledFinders(int module) {
    // Twelve modules of symbol and two light modules that separate it from the next; with module 3
    // that is 36 + 6 = 42 pixels.
    const int tile = 14 * module;
    return [=](int x, int y) {
        const int mx = (x % tile) / module;
        const int my = (y % tile) / module;
        if (mx >= 12 || my >= 12) {
            return false;
        }
        // Solid left column and bottom row form the L; the right column is dark on odd rows and
        // the top row on even columns. The inside stays light, so there is a finder but no data.
        return mx == 0 || my == 11 || (mx == 11 && my % 2 == 1) || (my == 0 && mx % 2 == 0);
    };
}

// Rows of PDF417 start patterns (8 1 1 1 1 1 1 3 modules) side by side over the whole picture.
std::function<bool(int, int)> startPatterns(int module) {
    static const int widths[] = {8, 1, 1, 1, 1, 1, 1, 3};
    std::vector<char> pattern;
    // Even entries are bars and odd ones spaces. The widths add up to 17 modules, so module 3
    // gives a period of 51 pixels, which fits 32 times into the picture width.
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < widths[i] * module; ++k) {
            pattern.push_back(i % 2 == 0 ? 1 : 0);
        }
    }
    return [=](int x, int) { return pattern[x % pattern.size()] != 0; };
}

struct Pattern {
    std::string name;
    std::function<bool(int, int)> dark;
};

// The generators run while this list is built, so the noise tables are ready before the first
// picture is timed.
std::vector<Pattern> hostilePatterns() {
    return {
        {"blank", [](int, int) { return false; }},
        {"all-dark", [](int, int) { return true; }},
        {"noise-1px", noise(1, 1)},
        {"noise-2px", noise(2, 2)},
        {"noise-4px", noise(4, 3)},
        {"noise-9px", noise(9, 4)},
        {"checker-1px", [](int x, int y) { return (x + y) % 2 == 0; }},
        {"checker-3px", [](int x, int y) { return (x / 3 + y / 3) % 2 == 0; }},
        {"checker-16px", [](int x, int y) { return (x / 16 + y / 16) % 2 == 0; }},
        {"stripes-h-2px", [](int, int y) { return (y / 2) % 2 == 0; }},
        {"stripes-v-1px", [](int x, int) { return x % 2 == 0; }},
        {"stripes-v-5px", [](int x, int) { return (x / 5) % 2 == 0; }},
        {"stripes-diagonal-3px", [](int x, int y) { return ((x + y) / 3) % 2 == 0; }},
        {"dots-every-3px", [](int x, int y) { return x % 3 == 0 && y % 3 == 0; }},
        {"square-rings-2px", squareRings(2)},
        {"square-rings-6px", squareRings(6)},
        {"circles-3px", circles(3)},
        {"circles-12px", circles(12)},
        {"tiled-bullseyes-3px", tiledBullseyes(3)},
        {"tiled-finders-3px", tiledFinders(3)},
        {"start-patterns-1px", startPatterns(1)},
        {"start-patterns-3px", startPatterns(3)},
    };
}

const char* modeName(SymbologyMode mode) {
    switch (mode) {
        case SymbologyMode::Aztec:
            return "-a";
        case SymbologyMode::DataMatrix:
            return "-d";
        default:
            return "-p";
    }
}

constexpr SymbologyMode kModes[] = {SymbologyMode::Aztec, SymbologyMode::DataMatrix, SymbologyMode::Pdf417};

void timePatterns() {
    std::printf("# constructed pictures %dx%d: name, mode, wall ms, processor ms, read\n", kWidth, kHeight);
    for (const Pattern& pattern : hostilePatterns()) {
        // Drawn once and reused for the three modes, so they are timed on identical pixels.
        const cv::Mat image = drawPicture(pattern.dark);
        for (SymbologyMode mode : kModes) {
            const Timing t = timeRecognition(image, mode);
            std::printf("%s\t%s\t%.0f\t%.0f\t%s\n", pattern.name.c_str(), modeName(mode), t.wallMs, t.cpuMs,
                        t.read ? "read" : "-");
            // Flushed line by line so that finished results show up while a slow picture is still
            // running, even when the output goes to a file or pipe.
            std::fflush(stdout);
        }
    }
}

struct CorpusTiming {
    std::string file;
    std::string mode;
    Timing timing;
};

// Reverse of modeName. A flag other than -a or -d is treated as PDF417.
SymbologyMode modeOf(const std::string& flag) {
    if (flag == "-a") {
        return SymbologyMode::Aztec;
    }
    return flag == "-d" ? SymbologyMode::DataMatrix : SymbologyMode::Pdf417;
}

// Reads the tab-separated manifest, whose first column is the image path relative to the folder
// and whose second is the mode flag; later columns are ignored. Results are gathered first because
// the ranking needs them complete.
void timeCorpus(const std::string& folder, int top) {
    std::ifstream manifest(folder + "/manifest.tsv");
    std::string line;
    std::getline(manifest, line);  // header
    std::vector<CorpusTiming> timings;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        CorpusTiming item;
        std::getline(fields, item.file, '\t');
        std::getline(fields, item.mode, '\t');
        const cv::Mat image = plexore::loadColourImage((folder + "/" + item.file).c_str());
        // An image that does not load is left out of the counts and means as well as the ranking.
        if (image.empty()) {
            continue;
        }
        item.timing = timeRecognition(image, modeOf(item.mode));
        timings.push_back(item);
    }
    // One sort by processor time, slowest first, serves the three modes: picking out one mode's
    // entries below keeps their order.
    std::sort(timings.begin(), timings.end(),
              [](const CorpusTiming& a, const CorpusTiming& b) { return a.timing.cpuMs > b.timing.cpuMs; });
    for (const char* flag : {"-a", "-d", "-p"}) {
        double total = 0;
        int count = 0;
        for (const CorpusTiming& t : timings) {
            if (t.mode == flag) {
                total += t.timing.cpuMs;
                ++count;
            }
        }
        std::printf("# corpus %s: %d images, processor ms total %.0f, mean %.1f; slowest:\n", flag, count,
                    total, count > 0 ? total / count : 0.0);
        int shown = 0;
        for (const CorpusTiming& t : timings) {
            // The counter advances only for entries of this mode, because && skips it otherwise.
            // With top at 5 the first five matches print; zero or less leaves just the summary
            // line.
            if (t.mode == flag && shown++ < top) {
                std::printf("%s\t%s\t%.0f\t%.0f\t%s\n", t.file.c_str(), flag, t.timing.wallMs, t.timing.cpuMs,
                            t.timing.read ? "read" : "-");
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool patterns = false;
    std::string corpus;
    int top = 5;
    // An option that takes a value consumes the next argument. If it comes last, with no value
    // after it, it falls through to the usage message and exit code 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--patterns") {
            patterns = true;
        } else if (arg == "--corpus" && i + 1 < argc) {
            corpus = argv[++i];
        } else if (arg == "--top" && i + 1 < argc) {
            top = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--patterns] [--corpus CORPUS_DIR] [--top N]\n", argv[0]);
            return 2;
        }
    }
    plexore::silenceImageLibrary();
    // The two parts are independent and may both run, constructed pictures first. The exit code
    // does not depend on whether symbols were read.
    if (patterns) {
        timePatterns();
    }
    if (!corpus.empty()) {
        timeCorpus(corpus, top);
    }
    return 0;
}
