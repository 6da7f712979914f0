#include <cstddef>
#include <new>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "reader/public_names.h"
#include "reader/reader.h"
#include "reader/recognition.h"

namespace plexore {

struct detail::ResultAccess {
    static Result invalid(Symbology symbology, ImageError error) {
        Result result;
        result.symbology_ = symbology;
        result.error_ = error;
        return result;
    }

    static Result from(const Recognition& recognition, Symbology symbology, int height) {
        Result result;
        result.symbology_ = symbology;
        for (const AttemptRecord& record : recognition.attempts) {
            AttemptReport report;
            report.threshold = record.attempt.threshold;
            report.extended = record.attempt.decoder.extendedReach;
            report.success = record.ok();
            report.repeated = record.repeated;
            report.status = record.end == AttemptEnd::Decoded ? record.symbol.status : -1;
            report.stage = record.statusName != nullptr ? record.statusName : "";
            result.attempts_.push_back(std::move(report));
        }
        result.chosen_ = recognition.chosen;
        if (const DecodedSymbol* symbol = recognition.result()) {
            result.valid_ = true;
            result.bytes_ = symbol->bytes;
            setPosition(result, *symbol, height);
            result.rows_ = symbol->symbol.rows;
            result.columns_ = symbol->symbol.columns;
            result.layers_ = symbol->symbol.layers;
            result.compact_ = symbol->symbol.compact;
            result.ecLevel_ = symbol->symbol.ecLevel;
            result.eci_ = symbol->content.eci;
            result.gs1_ = symbol->content.gs1;
            result.readerInit_ = symbol->content.readerInit;
            result.appendIndex_ = symbol->content.appendIndex;
            result.appendCount_ = symbol->content.appendCount;
            result.appendId_ = symbol->content.appendId;
        }
        return result;
    }

  private:
    // The decoders count rows from the bottom of the picture; callers count them from the top. A
    // decoder that reports no corners leaves all four at the origin.
    static void setPosition(Result& result, const DecodedSymbol& symbol, int height) {
        bool reported = false;
        for (const PointI& corner : symbol.corners) {
            reported = reported || corner.x != 0 || corner.y != 0;
        }
        if (!reported) {
            return;
        }
        result.hasPosition_ = true;
        for (std::size_t i = 0; i < symbol.corners.size(); ++i) {
            result.position_[i] = Point{symbol.corners[i].x, height - 1 - symbol.corners[i].y};
        }
    }
};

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
        cv::cvtColor(wrapped, bgr, cv::COLOR_RGB2BGR);
    } catch (const cv::Exception&) {
        throw std::bad_alloc();  // the only way a conversion of a valid view fails
    }
    return bgr;
}

}  // namespace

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
                   const ReadOptions& options) {
    const ImageError error = checkView(image, options.maxPixels);
    if (error != ImageError::None) {
        return detail::ResultAccess::invalid(symbology, error);
    }
    AttemptPlan plan;
    plan.extendedOn = options.extended;
    const Recognition recognition = recognize(pictureOf(image), row, plan);
    return detail::ResultAccess::from(recognition, symbology, image.height());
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
