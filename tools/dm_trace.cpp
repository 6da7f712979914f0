// Developer tool, not part of the product: shows what the Data Matrix locator sees in one image.
// Prints each stage's outcome (finder corner, timing edges, module counts, data-area corners) and the
// sampled module matrix, for one threshold. Built with -DPLEXORE_BUILD_TOOLS=ON.
// Usage: dm_trace IMAGE [THRESHOLD]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "datamatrix/finder.h"
#include "datamatrix/sampling.h"
#include "datamatrix/timing.h"
#include "imaging/image_prep.h"
#include "imaging/region_finder.h"

using namespace plexore;

namespace {

ScanImage bottomUpPicture(const cv::Mat& binary) {
    ScanImage picture;
    picture.width = binary.cols;
    picture.height = binary.rows;
    picture.stride = (binary.cols + 3) / 4 * 4;
    picture.data = allocatePixels(static_cast<std::size_t>(picture.stride) * picture.height);
    picture.ownsData = 1;
    picture.format = 1;
    for (int y = 0; y < binary.rows; ++y) {
        std::memcpy(picture.data + static_cast<std::size_t>(binary.rows - 1 - y) * picture.stride,
                    binary.ptr(y), static_cast<std::size_t>(binary.cols));
    }
    return picture;
}

void printLine(const char* name, const Line2D& line) {
    std::printf("%s: orientation %d slope %.5f intercept %.3f\n", name, line.orientation, line.slope,
                line.intercept);
}

int trace(ScanImage picture) {
    markEdgePixels(picture, 0, 0, picture.width - 1, picture.height - 1, 1);
    RegionFinder regions;
    regions.scan(picture, 0, 0, picture.width - 1, picture.height - 1, 128, 1);
    FinderL finder;
    DmStatus status = locateFinder(regions, finder);
    std::printf("finder: %s\n", toString(status));
    if (status != DmStatus::Ok) {
        return 1;
    }
    std::printf("C (%.2f, %.2f) X (%.2f, %.2f) Y (%.2f, %.2f) variances %.2f %.2f\n", finder.corner.x,
                finder.corner.y, finder.farEndA.x, finder.farEndA.y, finder.farEndB.x, finder.farEndB.y,
                finder.varianceA, finder.varianceB);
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
    status = countModules(runs, picture, edges, counts);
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
    static std::uint8_t sampled[144 * 144];
    status = sampleDataArea(picture, area, counts, sampled);
    std::printf("sampling: %s\n", toString(status));
    if (status != DmStatus::Ok) {
        return 1;
    }
    const ModuleMatrix matrix = assembleModuleMatrix(counts.columns, counts.rows, sampled);
    for (int j = 0; j < matrix.rows(); ++j) {
        for (int k = 0; k < matrix.columns(); ++k) {
            std::putchar(matrix.at(j, k) ? '#' : '.');
        }
        std::putchar('\n');
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dm_trace IMAGE [THRESHOLD]\n");
        return 2;
    }
    const cv::Mat colour = cv::imread(argv[1], cv::IMREAD_COLOR);
    if (colour.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    cv::Mat grey;
    cv::Mat binary;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, binary, argc > 2 ? std::atoi(argv[2]) : 128, 255, cv::THRESH_BINARY);
    ScanImage picture = bottomUpPicture(binary);
    ScanImageGuard guard(picture);
    return trace(picture);
}
