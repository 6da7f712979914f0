// Picture files, apart from the adapter's image operations: the recognition (and the library built on
// it) needs the operations only, not the file readers and their codec libraries.

#include "app/imgcodecs_at_run_time.h"
#include "app/opencv_adapter.h"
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
