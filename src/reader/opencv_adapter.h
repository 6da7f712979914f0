#pragma once
// The one place where the image operations the application relies on meet OpenCV 4. Each function
// pins the exact mode the reader was built around (colour load, grey code, binary threshold, area
// resize, flip around both axes, simplex font), so the rest of the shell never names OpenCV flags.

#include <opencv2/core.hpp>

namespace plexore {

// Keeps the image library from writing its own diagnostics: standard output and standard error
// carry only what the program itself says. Process-wide; call once at start-up.
void silenceImageLibrary();

// Blue-green-red colour to one-channel grey; `grey` is (re)allocated to the source's size.
void convertToGrey(const cv::Mat& colour, cv::Mat& grey);

// Plain binary threshold of `grey` into `binary` (which may be `grey` itself): values above
// `threshold` become 255, all others 0.
void thresholdBinary(const cv::Mat& grey, cv::Mat& binary, double threshold);

// Scales `source` to `size` by pixel-area averaging into `target`.
void resizeArea(const cv::Mat& source, cv::Mat& target, cv::Size size);

// Turns the picture by 180 degrees in place (mirrored around both axes).
void flipBothAxes(cv::Mat& picture);

// Draws `text` with the simplex font (thickness 2, 8-connected lines), its baseline starting at
// `origin`, at `scale` times the font's base size, in `colour` (blue, green, red).
void drawSimplexText(cv::Mat& picture, const char* text, cv::Point origin, double scale, cv::Scalar colour);

}  // namespace plexore
