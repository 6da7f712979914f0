#pragma once
// Picture files as OpenCV pictures, for the front ends and the developer programs: the engine reads
// pictures in memory only, so neither it nor the library built on it carries the file readers.

#include <opencv2/core.hpp>

namespace plexore {

// Reads an image file as a three-channel 8-bit blue-green-red picture whatever the file holds
// (grey, palette, alpha or 16-bit files are converted; orientation tags are ignored). Empty when the
// file cannot be read. PNG, JPEG, TIFF, WebP, BMP and PNM go through the codec readers; other
// formats through OpenCV's reader, opened at run time.
cv::Mat loadColourImage(const char* path);

// The grey conversion (convertToGrey) of the picture loadColourImage reads, the colour picture
// released before it returns: a recognition needs only the grey one, and a photo of megapixels then
// never holds both. Empty when the file cannot be read (or no memory is left for the conversion).
cv::Mat loadGreyPicture(const char* path);

}  // namespace plexore
