#pragma once
// How one attempt's binary picture is made from the grey picture, stage by stage (a candidate's
// window and its resize, polarity, mirror, quarter turn, quiet-zone pad, cubic or nearest-neighbour
// upscaling, then a global, Otsu or adaptive threshold), and where a point of that picture lies in the grey
// picture.

#include <opencv2/core.hpp>

#include "imaging/geometry.h"
#include "symbol/attempt.h"

namespace plexore {

// The binary picture (0 dark, 255 light, 8-bit one channel) that `attempt` makes from `grey`. A
// global threshold without transforms is exactly the classic attempt's picture.
cv::Mat prepareAttemptPicture(const cv::Mat& grey, const Attempt& attempt);

// Where a point of the attempt's binary picture (x right, y down) lies in the grey picture of
// `greySize` it was made from: scaling, pad, turn, mirror, resize and window undone, rounded to the
// nearest pixel.
cv::Point sourcePoint(cv::Point binaryPoint, const Attempt& attempt, cv::Size greySize);

// Block size of the adaptive threshold for a picture: about 1/8 of its long side, odd, at least 3.
int adaptiveBlockSize(cv::Size size);

// The stages, each a function of the previous stage's picture. Turning and mirroring commute with
// the others (inversion and the binarisations work pixel by pixel, from the histogram or from square
// blocks, the pad is the same on every side, and both upscalings weigh rows and columns alike), so
// pictures shared by attempts of several orientations are oriented last (attempt_pictures.h).
cv::Mat invertedGrey(const cv::Mat& grey);
// Mirrored left to right, then turned clockwise by the attempt's quarter turns.
cv::Mat orientedPicture(const cv::Mat& picture, const Attempt& attempt);
// A light border of `pad` pixels on every side.
cv::Mat paddedPicture(const cv::Mat& picture, int pad, double level = 255.0);
// The grey level nine pixels in ten of the picture are darker than or equal to: its light ground.
double lightLevel(const cv::Mat& grey);
cv::Mat upscaledPicture(const cv::Mat& picture, int scale, Upscaling upscaling);
// The attempt's binarisation alone, of a picture already transformed.
cv::Mat binarisedPicture(const cv::Mat& picture, const Attempt& attempt);

// Where a decoder's corner (x right, y up from the bottom row, as the driver hands pictures over)
// in the attempt's binary picture of `binarySize` lies in the same terms in the grey picture.
PointI sourceCorner(PointI corner, const Attempt& attempt, cv::Size binarySize, cv::Size greySize);

}  // namespace plexore
