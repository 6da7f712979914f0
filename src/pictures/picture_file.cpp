// The codec readers first, OpenCV's reader for the formats they leave aside.

#include "pictures/picture_file.h"

#include "pictures/imgcodecs_at_run_time.h"
#include "reader/opencv_adapter.h"
#include "imageio/image_file.h"

namespace plexore {

cv::Mat loadColourImage(const char* path) {
    if (path == nullptr) {
        return {};
    }
    cv::Mat image;
    try {
        const imageio::LoadStatus status = imageio::loadBgrFile(path, [&image](int width, int height) {
            image.create(height, width, CV_8UC3);
            return image.data;
        });
        if (status == imageio::LoadStatus::Loaded) {
            return image;
        }
        if (status == imageio::LoadStatus::NotSupported) {
            return readWithImgcodecs(path);
        }
    } catch (const cv::Exception&) {
        // No memory for the picture: an unreadable file.
    }
    return {};
}

cv::Mat loadGreyPicture(const char* path) {
    cv::Mat grey;
    try {
        const cv::Mat colour = loadColourImage(path);
        if (!colour.empty()) {
            convertToGrey(colour, grey);
        }
    } catch (const cv::Exception&) {
        return {};
    }
    return grey;
}

}  // namespace plexore
