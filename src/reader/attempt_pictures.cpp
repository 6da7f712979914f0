#include "reader/attempt_pictures.h"

#include <opencv2/imgproc.hpp>

#include "reader/extended_attempts.h"

namespace plexore {

namespace {

constexpr double kLight = 255.0;

// The attempt's binarisation alone, as prepareAttemptPicture applies it to a picture already
// transformed.
Attempt binarisationOnly(const Attempt& attempt) {
    Attempt plain;
    plain.binarisation = attempt.binarisation;
    plain.threshold = attempt.threshold;
    return plain;
}

// Mirror, then the clockwise quarter turns, as prepareAttemptPicture orders them. Turning and
// mirroring commute with everything before them in an attempt: inversion and the binarisations
// work pixel by pixel or from the histogram or from square blocks, the pad is the same on every
// side, and both upscalings weigh rows and columns alike (the nearest one by whole blocks).
cv::Mat oriented(const cv::Mat& binary, const Attempt& attempt) {
    cv::Mat picture = binary;
    if (attempt.mirrored) {
        cv::Mat flipped;
        cv::flip(picture, flipped, 1);
        picture = flipped;
    }
    const int quarterTurns = ((attempt.quarterTurns % 4) + 4) % 4;
    if (quarterTurns != 0) {
        constexpr cv::RotateFlags kTurns[] = {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180, cv::ROTATE_90_COUNTERCLOCKWISE};
        cv::Mat turned;
        cv::rotate(picture, turned, kTurns[quarterTurns - 1]);
        picture = turned;
    }
    return picture;
}

// One use of a shared picture handed out: kept while uses are left, dropped after the last.
template <typename Shares>
void handOutUse(Shares& shares, typename Shares::iterator shared, const cv::Mat& picture) {
    if (shared == shares.end()) {
        return;
    }
    if (--shared->second.usesLeft > 0) {
        shared->second.picture = picture;
    } else {
        shares.erase(shared);
    }
}

}  // namespace

AttemptPictures::AttemptPictures(const cv::Mat& grey, std::span<const Attempt> attempts) : grey_(grey) {
    for (const Attempt& attempt : attempts) {
        Shared& binary = binaries_[binaryKeyOf(attempt)];
        if (binary.usesLeft++ == 0) {
            ++greys_[greyKeyOf(attempt)].usesLeft;  // each binary picture is made once
        }
    }
}

AttemptPictures::GreyKey AttemptPictures::greyKeyOf(const Attempt& attempt) {
    return {attempt.inverted, attempt.pad, attempt.scale, attempt.upscaling};
}

AttemptPictures::BinaryKey AttemptPictures::binaryKeyOf(const Attempt& attempt) {
    const bool global = attempt.binarisation == Binarisation::GlobalThreshold;
    return {greyKeyOf(attempt), attempt.binarisation, global ? attempt.threshold : 0.0};
}

// Inversion, pad and upscaling of the grey picture, as prepareAttemptPicture applies them.
cv::Mat AttemptPictures::transformGrey(const cv::Mat& grey, const GreyKey& key) {
    const auto [inverted, pad, scale, upscaling] = key;
    cv::Mat picture = grey;
    if (inverted) {
        cv::Mat reversed;
        cv::bitwise_not(picture, reversed);
        picture = reversed;
    }
    if (pad > 0) {
        cv::Mat padded;
        cv::copyMakeBorder(picture, padded, pad, pad, pad, pad, cv::BORDER_CONSTANT, cv::Scalar(kLight));
        picture = padded;
    }
    if (scale > 1) {
        cv::Mat scaled;
        cv::resize(picture, scaled, cv::Size(), scale, scale,
                   upscaling == Upscaling::Nearest ? cv::INTER_NEAREST : cv::INTER_CUBIC);
        picture = scaled;
    }
    return picture;
}

cv::Mat AttemptPictures::transformedGrey(const GreyKey& key) {
    const auto shared = greys_.find(key);
    const bool made = shared != greys_.end() && !shared->second.picture.empty();
    const cv::Mat picture = made ? shared->second.picture : transformGrey(grey_, key);
    handOutUse(greys_, shared, picture);
    return picture;
}

cv::Mat AttemptPictures::unturnedBinary(const Attempt& attempt) {
    const BinaryKey key = binaryKeyOf(attempt);
    const auto shared = binaries_.find(key);
    cv::Mat binary;
    if (shared != binaries_.end() && !shared->second.picture.empty()) {
        binary = shared->second.picture;
    } else {
        binary = prepareAttemptPicture(transformedGrey(std::get<0>(key)), binarisationOnly(attempt));
    }
    handOutUse(binaries_, shared, binary);
    return binary;
}

cv::Mat AttemptPictures::binary(const Attempt& attempt) {
    if (!binaries_.contains(binaryKeyOf(attempt))) {
        return prepareAttemptPicture(grey_, attempt);  // not in the list: nothing to share
    }
    return oriented(unturnedBinary(attempt), attempt);
}

}  // namespace plexore
