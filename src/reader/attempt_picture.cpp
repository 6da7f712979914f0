/*
 * Turns a grey picture into one attempt's binary picture and maps points of the result back.
 * prepareAttemptPicture runs the stages in a fixed order: window, resize, angle, polarity, mirror,
 * quarter turns, pad, upscaling, threshold. sourcePoint undoes the geometric ones in reverse,
 * recomputing the intermediate sizes with the same helpers, so a change to a stage's order or
 * rounding must be made on both paths. A stage with nothing to do hands on the cv::Mat it was
 * given, which may still share its pixels with the caller's grey picture; the stages therefore
 * write into new pictures.
 */
#include "reader/attempt_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "imaging/sharpen.h"
#include "imaging/turned_picture.h"
#include "reader/opencv_adapter.h"

namespace plexore {

namespace {

constexpr double kBinaryMaximum = 255.0;
constexpr double kLight = 255.0;
// Subtracted from the block mean: a pixel must be clearly darker than its surroundings to turn dark,
// so flat areas (paper, sky) stay light instead of turning into noise.
constexpr double kAdaptiveOffset = 5.0;

// Brings any turn count into 0..3. The second step is for negative counts, as % keeps the sign in
// C++: -1 gives -1, then 3, which is one turn anticlockwise.
int quarterTurnsOf(const Attempt& attempt) {
    return ((attempt.quarterTurns % 4) + 4) % 4;
}

// Each side is rounded on its own and kept at 1 or more, since cv::resize refuses an empty target.
// 101x50 at 0.5 becomes 51x25, so the true ratio of a side can differ a little from `resize`;
// sourcePoint scales back by the sizes for that reason.
cv::Size resizedSize(cv::Size size, double resize) {
    if (resize == 1.0) {
        return size;
    }
    return {std::max(1, static_cast<int>(std::lround(size.width * resize))),
            std::max(1, static_cast<int>(std::lround(size.height * resize)))};
}

// A windowWidth of 0 stands for the whole picture. The window is not clipped here as it is in
// windowedPicture, so the two agree only for a window inside the picture.
cv::Size windowOf(const Attempt& attempt, cv::Size greySize) {
    return attempt.windowWidth > 0 ? cv::Size(attempt.windowWidth, attempt.windowHeight) : greySize;
}

// The window (which lies inside the picture) resized: the picture the angle applies to.
cv::Size windowedSize(const Attempt& attempt, cv::Size greySize) {
    return resizedSize(windowOf(attempt, greySize), attempt.resize);
}

// The resized window turned by the attempt's angle: the picture the mirror and quarter turns apply to.
cv::Size angledSize(const Attempt& attempt, cv::Size greySize) {
    const cv::Size windowed = windowedSize(attempt, greySize);
    if (attempt.angle == 0.0) {
        return windowed;
    }
    const TurnedSize turned = turnedSize(windowed.width, windowed.height, attempt.angle);
    return {turned.width, turned.height};
}

// The attempt's window of the grey picture, resized; empty when the window lies outside it.
cv::Mat windowedPicture(const cv::Mat& grey, const Attempt& attempt) {
    cv::Mat picture = grey;
    if (attempt.windowWidth > 0) {
        // Intersecting with the picture's own rectangle clips a window that sticks out; without it
        // the submatrix taken below would fail OpenCV's bounds check.
        const cv::Rect window =
            cv::Rect(attempt.windowX, attempt.windowY, attempt.windowWidth, attempt.windowHeight) &
            cv::Rect(0, 0, grey.cols, grey.rows);
        if (window.area() == 0) {
            return {};
        }
        // A view, not a copy: its rows stay as far apart as the whole grey picture's, which is why
        // step[0] and not the width is passed on as the stride.
        picture = grey(window);
    }
    if (attempt.resize != 1.0) {
        cv::Mat resized;
        // The target size is given outright instead of as factors, so that it is exactly the one
        // windowedSize reports to sourcePoint. Shrinking averages the pixels each target pixel
        // covers, which keeps thin modules from being skipped; enlarging interpolates.
        cv::resize(picture, resized, resizedSize(picture.size(), attempt.resize), 0.0, 0.0,
                   attempt.resize < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
        picture = resized;
    }
    if (attempt.angle != 0.0) {
        const TurnedSize size = turnedSize(picture.cols, picture.rows, attempt.angle);
        cv::Mat turned(size.height, size.width, CV_8UC1);
        turnPicture({picture.data, picture.cols, static_cast<std::int32_t>(picture.step[0]), picture.rows},
                    {turned.data, turned.cols, static_cast<std::int32_t>(turned.step[0]), turned.rows},
                    attempt.angle, static_cast<std::uint8_t>(lightLevel(picture)));
        picture = turned;
    }
    return picture;
}

cv::Mat otsuBinary(const cv::Mat& picture) {
    // A picture of one grey level has no two classes to separate: the histogram's only value becomes
    // the threshold and everything would turn dark. It stays light instead.
    double darkest = 0.0;
    double lightest = 0.0;
    cv::minMaxLoc(picture, &darkest, &lightest);
    if (darkest == lightest) {
        return cv::Mat(picture.size(), CV_8UC1, cv::Scalar(kBinaryMaximum));
    }
    cv::Mat binary;
    // With THRESH_OTSU the threshold passed in (0.0) is ignored and the computed one used.
    cv::threshold(picture, binary, 0.0, kBinaryMaximum, cv::THRESH_BINARY | cv::THRESH_OTSU);
    return binary;
}

// Twice the difference from the block's mean added: the strength that separated blurred modules of
// half a module's blur best, without turning flat grounds into noise.
constexpr int kSharpening = 2;

cv::Mat sharpenedPicture(const cv::Mat& picture, int block) {
    cv::Mat sharpened(picture.size(), CV_8UC1);
    const PictureView from{picture.data, picture.cols, static_cast<std::int32_t>(picture.step[0]),
                           picture.rows};
    const MutablePictureView to{sharpened.data, sharpened.cols, static_cast<std::int32_t>(sharpened.step[0]),
                                sharpened.rows};
    // A block of 0, the value of an attempt that sets none, is raised to 3 here.
    sharpenPicture(from, to, std::max(3, block), kSharpening);
    return sharpened;
}

// The Otsu threshold of the attempt's histogram part of the (resized) window; the window's own where
// that part is empty or of one grey level.
double histogramThreshold(const cv::Mat& window, const Attempt& attempt) {
    const double resize = attempt.resize;
    // The histogram part is given in pixels of the window before its resize, so it is scaled
    // first: the corner rounds down and the size up. At resize 0.5, x 5 and width 9 become 2 and
    // 5.
    const cv::Rect part = cv::Rect(static_cast<int>(std::floor(attempt.histogramX * resize)),
                                   static_cast<int>(std::floor(attempt.histogramY * resize)),
                                   static_cast<int>(std::ceil(attempt.histogramWidth * resize)),
                                   static_cast<int>(std::ceil(attempt.histogramHeight * resize))) &
                          cv::Rect(0, 0, window.cols, window.rows);
    const cv::Mat pixels = part.area() > 0 ? window(part) : window;
    double darkest = 0.0;
    double lightest = 0.0;
    cv::minMaxLoc(pixels, &darkest, &lightest);
    cv::Mat unused;
    // Only the return value counts, the level Otsu chose; the thresholded picture is thrown away.
    // A part of one level offers nothing to separate, so the whole window decides instead.
    return darkest == lightest
               ? cv::threshold(window, unused, 0.0, kBinaryMaximum, cv::THRESH_BINARY | cv::THRESH_OTSU)
               : cv::threshold(pixels.clone(), unused, 0.0, kBinaryMaximum,
                               cv::THRESH_BINARY | cv::THRESH_OTSU);
}

}  // namespace

// Reverses each grey value to 255 minus itself (40 becomes 215), into a new picture so that the
// caller's grey one stays as it was.
cv::Mat invertedGrey(const cv::Mat& grey) {
    cv::Mat reversed;
    cv::bitwise_not(grey, reversed);
    return reversed;
}

// The order matters: for an odd number of turns, mirroring after turning would give a different
// picture, and sourcePoint undoes the turn first and the mirror second.
cv::Mat orientedPicture(const cv::Mat& picture, const Attempt& attempt) {
    cv::Mat oriented = picture;
    if (attempt.mirrored) {
        cv::Mat flipped;
        cv::flip(oriented, flipped, 1);
        oriented = flipped;
    }
    const int quarterTurns = quarterTurnsOf(attempt);
    if (quarterTurns != 0) {
        constexpr cv::RotateFlags kTurns[] = {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180,
                                              cv::ROTATE_90_COUNTERCLOCKWISE};
        cv::Mat turned;
        // The table starts at one turn, hence the index less one; zero turns never get here.
        cv::rotate(oriented, turned, kTurns[quarterTurns - 1]);
        oriented = turned;
    }
    return oriented;
}

cv::Mat paddedPicture(const cv::Mat& picture, int pad, double level) {
    if (pad <= 0) {
        return picture;
    }
    cv::Mat padded;
    cv::copyMakeBorder(picture, padded, pad, pad, pad, pad, cv::BORDER_CONSTANT, cv::Scalar(level));
    return padded;
}

// Counts the grey levels and walks up from the darkest until more than nine tenths of the pixels
// are passed. Of 100 pixels, 85 at level 40 and 15 at 200, the count is 85 at 40 and 100 at 200,
// so the result is 200. Pixels are read as single bytes, so the picture must be 8-bit with one
// channel.
double lightLevel(const cv::Mat& grey) {
    std::array<std::size_t, 256> counts{};
    for (int y = 0; y < grey.rows; ++y) {
        const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x) {
            ++counts[row[x]];
        }
    }
    const std::size_t wanted = grey.total() * 9 / 10;
    std::size_t seen = 0;
    for (std::size_t level = 0; level < counts.size(); ++level) {
        seen += counts[level];
        if (seen > wanted) {
            return static_cast<double>(level);
        }
    }
    // Reached only for an empty picture, where no count can exceed the wanted 0.
    return kLight;
}

cv::Mat upscaledPicture(const cv::Mat& picture, int scale, Upscaling upscaling) {
    if (scale <= 1) {
        return picture;
    }
    cv::Mat scaled;
    cv::resize(picture, scaled, cv::Size(), scale, scale,
               upscaling == Upscaling::Nearest ? cv::INTER_NEAREST : cv::INTER_CUBIC);
    return scaled;
}

cv::Mat binarisedPicture(const cv::Mat& picture, const Attempt& attempt) {
    cv::Mat binary;
    switch (attempt.binarisation) {
        case Binarisation::GlobalThreshold:
            thresholdBinary(picture, binary, attempt.threshold);
            break;
        case Binarisation::Otsu:
            binary = otsuBinary(picture);
            break;
        case Binarisation::SharpenedOtsu:
            binary = otsuBinary(sharpenedPicture(picture, attempt.block));
            break;
        case Binarisation::AdaptiveMean:
            // OpenCV demands an odd block above 1, so an even one gains a pixel (30 becomes 31). A
            // block of 0 means one derived from the picture's size.
            cv::adaptiveThreshold(
                picture, binary, kBinaryMaximum, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY,
                attempt.block > 0 ? std::max(3, attempt.block | 1) : adaptiveBlockSize(picture.size()),
                kAdaptiveOffset);
            break;
    }
    return binary;
}

cv::Mat prepareAttemptPicture(const cv::Mat& grey, const Attempt& attempt) {
    const cv::Mat windowed = windowedPicture(grey, attempt);
    if (windowed.empty()) {
        return {};
    }
    // Polarity comes before the pad, so the border added below is light in the reversed picture
    // too.
    const cv::Mat polarised = attempt.inverted ? invertedGrey(windowed) : windowed;
    const cv::Mat oriented = orientedPicture(polarised, attempt);
    // The pad is added before upscaling and grows with it: 4 pixels at scale 3 make a border of
    // 12. The ground level is measured before the border exists, so the border cannot sway it.
    const cv::Mat upscaled = upscaledPicture(
        paddedPicture(oriented, attempt.pad, attempt.groundPad ? lightLevel(oriented) : kLight),
        attempt.scale, attempt.upscaling);
    // The threshold is measured before mirror, turns and pad, where the histogram part's
    // coordinates still hold, then applied to the finished picture.
    if (attempt.binarisation == Binarisation::Otsu && attempt.histogramWidth > 0) {
        cv::Mat binary;
        thresholdBinary(upscaled, binary, histogramThreshold(polarised, attempt));
        return binary;
    }
    return binarisedPicture(upscaled, attempt);
}

// The long side decides: 640x480 gives 80, made odd as 81; a picture of 20x10 gives 2, which
// becomes 3.
int adaptiveBlockSize(cv::Size size) {
    const int block = std::max(size.width, size.height) / 8;
    return std::max(3, block | 1);
}

// Works in fractions of a pixel and rounds once, at the end. A point in the pad maps outside the
// window and is not clamped, so the result can be negative or beyond the picture.
cv::Point sourcePoint(cv::Point binaryPoint, const Attempt& attempt, cv::Size greySize) {
    // Pixel centres scale about their own centre: a pixel at x of the scaled picture came from
    // (x + 0.5) / scale - 0.5.
    const double scale = std::max(1, attempt.scale);
    const double x = (binaryPoint.x + 0.5) / scale - 0.5 - attempt.pad;
    const double y = (binaryPoint.y + 0.5) / scale - 0.5 - attempt.pad;
    // The size before the quarter turns, since the formulas below mirror about the last column and
    // row of the unturned picture. For one of 10x6 turned once, the point (0, 0) comes from (0,
    // 5), the bottom of the left column.
    const cv::Size turnedFrom = angledSize(attempt, greySize);
    const double lastX = turnedFrom.width - 1;
    const double lastY = turnedFrom.height - 1;
    double sx = x;
    double sy = y;
    switch (quarterTurnsOf(attempt)) {
        case 1:  // clockwise: the left column became the top row
            sx = y;
            sy = lastY - x;
            break;
        case 2:
            sx = lastX - x;
            sy = lastY - y;
            break;
        case 3:
            sx = lastX - y;
            sy = x;
            break;
        default:
            break;
    }
    if (attempt.mirrored) {
        sx = lastX - sx;
    }
    const cv::Size resized = windowedSize(attempt, greySize);
    if (attempt.angle != 0.0) {
        const PointD unturned = unturnedPoint({sx, sy}, resized.width, resized.height, attempt.angle);
        sx = unturned.x;
        sy = unturned.y;
    }
    const cv::Size window = windowOf(attempt, greySize);
    // Pixel centres again, by the ratio of the real sizes: with a window 200 wide at windowX 30,
    // resized to 100, sx 10 becomes 10.5 * 2 - 0.5 + 30 = 50.5, rounded to 51.
    sx = (sx + 0.5) * window.width / resized.width - 0.5 + attempt.windowX;
    sy = (sy + 0.5) * window.height / resized.height - 0.5 + attempt.windowY;
    return {static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy))};
}

// Flips y on the way in with the binary picture's height and on the way out with the grey one's,
// as the two can differ. In a binary picture 100 high, a corner at y 0 is row 99.
PointI sourceCorner(PointI corner, const Attempt& attempt, cv::Size binarySize, cv::Size greySize) {
    const cv::Point source = sourcePoint({corner.x, binarySize.height - 1 - corner.y}, attempt, greySize);
    return PointI{source.x, greySize.height - 1 - source.y};
}

}  // namespace plexore
