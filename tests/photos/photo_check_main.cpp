// End-to-end check over the real-photo set: every picture of one mode switch, as it is and turned
// 90, 180 and 270 degrees clockwise, goes through the recognition driver in console mode, and the
// delivered bytes are judged by the set's rules.
//
//   photo_check --mode -a|-d|-p [--photos DIR] [--min N] [--max-wrong N] [--verbose]
//
// Fails when fewer than N pictures are read at any turn, or on more misreads and false positives
// than --max-wrong (default 0).
// Exit 0: requirements met; 1: a requirement failed; 2: bad usage; 77: no photo set (skipped).

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "console/console.h"
#include "photo_rules.h"
#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"

namespace plexore::photos {
namespace {

constexpr int kExitPassed = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSkipped = 77;
constexpr std::array<int, 4> kTurns{0, 90, 180, 270};

struct Options {
    std::string mode;
    std::string photoDir = "../shared/photos";
    int minimum = 0;
    int maxWrong = 0;
    bool verbose = false;
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--mode" && hasValue) {
            options.mode = argv[++i];
        } else if (option == "--photos" && hasValue) {
            options.photoDir = argv[++i];
        } else if (option == "--min" && hasValue) {
            options.minimum = std::atoi(argv[++i]);
        } else if (option == "--max-wrong" && hasValue) {
            options.maxWrong = std::atoi(argv[++i]);
        } else if (option == "--verbose") {
            options.verbose = true;
        } else {
            return false;
        }
    }
    return options.mode == "-a" || options.mode == "-d" || options.mode == "-p";
}

// The picture turned clockwise by `degrees` (0, 90, 180 or 270).
cv::Mat turnedPicture(const cv::Mat& picture, int degrees) {
    cv::Mat turned;
    switch (degrees) {
        case 90:
            cv::rotate(picture, turned, cv::ROTATE_90_CLOCKWISE);
            return turned;
        case 180:
            cv::rotate(picture, turned, cv::ROTATE_180);
            return turned;
        case 270:
            cv::rotate(picture, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
            return turned;
        default:
            return picture;
    }
}

// What the console would deliver for the picture (PLEXORE_CLASSIC=1 checks the classic attempts).
std::string recognise(const cv::Mat& picture, const std::string& mode) {
    const Recognition recognition = recognize(
        picture, symbologyForMode(standardSymbologies(), modeForSwitch(consoleModes(), mode.c_str())),
        consoleAttemptPlan());
    const DecodedSymbol* symbol = recognition.result();
    return symbol == nullptr ? std::string() : std::string(symbol->bytes.begin(), symbol->bytes.end());
}

int run(const Options& options) {
    const std::string manifestPath = options.photoDir + "/manifest.tsv";
    if (!std::filesystem::exists(manifestPath)) {
        std::cout << "SKIPPED: no photo set at " << manifestPath << "\n";
        return kExitSkipped;
    }
    std::vector<PhotoItem> items;
    std::string error;
    if (!readPhotoManifest(manifestPath, items, error)) {
        std::cout << "FAIL: " << error << "\n";
        return kExitFailed;
    }
    std::array<int, kTurns.size()> read{};
    int symbols = 0;
    int wrong = 0;
    int checked = 0;
    for (const PhotoItem& item : items) {
        if (item.mode != options.mode) {
            continue;
        }
        symbols += item.noSymbol ? 0 : 1;
        // A file the image library cannot read gives nothing at every turn, as in the console.
        const cv::Mat picture = loadColourImage((options.photoDir + "/" + item.file).c_str());
        for (std::size_t t = 0; t < kTurns.size() && !picture.empty(); ++t) {
            const PhotoOutcome outcome = judge(item, recognise(turnedPicture(picture, kTurns[t]), item.mode));
            ++checked;
            read[t] += outcome == PhotoOutcome::Read ? 1 : 0;
            const bool bad = outcome == PhotoOutcome::Misread || outcome == PhotoOutcome::FalsePositive;
            wrong += bad ? 1 : 0;
            if (bad || (options.verbose && !item.noSymbol)) {
                std::cout << "  " << toString(outcome) << " r" << kTurns[t] << " " << item.file << "\n";
            }
        }
    }
    std::cout << "Photo check " << options.mode << ": read";
    int failed = wrong > options.maxWrong ? wrong : 0;
    for (std::size_t t = 0; t < kTurns.size(); ++t) {
        std::cout << (t == 0 ? " " : "/") << read[t];
        failed += read[t] < options.minimum ? 1 : 0;
    }
    std::cout << " of " << symbols << " at 0/90/180/270 degrees (at least " << options.minimum
              << " required), " << wrong << " misreads or false positives (at most " << options.maxWrong
              << " allowed)\n";
    std::cout << checked - wrong << " passed, " << failed << " failed\n";
    return failed == 0 ? kExitPassed : kExitFailed;
}

}  // namespace
}  // namespace plexore::photos

int main(int argc, char** argv) {
    plexore::silenceImageLibrary();
    plexore::photos::Options options;
    if (!plexore::photos::parseOptions(argc, argv, options)) {
        std::cerr
            << "usage: photo_check --mode -a|-d|-p [--photos DIR] [--min N] [--max-wrong N] [--verbose]\n";
        return plexore::photos::kExitUsage;
    }
    return plexore::photos::run(options);
}
