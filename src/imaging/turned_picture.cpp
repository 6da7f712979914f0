/*
 * Turns a picture by walking the canvas and asking, for each of its pixels, where it came from, so
 * the result has no holes. The canvas size, the mapping of single points and the turning of pixels
 * all rest on the same size and centre calculation. A point found on the canvas therefore maps
 * back correctly only with the width, height and angle the picture was turned with.
 */
#include "imaging/turned_picture.h"

#include <algorithm>
#include <cmath>

namespace plexore {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

struct Turn {
    double cosine = 1.0;
    double sine = 0.0;
    double fromCentreX = 0.0;  // the picture's centre
    double fromCentreY = 0.0;
    double toCentreX = 0.0;  // the canvas's centre
    double toCentreY = 0.0;
};

Turn turnOf(std::int32_t width, std::int32_t height, double degrees) {
    const TurnedSize canvas = turnedSize(width, height, degrees);
    Turn turn;
    turn.cosine = std::cos(degrees * kDegree);
    turn.sine = std::sin(degrees * kDegree);
    // Pixel centres lie at whole numbers, so the middle of 4 columns is 1.5, not 2.
    turn.fromCentreX = 0.5 * (width - 1);
    turn.fromCentreY = 0.5 * (height - 1);
    turn.toCentreX = 0.5 * (canvas.width - 1);
    turn.toCentreY = 0.5 * (canvas.height - 1);
    return turn;
}

// Clockwise with rows downwards: the canvas point turned back by the angle.
PointD back(const Turn& turn, double x, double y) {
    const double dx = x - turn.toCentreX;
    const double dy = y - turn.toCentreY;
    // At 90 degrees a 3 x 2 picture gets a 2 x 3 canvas with centres (1, 0.5) and (0.5, 1); canvas
    // point (0, 0) comes from (0, 1), the lower left pixel.
    return {turn.fromCentreX + turn.cosine * dx + turn.sine * dy,
            turn.fromCentreY - turn.sine * dx + turn.cosine * dy};
}

}  // namespace

TurnedSize turnedSize(std::int32_t width, std::int32_t height, double degrees) {
    const double c = std::abs(std::cos(degrees * kDegree));
    const double s = std::abs(std::sin(degrees * kDegree));
    // At right angles the cosine or sine is not exactly zero; without the small allowance the
    // rounding up could add a row or column.
    return {std::max(1, static_cast<std::int32_t>(std::ceil(width * c + height * s - 1e-9))),
            std::max(1, static_cast<std::int32_t>(std::ceil(width * s + height * c - 1e-9)))};
}

PointD unturnedPoint(PointD onCanvas, std::int32_t width, std::int32_t height, double degrees) {
    return back(turnOf(width, height, degrees), onCanvas.x, onCanvas.y);
}

void turnPicture(PictureView grey, MutablePictureView turned, double degrees, std::uint8_t ground) {
    const TurnedSize size = turnedSize(grey.width, grey.height, degrees);
    if (grey.data == nullptr || turned.data == nullptr || grey.width <= 0 || grey.height <= 0 ||
        turned.width != size.width || turned.height != size.height) {
        return;
    }
    const Turn turn = turnOf(grey.width, grey.height, degrees);
    const auto at = [&](std::int32_t x, std::int32_t y) -> double {
        if (x < 0 || y < 0 || x >= grey.width || y >= grey.height) {
            return ground;
        }
        return grey.data[static_cast<std::ptrdiff_t>(y) * grey.stride + x];
    };
    for (std::int32_t y = 0; y < turned.height; ++y) {
        std::uint8_t* row = turned.data + static_cast<std::ptrdiff_t>(y) * turned.stride;
        for (std::int32_t x = 0; x < turned.width; ++x) {
            const PointD from = back(turn, x, y);
            // Here all neighbours that carry weight lie outside. Points less than a pixel beyond
            // the edge go on and blend with `ground`.
            if (from.x <= -1.0 || from.y <= -1.0 || from.x >= grey.width || from.y >= grey.height) {
                row[x] = ground;
                continue;
            }
            const auto left = static_cast<std::int32_t>(std::floor(from.x));
            const auto top = static_cast<std::int32_t>(std::floor(from.y));
            const double fx = from.x - left;
            const double fy = from.y - top;
            const double upper = at(left, top) * (1.0 - fx) + at(left + 1, top) * fx;
            const double lower = at(left, top + 1) * (1.0 - fx) + at(left + 1, top + 1) * fx;
            // The weights sum to 1, so the result stays within 0..255 without clamping.
            row[x] = static_cast<std::uint8_t>(std::lround(upper * (1.0 - fy) + lower * fy));
        }
    }
}

}  // namespace plexore
