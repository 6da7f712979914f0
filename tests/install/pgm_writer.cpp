// Writes a picture file as a binary grey PGM for the install test's consumer, which reads no PNG.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const cv::Mat colour = cv::imread(argv[1], cv::IMREAD_COLOR);
    if (colour.empty()) {
        return 1;
    }
    // The grey values the console's recognition computes from the same file.
    cv::Mat grey;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    return cv::imwrite(argv[2], grey) ? 0 : 1;
}
