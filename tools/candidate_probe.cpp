// Developer tool, not part of the product: lists the candidates the detector of one symbology finds
// in each picture (centre, module size, window, turn, score), with the time the detection took and
// the outcome and time of each candidate's attempts; with CANDIDATE_PROBE_PICTURES=FOLDER it writes
// each attempt's binary picture there. Built with -DPLEXORE_BUILD_TOOLS=ON.
// Usage: candidate_probe -a|-d|-p PICTURE...

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "pictures/picture_file.h"
#include "reader/attempt_picture.h"
#include "reader/candidate_attempts.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"
#include "reader/symbology.h"

using namespace plexore;

namespace {

// Runs candidate detection on each picture, then recognizes every candidate found separately, so
// that its outcome and time stand alone. The mode argument picks the symbology row used for both
// steps. For each candidate the attempts are built from its geometry and handed to recognize()
// through a plan that holds nothing else. The detection and each candidate's recognition are timed
// apart from each other.
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: candidate_probe -a|-d|-p PICTURE...\n");
        return 2;
    }
    const std::string mode = argv[1];
    // A word other than the three modes is looked up as None, for which the null check below gives
    // the error message.
    const SymbologyRow* row =
        symbologyForMode(standardSymbologies(), mode == "-a"   ? SymbologyMode::Aztec
                                                : mode == "-d" ? SymbologyMode::DataMatrix
                                                : mode == "-p" ? SymbologyMode::Pdf417
                                                               : SymbologyMode::None);
    if (row == nullptr) {
        std::fprintf(stderr, "unknown mode %s\n", argv[1]);
        return 2;
    }
    // Only serves to build the empty list of extended attempts below.
    const Attempt* none = nullptr;
    for (int i = 2; i < argc; ++i) {
        const cv::Mat colour = loadColourImage(argv[i]);
        if (colour.empty()) {
            std::printf("%s: not read\n", argv[i]);
            continue;
        }
        cv::Mat grey;
        convertToGrey(colour, grey);
        // Taken after loading and grey conversion, so the printed time covers the detection alone.
        auto start = std::chrono::steady_clock::now();
        const std::vector<Candidate> candidates = findCandidates(row->mode, grey);
        std::printf("%s: %zu candidates, %.2f ms\n", argv[i], candidates.size(), msSince(start));
        for (const Candidate& c : candidates) {
            std::printf("  at %.0f,%.0f module %.2f half %.0fx%.0f turn %d%s score %.2f\n", c.centre.x,
                        c.centre.y, c.moduleSize, c.halfWidth, c.halfHeight, c.quarterTurns,
                        c.mirrored ? " mirrored" : "", c.score);
            const std::vector<Attempt> attempts = candidateAttempts(c, grey.size());
            if (const char* folder = std::getenv("CANDIDATE_PROBE_PICTURES")) {
                for (std::size_t k = 0; k < attempts.size(); ++k) {
                    // The loop variable is a reference into the vector, so the pointer difference
                    // is the candidate's index. The third attempt of the first candidate is
                    // written as 0-2.png.
                    const std::string name = std::string(folder) + "/" +
                                             std::to_string(&c - candidates.data()) + "-" +
                                             std::to_string(k) + ".png";
                    cv::imwrite(name, prepareAttemptPicture(grey, attempts[k]));
                }
            }
            AttemptPlan plan;
            // The span does not own the attempts, so the vector must live until recognize() has
            // returned.
            plan.classic = std::span<const Attempt>(attempts);
            // With no extended attempts and the candidate search off, the records that come back
            // belong to this candidate's own attempts and not to another way of reading the
            // picture.
            plan.extended = std::span<const Attempt>(none, 0);
            plan.candidatesOn = false;
            // Started anew here, so writing the pictures above does not count towards the
            // recognition time.
            start = std::chrono::steady_clock::now();
            const Recognition outcome = recognize(grey, row, plan);
            // The window and resize factor are those of the first attempt; a candidate without
            // attempts prints zeros.
            std::printf(
                "    window %d,%d %dx%d resize %.2f:", attempts.empty() ? 0 : attempts[0].windowX,
                attempts.empty() ? 0 : attempts[0].windowY, attempts.empty() ? 0 : attempts[0].windowWidth,
                attempts.empty() ? 0 : attempts[0].windowHeight, attempts.empty() ? 0.0 : attempts[0].resize);
            for (const AttemptRecord& record : outcome.attempts) {
                std::printf(" %s", record.statusName);
            }
            std::printf(" (%.2f ms)\n", msSince(start));
        }
    }
    return 0;
}
