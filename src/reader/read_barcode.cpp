#include <cstddef>
#include <new>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "reader/extended_attempts.h"
#include "reader/opencv_adapter.h"
#include "reader/public_names.h"
#include "reader/reader.h"
#include "reader/recognition.h"
#include "reader/result_access.h"

namespace plexore {

namespace {

// The recognition reads blue-green-red pictures or their grey conversion. A blue-green-red view is
// wrapped without a copy, a grey one too: its three equal channels would give back exactly its own
// values in the grey conversion (the weights sum to one in its fixed-point arithmetic), so a grey
// view reads as the same picture stored in a colour file. Red-green-blue views are converted.
cv::Mat wrap(const ImageView& image) {
    const int type = image.format() == PixelFormat::Grey ? CV_8UC1 : CV_8UC3;
    // The recognition leaves its source unchanged, so the caller's const pixels stay untouched.
    return cv::Mat(image.height(), image.width(), type, const_cast<std::uint8_t*>(image.data()),
                   static_cast<std::size_t>(image.rowStride()));
}

// The picture the engine reads for a view: grey and blue-green-red views as they are, red-green-blue
// ones converted.
cv::Mat pictureOf(const ImageView& image) {
    cv::Mat wrapped = wrap(image);
    if (image.format() != PixelFormat::RGB) {
        return wrapped;
    }
    cv::Mat bgr;
    try {
        convertRgbToBgr(wrapped, bgr);
    } catch (const cv::Exception&) {
        throw std::bad_alloc();  // the only way a conversion of a valid view fails
    }
    return bgr;
}

}  // namespace

AttemptPlan attemptPlanFor(const ReadOptions& options, const SymbologyRow* row,
                           std::vector<Attempt>& storage) {
    AttemptPlan plan;
    plan.extendedOn = options.extended;
    plan.turnCandidates = options.tryRotate;
    if (options.tryRotate && options.tryInvert) {
        return plan;  // the symbology's own list, exactly
    }
    storage.clear();
    for (const Attempt& attempt : extendedAttempts(row)) {
        const bool turned = attempt.quarterTurns != 0 || attempt.mirrored;
        if ((turned && !options.tryRotate) || (attempt.inverted && !options.tryInvert)) {
            continue;
        }
        storage.push_back(attempt);
    }
    plan.extended = std::span<const Attempt>(storage);
    return plan;
}

ImageError checkView(const ImageView& image, std::uint64_t maxPixels) {
    if (image.data() == nullptr) {
        return ImageError::NullData;
    }
    if (image.width() <= 0 || image.height() <= 0) {
        return ImageError::BadSize;
    }
    const PixelFormat format = image.format();
    if (format != PixelFormat::Grey && format != PixelFormat::BGR && format != PixelFormat::RGB) {
        return ImageError::UnknownFormat;
    }
    const long long rowBytes = static_cast<long long>(image.width()) * channelsOf(format);
    if (image.rowStride() < rowBytes) {
        return ImageError::StrideTooSmall;
    }
    if (static_cast<std::uint64_t>(image.width()) * static_cast<std::uint64_t>(image.height()) > maxPixels) {
        return ImageError::TooLarge;
    }
    return ImageError::None;
}

Result readBarcode(const ImageView& image, const SymbologyRow* row, Symbology symbology,
                   const ReadOptions& options, ReadWorkspace* workspace) {
    const ImageError error = checkView(image, options.maxPixels);
    if (error != ImageError::None) {
        return detail::ResultAccess::invalid(symbology, error);
    }
    std::vector<Attempt> chosen;
    AttemptPlan plan = attemptPlanFor(options, row, chosen);
    plan.regionFinder = workspace != nullptr ? workspace->regionFinder() : nullptr;
    const Recognition recognition = recognize(pictureOf(image), row, plan);
    return detail::ResultAccess::from(recognition, symbology, image.height(), options.textMode);
}

Result readBarcode(const ImageView& image, const SymbologyRow* row, const ReadOptions& options) {
    const Symbology symbology =
        row != nullptr ? publicSymbology(row->mode).value_or(Symbology::Aztec) : Symbology::Aztec;
    return readBarcode(image, row, symbology, options);
}

ImageView bgrView(const cv::Mat& image) {
    return ImageView(image.data, image.cols, image.rows, static_cast<int>(image.step[0]), PixelFormat::BGR);
}

ImageView greyView(const cv::Mat& image) {
    return ImageView(image.data, image.cols, image.rows, static_cast<int>(image.step[0]), PixelFormat::Grey);
}

Result readBarcode(const ImageView& image, Symbology symbology, const ReadOptions& options) {
    const SymbologyRow* row = symbologyForMode(standardSymbologies(), modeOf(symbology));
    return readBarcode(image, row, symbology, options);
}

}  // namespace plexore
