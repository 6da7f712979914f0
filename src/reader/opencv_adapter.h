#pragma once
// The one place where the image operations the application relies on meet OpenCV 4. Each function
// pins the exact mode the reader was built around (colour load, grey code, binary threshold, area
// resize, flip around both axes, simplex font), so the rest of the shell never names OpenCV flags.

#include <functional>
#include <opencv2/core.hpp>

#include "imaging/scan_image.h"

namespace plexore {

// Keeps the image library from writing its own diagnostics: standard output and standard error
// carry only what the program itself says. Process-wide; call once at start-up.
void silenceImageLibrary();

// The pixels of a one-channel 8-bit picture as the imaging toolkit reads them (rows top down); an
// empty view for an empty picture or one of another type.
PictureView greyPixels(const cv::Mat& grey);

// Blue-green-red colour to one-channel grey; `grey` is (re)allocated to the source's size.
void convertToGrey(const cv::Mat& colour, cv::Mat& grey);

// Plain binary threshold of `grey` into `binary` (which may be `grey` itself): values above
// `threshold` become 255, all others 0.
void thresholdBinary(const cv::Mat& grey, cv::Mat& binary, double threshold);

// Red-green-blue to blue-green-red; `bgr` is (re)allocated to the source's size.
void convertRgbToBgr(const cv::Mat& rgb, cv::Mat& bgr);

// Process-wide, for a program that owns its process (the console): OpenCV keeps no thread pool, so
// reads on several threads side by side (--json) never start one. A library leaves this to the
// program; there the bands and onCallingThread keep a read on its thread.
void keepImageLibraryOnCallingThreads();

// Runs `work` with every image operation inside it on the calling thread (the grey conversion and
// the thresholds above stay there on their own). Exceptions pass through. OpenCV marks such a region
// for the whole process: a read on another thread that starts meanwhile stays on its thread too,
// but once the region that set the mark ends, that other read's remaining operations may use the
// pool again (reads on many threads at once: keepImageLibraryOnCallingThreads, where the program
// allows it).
void onCallingThread(const std::function<void()>& work);

// Scales `source` to `size` by pixel-area averaging into `target`.
void resizeArea(const cv::Mat& source, cv::Mat& target, cv::Size size);

// Turns the picture by 180 degrees in place (mirrored around both axes).
void flipBothAxes(cv::Mat& picture);

// Draws `text` with the simplex font (thickness 2, 8-connected lines), its baseline starting at
// `origin`, at `scale` times the font's base size, in `colour` (blue, green, red).
void drawSimplexText(cv::Mat& picture, const char* text, cv::Point origin, double scale,
                     const cv::Scalar& colour);

}  // namespace plexore
