// Developer tool, not part of the product: measures candidate extended attempts one by one on real
// photos (each picture at the four quarter turns) and on camera frames without a symbol. For every
// picture it prints the classic attempts' statuses and text, then, where the classic attempts found
// nothing (or with --all), every candidate's status, text and time, so that an order and gates can be
// chosen offline (tools/extended_choose.py). Build after building the libraries:
//   g++ -std=c++20 -O2 -Wno-deprecated-enum-enum-conversion -Isrc tools/extended_probe.cpp \
//       -Lbuild/src/window -Lbuild/src/pictures -Lbuild/src/reader -Lbuild/src/imageio -Lbuild/src \
//       -lplexore_window_state -lplexore_pictures -lplexore_reader -lplexore_imageio -lplexore_aztec \
//       -lplexore_datamatrix -lplexore_pdf417 -lplexore_content -lplexore_ecc -lplexore_imaging \
//       $(pkg-config --cflags --libs opencv4) -o /tmp/extended_probe
// Usage: extended_probe PHOTOS_DIR|FRAMES_DIR MODE [--frames] [--all] [--run]
// --run: the product's extended attempts in order (first success) instead of each candidate.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "aztec/decode_aztec.h"
#include "datamatrix/decode_datamatrix.h"
#include "imaging/image_prep.h"
#include "pdf417/bar_evidence.h"
#include "pdf417/decode_pdf417.h"
#include "pictures/picture_file.h"
#include "reader/extended_attempts.h"
#include "reader/opencv_adapter.h"
#include "window/recognizer.h"

using namespace plexore;

