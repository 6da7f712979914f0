// Developer tool, not part of the product: shows what the Data Matrix locator sees in one image.
// Prints each stage's outcome (finder corner, timing edges, module counts, data-area corners), the
// detection the locating stages hand on (size, corners, module matrix) and the codeword stage's
// outcome, for one threshold; with -x also the elongated finder where the classic one fails and the
// second sampling. Built with -DPLEXORE_BUILD_TOOLS=ON.
// Usage: dm_trace IMAGE [THRESHOLD] [-x]   (-x: the extended reach, e.g. the rectangular extension sizes)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "datamatrix/dm_finder.h"
#include "datamatrix/sampling.h"
#include "datamatrix/symbol_codewords.h"
#include "datamatrix/timing.h"
#include "imaging/image_prep.h"
#include "imaging/region_finder.h"

using namespace plexore;
using namespace plexore::datamatrix;

namespace {

// Follows one picture through the Data Matrix stages and prints the outcome of each. The picture
// is thresholded, turned to bottom-up rows and scanned for regions; from these come the finder
// corner, timing edges, module counts, inner corners, sampled modules and finally codewords. Each
// stage takes what the earlier ones produced, so the trace ends with exit code 1 at the first one
// that fails. The extended reach adds a second try at the finder and a second sampling.
ScanImage bottomUpPicture(const cv::Mat& binary) {
    ScanImage picture;
    picture.width = binary.cols;
    picture.height = binary.rows;
    picture.stride = (binary.cols + 3) / 4 * 4;
    picture.data = allocatePixels(static_cast<std::size_t>(picture.stride) * picture.height);
    picture.ownsData = 1;
    picture.format = 1;
    for (int y = 0; y < binary.rows; ++y) {
        // Copies only the picture's own columns, not the padding. With 10 rows, source row 0 goes
        // to row 9.
        std::memcpy(picture.data + static_cast<std::size_t>(binary.rows - 1 - y) * picture.stride,
                    binary.ptr(y), static_cast<std::size_t>(binary.cols));
    }
    return picture;
}

void printLine(const char* name, const Line2D& line) {
    std::printf("%s: orientation %d slope %.5f intercept %.3f\n", name, line.orientation, line.slope,
                line.intercept);
}

// The picture is passed by value, but the copy points to the same pixels as the caller's, so the
// buffer must stay alive for the whole call and is not released here.
int trace(ScanImage picture, const DecoderOptions& options) {
    // The edges are marked in the pixels themselves, so this has to happen before the region scan
    // reads them.
    markEdgePixels(picture, 0, 0, picture.width - 1, picture.height - 1, 1);
    RegionFinder regions;
    regions.scan(picture, 0, 0, picture.width - 1, picture.height - 1, 128, 1);
    FinderL finder;
    DmStatus status = locateFinder(regions, finder);
    std::printf("finder: %s\n", toString(status));
    // Only these two outcomes lead to another try, with the elongated limits. Any other failure
    // stands, and so does a finder that was already found.
    if (options.extendedReach &&
        (status == DmStatus::CornersCollinear || status == DmStatus::NoSolidCorner)) {
        status = locateFinder(regions, finder, kElongatedFinder);
        std::printf("finder, elongated limits: %s\n", toString(status));
    }
    // From here to the status check, the finder's inner steps are repeated just to be printed.
    // They run even when the finder failed, which is when they tell the most; the later stages use
    // the finder from above and not these results.
    const int index = chooseFinderRegion(regions);
    PointI corners[4];
    // Testing the index first keeps a negative one from being used on the region table. The
    // extended reach takes its corners from the principal axes, the classic one from the region
    // finder's own estimate.
    const bool estimated =
        index >= 0 &&
        (options.extendedReach ? principalAxisCorners(regions.regionTable[index], corners)
                               : regions.estimateCorners(corners, index) == CornerStatus::Found);
    if (index >= 0 && estimated) {
        std::printf("corner estimate:");
        for (const PointI& corner : corners) {
            std::printf(" (%d, %d)", corner.x, corner.y);
        }
        std::printf("\n");
        // The limits follow the reach chosen for the run and not the call that located the finder:
        // with -x the sides are fitted with the elongated limits even if the classic ones had
        // succeeded.
        std::array<SideFit, 4> sides = fitCandidateSides(
            regions, index, corners, options.extendedReach ? kElongatedFinder : kClassicFinder);
        for (const SideFit& side : sides) {
            std::printf("side: status %d solid %d kept %d spread %.2f line %d %.5f %.3f\n", side.status,
                        side.solid ? 1 : 0, side.keptCount, side.spreadVariance, side.line.orientation,
                        side.line.slope, side.line.intercept);
        }
        int edgeA = 0;
        int edgeB = 0;
        FinderL l;
        DmStatus classified = classifySides(sides, edgeA, edgeB);
        std::printf("classified: %s, edges %d and %d", toString(classified), edgeA, edgeB);
        // The corner is computed from the two edges that classifySides() picked, so it is asked
        // for only when that succeeded.
        if (classified == DmStatus::Ok) {
            std::printf(", corner of the L: %s", toString(cornerOfL(sides, edgeA, edgeB, l)));
        }
        std::printf("\n");
    }
    if (status != DmStatus::Ok) {
        return 1;
    }
    std::printf("C (%.2f, %.2f) X (%.2f, %.2f) Y (%.2f, %.2f) variances %.2f %.2f\n", finder.corner.x,
                finder.corner.y, finder.farEndA.x, finder.farEndA.y, finder.farEndB.x, finder.farEndB.y,
                finder.varianceA, finder.varianceB);
    // Used by both the search for timing edges and the module count.
    RunTable runs;
    TimingEdges edges;
    status = locateTimingEdges(runs, picture, finder, edges);
    std::printf("timing: %s\n", toString(status));
    if (status != DmStatus::Ok) {
        return 1;
    }
    printLine("T1", edges.timingA);
    printLine("T2", edges.timingB);
    std::printf("X' (%.2f, %.2f) Y' (%.2f, %.2f) D (%.2f, %.2f)\n", edges.pulledA.x, edges.pulledA.y,
                edges.pulledB.x, edges.pulledB.y, edges.farCorner.x, edges.farCorner.y);
    ModuleCounts counts;
    // The options matter here because the extended reach allows further symbol sizes.
    status = countModules(runs, picture, edges, options, counts);
    std::printf("counts: %s columns %d rows %d\n", toString(status), counts.columns, counts.rows);
    if (status != DmStatus::Ok) {
        return 1;
    }
    DataArea area;
    status = findInnerCorners(picture, edges, counts, area);
    std::printf("inner corners: %s K0 (%.2f, %.2f) K1 (%.2f, %.2f) K2 (%.2f, %.2f)\n", toString(status),
                area.k0.x, area.k0.y, area.k1.x, area.k1.y, area.k2.x, area.k2.y);
    if (status != DmStatus::Ok) {
        return 1;
    }
    DmDetection detection;
    status = sampleSymbol(picture, area, counts, detection);
    std::printf("sampling: %s\n", toString(status));
    if (status != DmStatus::Ok) {
        return 1;
    }
    std::printf("detection: %d rows x %d columns, corners", detection.rows, detection.columns);
    for (const PointI& corner : detection.corners) {
        std::printf(" (%d, %d)", corner.x, corner.y);
    }
    std::printf("\n");
    // Prints the sampled matrix one row per line, with # for a set module and a dot for a clear
    // one.
    for (int j = 0; j < detection.modules.rows(); ++j) {
        for (int k = 0; k < detection.modules.columns(); ++k) {
            std::putchar(detection.modules.at(j, k) ? '#' : '.');
        }
        std::putchar('\n');
    }
    const SymbolCodewordsResult decoded = decodeSymbolCodewords(detection, options);
    std::printf("codewords: %s, %zu text bytes\n", toString(decoded.status), decoded.text.size());
    // Runs only after the first sampling succeeded, as it needs those timing edges and module
    // counts. It is done whether or not the codewords above could be decoded, so the two results
    // can be set side by side.
    if (options.extendedReach) {
        // The extended reach's second sampling, through timing edges parallel to the solid edges.
        TimingEdges parallel;
        DataArea parallelArea;
        DmDetection second;
        status = parallelTimingEdges(edges, picture, parallel);
        if (status == DmStatus::Ok) {
            // Takes the module counts of the first pass again; only the edges and the inner
            // corners are new.
            status = findInnerCorners(picture, parallel, counts, parallelArea);
        }
        if (status == DmStatus::Ok) {
            status = sampleSymbol(picture, parallelArea, counts, second);
        }
        // Prints the status of whichever step stopped the chain. A failure here does not change
        // the exit code, which stays 0.
        std::printf("second sampling: %s", toString(status));
        if (status == DmStatus::Ok) {
            const SymbolCodewordsResult again = decodeSymbolCodewords(second, options);
            std::printf(", codewords %s, %zu text bytes", toString(again.status), again.text.size());
        }
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dm_trace IMAGE [THRESHOLD] [-x]\n");
        return 2;
    }
    const cv::Mat colour = cv::imread(argv[1], cv::IMREAD_COLOR);
    if (colour.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    int threshold = 128;
    DecoderOptions options;
    // Threshold and -x may come in either order. Whatever is not -x is read as the threshold; atoi
    // gives 0 for a word that is not a number, and the last value given counts.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "-x") == 0) {
            options.extendedReach = true;
        } else {
            threshold = std::atoi(argv[i]);
        }
    }
    cv::Mat grey;
    cv::Mat binary;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    // Values above the threshold become 255 and the rest 0: at 128, a grey of 128 turns black and
    // 129 white.
    cv::threshold(grey, binary, threshold, 255, cv::THRESH_BINARY);
    ScanImage picture = bottomUpPicture(binary);
    // Lives until main returns, so it spans the whole of trace(), which works on the same pixels.
    ScanImageGuard guard(picture);
    return trace(picture, options);
}
