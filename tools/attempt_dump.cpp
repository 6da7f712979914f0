// Developer tool, not part of the product: prints the outcome of every classic attempt (decoder
// status, corners, text bytes) for each image of the corpus manifest, every attempt decoded, also those
// the driver takes from an earlier identical one; so that a change can be checked to leave every
// attempt of every picture exactly as it was. Built with -DPLEXORE_BUILD_TOOLS=ON
// (cmake --build build --target attempt_dump; the program lands in build/tools/).
// Usage: attempt_dump CORPUS_DIR [MODE_SWITCH]   (run it before and after, then diff the outputs)

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console_modes.h"
#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"
#include "reader/symbology.h"

using namespace plexore;

namespace {

void printOutcome(const AttemptRecord& attempt) {
    if (attempt.end == AttemptEnd::NoPicture) {
        std::printf("  no picture\n");
        return;
    }
    std::printf("  %d", attempt.symbol.status);
    if (attempt.ok()) {
        for (const PointI& corner : attempt.symbol.corners) {
            std::printf(" %d,%d", corner.x, corner.y);
        }
        std::printf(" ");
        for (const std::uint8_t byte : attempt.symbol.bytes) {
            std::printf("%02x", byte);
        }
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: attempt_dump CORPUS_DIR [MODE_SWITCH]\n");
        return 2;
    }
    const std::string corpus = argv[1];
    const std::string only = argc > 2 ? argv[2] : "";
    std::ifstream manifest(corpus + "/manifest.tsv");
    std::string line;
    std::getline(manifest, line);
    // Every attempt decoded, also those the driver would repeat from an earlier identical picture.
    AttemptPlan plan;
    plan.reuseSamePicture = false;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string file, flag;
        std::getline(fields, file, '\t');
        std::getline(fields, flag, '\t');
        if (!only.empty() && flag != only) {
            continue;
        }
        std::printf("%s %s\n", file.c_str(), flag.c_str());
        const cv::Mat image = loadColourImage((corpus + "/" + file).c_str());
        const SymbologyRow* symbology =
            symbologyForMode(standardSymbologies(), modeForSwitch(consoleModes(), flag.c_str()));
        for (const AttemptRecord& attempt : recognize(image, symbology, plan).attempts) {
            printOutcome(attempt);
        }
        std::fflush(stdout);
    }
    return 0;
}
