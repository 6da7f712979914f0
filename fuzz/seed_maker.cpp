// Turns an image file into a seed input for the fuzz targets:
//   fuzz_seed_maker picture IMAGE OUT MAXSIDE   decoder targets: binarised at 128, rows reversed as the
//                                               driver hands them over, 8 pixels per byte
//   fuzz_seed_maker extended IMAGE OUT MAXSIDE  the same, decoded with the extended reach
//   fuzz_seed_maker colour IMAGE OUT MODE       recognizer target: colour pixels, at most 160 per side
// The image is first scaled down with area averaging until its longer side is at most MAXSIDE
// (picture) or 160 (colour).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace {

cv::Mat fitInside(const cv::Mat& image, int maxSide) {
    const int longer = std::max(image.cols, image.rows);
    if (longer <= maxSide) {
        return image;
    }
    const double scale = static_cast<double>(maxSide) / longer;
    cv::Mat scaled;
    cv::resize(image, scaled, cv::Size(), scale, scale, cv::INTER_AREA);
    return scaled;
}

void putU16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

std::vector<std::uint8_t> pictureSeed(const cv::Mat& colour, int maxSide, bool extendedReach) {
    cv::Mat grey;
    cv::cvtColor(fitInside(colour, maxSide), grey, cv::COLOR_BGR2GRAY);
    // Packed pixels, whole picture, and the reach (picture_from_bytes.h).
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(extendedReach ? 1 | 4 : 1)};
    putU16(out, grey.cols - 1);
    putU16(out, grey.rows - 1);
    std::vector<std::uint8_t> bits((static_cast<std::size_t>(grey.cols) * grey.rows + 7) / 8, 0);
    std::size_t index = 0;
    for (int y = grey.rows - 1; y >= 0; --y) {  // row 0 of the decoder's picture is the bottom row
        for (int x = 0; x < grey.cols; ++x, ++index) {
            if (grey.at<std::uint8_t>(y, x) <= 128) {
                bits[index / 8] |= static_cast<std::uint8_t>(1 << (index % 8));
            }
        }
    }
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

std::vector<std::uint8_t> colourSeed(const cv::Mat& colour, int mode) {
    const cv::Mat small = fitInside(colour, 160);
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(small.cols - 1),
                                  static_cast<std::uint8_t>(small.rows - 1)};
    for (int y = 0; y < small.rows; ++y) {
        out.insert(out.end(), small.ptr(y), small.ptr(y) + small.cols * 3);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s picture|extended|colour IMAGE OUT MAXSIDE|MODE\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1];
    const cv::Mat image = cv::imread(argv[2], cv::IMREAD_COLOR);
    if (image.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    const int number = std::atoi(argv[4]);
    const std::vector<std::uint8_t> seed =
        kind == "colour" ? colourSeed(image, number) : pictureSeed(image, number, kind == "extended");
    std::ofstream(argv[3], std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    return 0;
}
