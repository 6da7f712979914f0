#pragma once
// Picture files as OpenCV pictures, for the front ends and the developer programs: the engine reads
// pictures in memory only, so neither it nor the library built on it carries the file readers.

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>

#include "imageio/image_file.h"

namespace plexore {

// Reads an image file as a three-channel 8-bit blue-green-red picture whatever the file holds
// (grey, palette, alpha or 16-bit files are converted; orientation tags are ignored). Empty when the
// file cannot be read. PNG, JPEG, TIFF, WebP, BMP and PNM go through the codec readers; other
// formats through OpenCV's reader, opened at run time.
cv::Mat loadColourImage(const char* path);

// A picture file loaded, or why not (Loaded with an empty picture does not occur).
struct PictureLoad {
    cv::Mat picture;
    imageio::LoadStatus status = imageio::LoadStatus::CannotOpen;
};

// The grey conversion (convertToGrey) of the picture loadColourImage reads, converted row by row as
// it is decoded: a recognition needs only the grey one, and a photo of megapixels then never holds
// the colour picture whole. A picture of more than `pixelBudget` pixels is refused from its header
// (TooLarge); anything but a regular file is refused before it is opened (NotAFile).
PictureLoad loadGreyPictureFile(const char* path, std::uint64_t pixelBudget = imageio::kDefaultPixelBudget);

// The picture of loadGreyPictureFile with the default budget; empty when it cannot be read.
cv::Mat loadGreyPicture(const char* path);

// Why a picture file was not read, for a message: "not a regular file", "more than N pixels", ...
std::string pictureProblem(imageio::LoadStatus status, std::uint64_t pixelBudget);

}  // namespace plexore
