#pragma once
// Writers for the file variants OpenCV's writer cannot make (palettes, small bit depths, CMYK,
// tiles, orientations, hand-made BMP and PNM headers), straight through the codec libraries or as
// bytes.

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace plexore::testing {

// A reproducible colourful 8-bit picture with every byte value likely present.
cv::Mat samplePicture(int width, int height, int channels, unsigned seed);

struct PngLayout {
    int colourType = 2;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    bool transparency = false;  // a tRNS chunk (palette alpha, or a transparent colour or grey)
};
// Samples come from `picture` (8-bit, channels matching the colour type; palette indices for
// palette pictures, reduced to the bit depth).
std::string pngFile(const cv::Mat& picture, const PngLayout& layout);

// Four-channel JPEG: CMYK as stored, or YCCK when `ycck`.
std::string cmykJpegFile(const cv::Mat& cmyk, bool ycck);

// An Exif segment with the given orientation put right after the start marker of `jpeg`.
std::string withExifOrientation(const std::string& jpeg, int orientation);

struct TiffLayout {
    int photometric = 2;  // PHOTOMETRIC_*
    int bitsPerSample = 8;
    int samples = 3;
    bool tiled = false;
    bool planarSeparate = false;
    int orientation = 1;
    int rowsPerStrip = 5;
    int sampleFormat = 1;
    int compression = 1;
};
// Samples from `picture` (8-bit; values reduced to the bit depth; 16-bit samples repeat the byte).
std::string tiffFile(const cv::Mat& picture, const TiffLayout& layout);

struct BmpLayout {
    int bitsPerPixel = 24;  // 1, 4, 8, 16, 24, 32
    bool topDown = false;
    bool coreHeader = false;  // the 12-byte header with three-byte palette entries
    bool fields565 = false;   // 16-bit with bit-field masks 5-6-5
    int compression = 0;      // 1 for RLE8 (rows of literal runs)
};
// Palette pictures take the 8-bit `picture`'s values reduced to the bit depth as indices into a
// fixed colourful palette; other depths take the colour as it is (reduced for 16 bits).
std::string bmpFile(const cv::Mat& picture, const BmpLayout& layout);

}  // namespace plexore::testing
