#pragma once
// A grey picture turned by any angle about its centre onto a canvas that holds all of it: a symbol
// seen at an angle is read in its own frame, upright, by decoders that scan rows.

#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore {

struct TurnedSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The canvas that holds a width x height picture turned by `degrees` (clockwise, rows downwards).
TurnedSize turnedSize(std::int32_t width, std::int32_t height, double degrees);

// Where a point of the turned canvas (pixel centres at whole numbers) lies in the picture it was
// turned from: the inverse of the turn, for mapping what a decoder found back.
PointD unturnedPoint(PointD onCanvas, std::int32_t width, std::int32_t height, double degrees);

// `grey` turned by `degrees` clockwise into `turned` (as large as turnedSize gives), each pixel
// interpolated between its four neighbours; canvas pixels outside the picture take `ground`.
// Nothing is written when the sizes disagree or a view is empty.
void turnPicture(PictureView grey, MutablePictureView turned, double degrees, std::uint8_t ground);

}  // namespace plexore
