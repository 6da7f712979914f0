#pragma once
// The binary pictures of a recognition's extended attempts, made from one grey picture without
// making any intermediate picture twice: attempts that differ only in their orientation (mirror,
// quarter turn) share one binary picture, turned afterwards, and attempts that share a grey transform
// (inversion, pad, upscaling) share the transformed grey picture. Each shared picture is kept only
// until the last attempt of the list that needs it has had it.

#include <map>
#include <opencv2/core.hpp>
#include <span>
#include <tuple>

#include "symbol/attempt.h"

namespace plexore {

class AttemptPictures {
  public:
    // `grey` must outlive this; `attempts` is the list whose pictures will be asked for (in any
    // order, any subset: an attempt that is never asked for only keeps what it would share alive).
    AttemptPictures(const cv::Mat& grey, std::span<const Attempt> attempts);

    // The same picture as prepareAttemptPicture(grey, attempt). An attempt outside the list is made
    // on its own.
    cv::Mat binary(const Attempt& attempt);

  private:
    // Inversion, pad, scale and upscaling: the grey transform before the binarisation.
    using GreyKey = std::tuple<bool, int, int, Upscaling>;
    // The grey transform and the binarisation (kind, global threshold).
    using BinaryKey = std::tuple<GreyKey, Binarisation, double>;

    struct Shared {
        cv::Mat picture;
        int usesLeft = 0;
    };

    static GreyKey greyKeyOf(const Attempt& attempt);
    static BinaryKey binaryKeyOf(const Attempt& attempt);
    // The grey transform made anew; transformedGrey shares it among the attempts that use it.
    static cv::Mat transformGrey(const cv::Mat& grey, const GreyKey& key);
    cv::Mat transformedGrey(const GreyKey& key);
    cv::Mat unturnedBinary(const Attempt& attempt);

    const cv::Mat& grey_;
    std::map<GreyKey, Shared> greys_;
    std::map<BinaryKey, Shared> binaries_;
};

}  // namespace plexore