namespace {

// Measures how well and how fast different ways of preparing a picture let a symbol be read. A
// fixed list of named attempts is built once; each picture is then read at three plain thresholds,
// and depending on the switches the listed attempts or the ordered extended attempts follow. All
// of these decode through one function that picks the decoder by mode. Results are tab-separated
// lines starting with C for the classic attempts, R for an ordered run and A for a single listed
// attempt, where A and R lines belong to the C line before them.
struct Candidate {
    const char* name;
    Attempt attempt;
};

// Builds the list in a fixed order: 15 upright attempts, then four for each of the turns 1 to 3,
// then two mirrored ones for each of the turns 0 to 3, 35 in all. The names are string literals,
// so the stored pointers stay valid.
std::vector<Candidate> candidates() {
    using B = Binarisation;
    std::vector<Candidate> list;
    // The threshold defaults to 128, and no call below gives another value.
    auto add = [&](const char* name, B b, int scale, int pad, bool inv, bool mir, int turns, double t = 128) {
        Attempt a;
        a.binarisation = b;
        a.scale = scale;
        a.pad = pad;
        a.inverted = inv;
        a.mirrored = mir;
        a.quarterTurns = turns;
        a.threshold = t;
        list.push_back({name, a});
    };
    add("otsu", B::Otsu, 1, 0, false, false, 0);
    add("adapt", B::AdaptiveMean, 1, 0, false, false, 0);
    add("x2otsu", B::Otsu, 2, 0, false, false, 0);
    add("x2adapt", B::AdaptiveMean, 2, 0, false, false, 0);
    add("x3otsu", B::Otsu, 3, 0, false, false, 0);
    add("pad16x2otsu", B::Otsu, 2, 16, false, false, 0);
    add("pad16x3otsu", B::Otsu, 3, 16, false, false, 0);
    add("x2g128", B::GlobalThreshold, 2, 0, false, false, 0);
    add("inv-otsu", B::Otsu, 1, 0, true, false, 0);
    add("inv-adapt", B::AdaptiveMean, 1, 0, true, false, 0);
    add("mir-otsu", B::Otsu, 1, 0, false, true, 0);
    add("mir-adapt", B::AdaptiveMean, 1, 0, false, true, 0);
    add("inv-x2otsu", B::Otsu, 2, 0, true, false, 0);
    add("mir-x2otsu", B::Otsu, 2, 0, false, true, 0);
    add("pad8x2adapt", B::AdaptiveMean, 2, 8, false, false, 0);
    // The first index is the number of quarter turns. Row 0 is empty because the loop starts at 1;
    // unturned attempts are already in the list above.
    static const char* turnNames[4][4] = {{},
                                          {"t1g128", "t1otsu", "t1x2otsu", "t1adapt"},
                                          {"t2g128", "t2otsu", "t2x2otsu", "t2adapt"},
                                          {"t3g128", "t3otsu", "t3x2otsu", "t3adapt"}};
    for (int t = 1; t < 4; ++t) {
        add(turnNames[t][0], B::GlobalThreshold, 1, 0, false, false, t);
        add(turnNames[t][1], B::Otsu, 1, 0, false, false, t);
        add(turnNames[t][2], B::Otsu, 2, 0, false, false, t);
        add(turnNames[t][3], B::AdaptiveMean, 1, 0, false, false, t);
    }
    static const char* mirNames[4][2] = {
        {"m0g128", "m0x2otsu"}, {"m1g128", "m1x2otsu"}, {"m2g128", "m2x2otsu"}, {"m3g128", "m3x2otsu"}};
    // Starts at 0, unlike the loop before, because mirroring makes the unturned picture a case of
    // its own.
    for (int t = 0; t < 4; ++t) {
        add(mirNames[t][0], B::GlobalThreshold, 1, 0, false, true, t);
        add(mirNames[t][1], B::Otsu, 2, 0, false, true, t);
    }
    return list;
}

// Packs the black-and-white picture for the decoders and runs the one for the mode. Any mode other
// than -a and -d goes to the PDF417 decoder.
DecodedSymbol decode(const std::string& mode, const cv::Mat& binary, bool extended) {
    ScanImage picture = packGreyImage(binary);
    // Without pixels there is nothing to decode, so a default symbol is returned in place of a
    // decoder's result.
    if (picture.data == nullptr) {
        return {};
    }
    // The decoders take their rows bottom-up while OpenCV stores them top-down.
    flipRows(picture);
    const SearchRect rect{0, 0, picture.width - 1, picture.height - 1};
    DecoderOptions options;
    options.extendedReach = extended;
    if (mode == "-a") {
        return decodeAztecSymbol(picture, rect, options);
    }
    if (mode == "-d") {
        return decodeDataMatrixSymbol(picture, rect, options);
    }
    return decodePdf417Symbol(picture, rect, options);
}

// Keeps three outcomes apart in the output: "-" for no symbol, "empty" for a symbol without bytes,
// and otherwise two digits per byte, so bytes 65 and 10 give "410a".
std::string hex(const DecodedSymbol& symbol) {
    if (!symbol.ok()) {
        return "-";
    }
    std::string out;
    char buffer[3];
    for (std::uint8_t byte : symbol.bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", byte);
        out += buffer;
    }
    return out.empty() ? "empty" : out;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Prints the C line for one picture at one turn and then either the R line or the A lines. A run
// takes precedence: with it, no A lines are printed even if all were asked for.
void probe(const std::string& name, const std::string& mode, const cv::Mat& colour, int turn, bool all,
           bool run, const std::vector<Candidate>& list) {
    cv::Mat turned = colour;
    if (turn == 90)
        cv::rotate(colour, turned, cv::ROTATE_90_CLOCKWISE);
    if (turn == 180)
        cv::rotate(colour, turned, cv::ROTATE_180);
    if (turn == 270)
        cv::rotate(colour, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
    // The classic time includes the grey conversion as well as the three attempts.
    auto start = std::chrono::steady_clock::now();
    cv::Mat grey;
    convertToGrey(turned, grey);
    std::string statuses, text = "-";
    // All three thresholds are tried even after a success, and a later success replaces the text
    // of an earlier one.
    for (double threshold : {128.0, 80.0, 180.0}) {
        cv::Mat binary;
        thresholdBinary(grey, binary, threshold);
        DecodedSymbol symbol = decode(mode, binary, false);
        statuses += (statuses.empty() ? "" : ",") + std::to_string(symbol.status);
        if (symbol.ok()) {
            text = hex(symbol);
        }
    }
    const double classicMs = millisecondsSince(start);
    auto lookStart = std::chrono::steady_clock::now();
    // Only the PDF417 mode looks for bar patterns; the others print 0 and a time close to zero.
    const std::uint32_t bars = mode == "-p" ? pdf417::barPatternEvidence(greyPixels(grey)) : 0;
    const double lookMs = millisecondsSince(lookStart);
    std::printf("C\t%s\t%s\t%d\t%dx%d\t%s\t%.3f\t%s\t%u\t%.3f\n", name.c_str(), mode.c_str(), turn, grey.cols,
                grey.rows, statuses.c_str(), classicMs, text.c_str(), bars, lookMs);
    if (run) {
        const SymbologyMode symbology = mode == "-a"   ? SymbologyMode::Aztec
                                        : mode == "-d" ? SymbologyMode::DataMatrix
                                                       : SymbologyMode::Pdf417;
        auto begin = std::chrono::steady_clock::now();
        std::vector<int> statusList;
        // Turns the joined statuses back into numbers. For "12,7,0" the positions are 0, 3 and 5:
        // stoi stops at the comma, and when no further comma is found p is set to the length,
        // which ends the loop.
        for (std::size_t p = 0; p < statuses.size();
             p = statuses.find(',', p) == std::string::npos ? statuses.size() : statuses.find(',', p) + 1) {
            statusList.push_back(std::stoi(statuses.substr(p)));
        }
        std::string extendedText = "-";
        int index = -1, ran = 0;
        // The text is still "-" only if none of the classic attempts read a symbol, since hex()
        // gives that sign for failures alone. Otherwise the R line shows index -1, no attempts run
        // and "-" as its text.
        if (text == "-") {
            // The evidence comes from the statuses of the classic attempts and the grey picture,
            // so those attempts have to be finished first.
            const std::uint32_t evidence =
                classicEvidence(*symbologyForMode(standardSymbologies(), symbology), statusList, grey);
            // The callback decodes each prepared picture with the extended reach on, while the
            // classic attempts above ran with it off.
            ExtendedOutcome outcome = runAttempts(
                grey, symbology, evidence, [&](const cv::Mat& binary) { return decode(mode, binary, true); });
            extendedText = hex(outcome.symbol);
            index = outcome.attempt;
            ran = outcome.attemptsRun;
        }
        std::printf("R\t%d\t%d\t%.3f\t%s\n", index, ran, millisecondsSince(begin), extendedText.c_str());
        return;
    }
    // A picture the classic attempts could read needs no further tries unless all were asked for.
    if (text != "-" && !all) {
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Started before the picture is prepared, so each time covers scaling, turning and
        // thresholding as well as decoding.
        auto begin = std::chrono::steady_clock::now();
        cv::Mat binary = prepareAttemptPicture(grey, list[i].attempt);
        DecodedSymbol symbol = decode(mode, binary, true);
        std::printf("A\t%s\t%d\t%.3f\t%s\n", list[i].name, symbol.status, millisecondsSince(begin),
                    hex(symbol).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: extended_probe DIR MODE [--frames] [--all]\n");
        return 2;
    }
    silenceImageLibrary();
    const std::string dir = argv[1];
    const std::string mode = argv[2];
    bool frames = false, all = false, run = false;
    for (int i = 3; i < argc; ++i) {
        // The switches may come in any order and be repeated; an unknown one is ignored.
        frames |= std::string(argv[i]) == "--frames";
        all |= std::string(argv[i]) == "--all";
        run |= std::string(argv[i]) == "--run";
    }
    const std::vector<Candidate> list = candidates();
    if (frames) {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            // Looks only at the folder itself, not at folders inside it, and only at names ending
            // in lower-case .png.
            if (entry.path().extension() == ".png")
                files.push_back(entry.path().string());
        }
        // The directory iterator gives the files in no fixed order; sorting keeps the output of
        // two runs comparable.
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            cv::Mat colour = loadColourImage(file.c_str());
            // Each frame is probed three times to give three timings. It is not turned, and since
            // all is set, every listed attempt is tried even if a classic one reads something,
            // unless --run is given.
            for (int rep = 0; rep < 3; ++rep)
                probe(file, mode, colour, 0, true, run, list);
        }
        return 0;
    }
    std::ifstream manifest(dir + "/manifest.tsv");
    std::string line;
    // Drops the first line of the manifest, which is not treated as an entry.
    std::getline(manifest, line);
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string file, flag;
        std::getline(fields, file, '\t');
        std::getline(fields, flag, '\t');
        // The second column must match the mode given on the command line exactly; entries for
        // other modes are passed over.
        if (flag != mode)
            continue;
        cv::Mat colour = loadColourImage((dir + "/" + file).c_str());
        // A picture that cannot be loaded is skipped without a line in the output.
        if (colour.empty())
            continue;
        for (int turn : {0, 90, 180, 270})
            probe(file, mode, colour, turn, all, run, list);
    }
    return 0;
}
