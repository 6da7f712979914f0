#include "window/preview.h"

#include <algorithm>
#include <cstring>

#include "reader/opencv_adapter.h"

namespace plexore {

std::optional<PixelSize> previewSize(const WindowRect& previewRect) {
    const int paneWidth = previewRect.width();
    const int paneHeight = 3 * previewRect.height() / 4;
    if (paneWidth <= 0 || paneHeight <= 0) {
        return std::nullopt;
    }
    // A pane wider than tall gets the width that fits its height at 4:3; the width may then exceed
    // the pane, which shows the picture centred and clipped. Deliberate: the picture keeps the
    // pane's full height.
    int width = paneHeight / paneWidth == 0 ? paneHeight / 4 * 16 / 3 : paneWidth;
    width = width / 16 * 16;
    const int height = static_cast<int>(width * 0.75);
    if (width == 0) {
        return std::nullopt;
    }
    return PixelSize{width, height};
}

Bitmap24 makePreviewBitmap(const cv::Mat& picture) {
    Bitmap24 bitmap;
    if (picture.empty() || picture.type() != CV_8UC3) {
        return bitmap;
    }
    bitmap.width = picture.cols;
    bitmap.height = picture.rows;
    const std::size_t rowBytes = static_cast<std::size_t>(bitmap.rowBytes());
    bitmap.bytes.assign(rowBytes * static_cast<std::size_t>(bitmap.height), 0);
    for (int row = 0; row < bitmap.height; ++row) {
        // Bitmaps store their bottom row first: picture row i is bitmap row height - 1 - i.
        std::memcpy(bitmap.bytes.data() + rowBytes * static_cast<std::size_t>(bitmap.height - 1 - row),
                    picture.ptr<std::uint8_t>(row), static_cast<std::size_t>(3 * bitmap.width));
    }
    return bitmap;
}

void drawSuccessText(cv::Mat& picture) {
    const int width = picture.cols;
    const cv::Point origin(10, static_cast<int>(width * 0.06));
    drawSimplexText(picture, kSuccessText, origin, width * 0.002, cv::Scalar(0, 0, 255, 0));
}

void PreviewDisplay::setPreviewRect(const WindowRect& rect) {
    const std::lock_guard<std::mutex> lock(rectMutex_);
    previewRect_ = rect;
}

WindowRect PreviewDisplay::previewRect() const {
    const std::lock_guard<std::mutex> lock(rectMutex_);
    return previewRect_;
}

cv::Mat fitKeepingAspect(const cv::Mat& picture, cv::Size box) {
    if (picture.empty() || box.width <= 0 || box.height <= 0) {
        return {};
    }
    // The side that limits the scale decides; the other is rounded and kept at least one pixel.
    const bool widthLimits =
        static_cast<long long>(picture.cols) * box.height >= static_cast<long long>(picture.rows) * box.width;
    cv::Size fitted = box;
    if (widthLimits) {
        fitted.height = static_cast<int>(
            (static_cast<long long>(picture.rows) * box.width + picture.cols / 2) / picture.cols);
    } else {
        fitted.width = static_cast<int>(
            (static_cast<long long>(picture.cols) * box.height + picture.rows / 2) / picture.rows);
    }
    fitted.width = std::max(fitted.width, 1);
    fitted.height = std::max(fitted.height, 1);
    cv::Mat canvas(box, picture.type(), cv::Scalar::all(0));
    cv::Mat target = canvas(cv::Rect((box.width - fitted.width) / 2, (box.height - fitted.height) / 2,
                                     fitted.width, fitted.height));
    cv::Mat scaled;
    resizeArea(picture, scaled, fitted);
    scaled.copyTo(target);
    return canvas;
}

cv::Mat noCameraPicture(const std::string& text) {
    cv::Mat picture(480, 640, CV_8UC3, cv::Scalar::all(0));
    drawSimplexText(picture, text.c_str(), cv::Point(24, 250), 1.0, cv::Scalar::all(255));
    return picture;
}

void PreviewDisplay::showPicture(const cv::Mat& picture, bool marked) {
    const std::optional<PixelSize> size = previewSize(previewRect());
    if (!size || picture.empty() || picture.type() != CV_8UC3) {
        return;
    }
    cv::Mat fitted = fitKeepingAspect(picture, cv::Size(size->width, size->height));
    if (marked) {
        drawSuccessText(fitted);
    }
    Bitmap24 bitmap = makePreviewBitmap(fitted);
    if (bitmap.width == 0) {
        return;
    }
    windowSystem_.postPicture(std::move(bitmap));
}

void PreviewDisplay::showPreview(const cv::Mat& picture, bool marked) {
    const std::optional<PixelSize> size = previewSize(previewRect());
    if (!size || picture.empty() || picture.type() != CV_8UC3) {
        return;
    }
    cv::Mat scaled;
    resizeArea(picture, scaled, cv::Size(size->width, size->height));
    if (marked) {
        drawSuccessText(scaled);
    }
    Bitmap24 bitmap = makePreviewBitmap(scaled);
    if (bitmap.width == 0) {
        return;
    }
    // The pane keeps its size when it takes a picture, so no second layout is needed here.
    windowSystem_.postPicture(std::move(bitmap));
}

}  // namespace plexore
