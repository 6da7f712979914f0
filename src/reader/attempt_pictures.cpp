#include "reader/attempt_pictures.h"

#include "reader/attempt_picture.h"

namespace plexore {

namespace {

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

// The attempt's stages but its orientation, which comes last (see attempt_picture.h).
cv::Mat AttemptPictures::transformGrey(const cv::Mat& grey, const GreyKey& key) {
    const auto [inverted, pad, scale, upscaling] = key;
    return upscaledPicture(paddedPicture(inverted ? invertedGrey(grey) : grey, pad), scale, upscaling);
}

cv::Mat AttemptPictures::transformedGrey(const GreyKey& key) {
    const auto shared = greys_.find(key);
    const bool made = shared != greys_.end() && !shared->second.picture.empty();
    cv::Mat picture = made ? shared->second.picture : transformGrey(grey_, key);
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
        binary = binarisedPicture(transformedGrey(std::get<0>(key)), attempt);
    }
    handOutUse(binaries_, shared, binary);
    return binary;
}

cv::Mat AttemptPictures::binary(const Attempt& attempt) {
    if (!binaries_.contains(binaryKeyOf(attempt))) {
        return prepareAttemptPicture(grey_, attempt);  // not in the list: nothing to share
    }
    return orientedPicture(unturnedBinary(attempt), attempt);
}

}  // namespace plexore
