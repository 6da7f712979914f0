// Developer tool, not part of the product: prints the outcome of every decoder call (return value,
// corners, text bytes) for each image of the corpus manifest, so that a speed change can be checked
// to leave every attempt of every picture exactly as it was. Build after building the project:
//   g++ -std=c++20 -O2 -Wno-deprecated-enum-enum-conversion -Isrc tools/attempt_dump.cpp \
//       -Lbuild/src/app -Lbuild/src -lplexore_app -lplexore_aztec -lplexore_datamatrix -lplexore_pdf417 \
//       -lplexore_ecc -lplexore_imaging $(pkg-config --cflags --libs opencv4) -o /tmp/attempt_dump
// Usage: attempt_dump CORPUS_DIR [MODE_SWITCH]   (run it before and after, then diff the outputs)

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app_state.h"
#include "app/decoder_table.h"
#include "app/opencv_adapter.h"
#include "app/recognizer.h"

using namespace plexore;

namespace {

DecoderEntry recording(const DecoderEntry& inner) {
    return [inner](ScanImage picture, int x0, int y0, int x1, int y1, PointI* corners, char* text) {
        const int result = inner(picture, x0, y0, x1, y1, corners, text);
        std::printf("  %d", result);
        if (result == 0) {
            for (int k = 0; k < 4; ++k) {
                std::printf(" %d,%d", corners[k].x, corners[k].y);
            }
            std::printf(" ");
            for (const char* c = text; *c != '\0'; ++c) {
                std::printf("%02x", static_cast<unsigned char>(*c));
            }
        }
        std::printf("\n");
        return result;
    };
}

SymbologyMode modeOf(const std::string& flag) {
    return flag == "-a" ? SymbologyMode::Aztec : flag == "-d" ? SymbologyMode::DataMatrix : SymbologyMode::Pdf417;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: attempt_dump CORPUS_DIR [MODE_SWITCH]\n");
        return 2;
    }
    const std::string corpus = argv[1];
    const std::string only = argc > 2 ? argv[2] : "";
    const DecoderTable& standard = standardDecoders();
    DecoderTable table{recording(standard.aztec), recording(standard.dataMatrix), recording(standard.pdf417)};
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
        AppState state;
        state.consoleMode = true;
        state.mode = modeOf(flag);
        recognizeImage(&image, state, table);
        std::fflush(stdout);
    }
    return 0;
}
