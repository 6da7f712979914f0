// Developer tool, not part of the product: prints the outcome of every threshold attempt (return
// value, corners, text bytes) for each image of the corpus manifest, every attempt decoded, also those
// the driver takes from an earlier identical one; so that a speed change can be checked to leave
// every attempt of every picture exactly as it was. Build after building the project:
//   g++ -std=c++20 -O2 -Wno-deprecated-enum-enum-conversion -Isrc tools/attempt_dump.cpp \
//       -Lbuild/src/app -Lbuild/src -Lbuild/src/imageio -lplexore_app -lplexore_imageio -lplexore_aztec \
//       -lplexore_datamatrix -lplexore_pdf417 -lplexore_ecc -lplexore_imaging \
//       $(pkg-config --cflags --libs opencv4 libpng libjpeg libtiff-4 libwebp) -ldl -o /tmp/attempt_dump
// Usage: attempt_dump CORPUS_DIR [MODE_SWITCH]   (run it before and after, then diff the outputs)

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/decode_result.h"
#include "app/decoder_table.h"
#include "app/opencv_adapter.h"
#include "app/recognizer.h"
#include "imaging/image_prep.h"

using namespace plexore;

namespace {

constexpr double kThresholds[] = {128.0, 80.0, 180.0};

// One attempt as the recognition driver makes it: grey, binary at `threshold`, packed, rows reversed.
ScanImage attemptPicture(const cv::Mat& colour, double threshold) {
    cv::Mat grey;
    convertToGrey(colour, grey);
    thresholdBinary(grey, grey, threshold);
    ScanImage packed = packGreyImage(grey);
    ScanImageGuard packedGuard(packed);
    ScanImage picture;
    if (cloneScanImage(packed, picture) != 0) {
        return ScanImage{};
    }
    flipRows(picture);
    return picture;
}

void printOutcome(int result, const DecodeResult& outcome) {
    std::printf("  %d", result);
    if (result == 0) {
        for (const PointI& corner : outcome.corners) {
            std::printf(" %d,%d", corner.x, corner.y);
        }
        std::printf(" ");
        for (const char* c = outcome.text.data(); *c != '\0'; ++c) {
            std::printf("%02x", static_cast<unsigned char>(*c));
        }
    }
    std::printf("\n");
}

const DecoderEntry& decoderFor(const std::string& flag) {
    const DecoderTable& table = standardDecoders();
    return flag == "-a" ? table.aztec : flag == "-d" ? table.dataMatrix : table.pdf417;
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
        for (const double threshold : kThresholds) {
            const ScanImage picture = attemptPicture(image, threshold);
            if (picture.data == nullptr) {
                std::printf("  no picture\n");
                continue;
            }
            DecodeResult outcome;
            const int result = decoderFor(flag)(picture, 0, 0, picture.width - 1, picture.height - 1,
                                                outcome.corners.data(), outcome.text.data());
            printOutcome(result, outcome);
        }
        std::fflush(stdout);
    }
    return 0;
}
