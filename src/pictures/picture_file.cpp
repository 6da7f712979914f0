// The codec readers first, OpenCV's reader for the formats they leave aside.

#include "pictures/picture_file.h"

#include "imageio/image_file.h"
#include "pictures/imgcodecs_at_run_time.h"
#include "reader/opencv_adapter.h"

namespace plexore {

namespace {

imageio::LoadLimits limitsFor(std::uint64_t pixelBudget) {
    imageio::LoadLimits limits;
    limits.maxPixels = pixelBudget;
    return limits;
}

// Counts pixels, not bytes or channels; an empty picture counts 0 and passes.
bool withinBudget(const cv::Mat& picture, std::uint64_t pixelBudget) {
    return static_cast<std::uint64_t>(picture.total()) <= pixelBudget;
}

}  // namespace

cv::Mat loadColourImage(const char* path) {
    if (path == nullptr) {
        return {};
    }
    cv::Mat image;
    try {
        // The reader writes straight into memory owned by image. create() takes rows first, hence
        // the swapped order of width and height.
        const imageio::LoadStatus status = imageio::loadBgrFile(path, [&image](int width, int height) {
            image.create(height, width, CV_8UC3);
            return image.data;
        });
        if (status == imageio::LoadStatus::Loaded) {
            return image;
        }
        // Only an unsupported format goes on to OpenCV's reader; other failures end in the empty
        // result below. The budget is checked after decoding because readWithImgcodecs takes no
        // limit.
        if (status == imageio::LoadStatus::NotSupported) {
            image = readWithImgcodecs(path);
            return withinBudget(image, imageio::kDefaultPixelBudget) ? image : cv::Mat();
        }
    } catch (const cv::Exception&) {
        // No memory for the picture: an unreadable file.
    }
    return {};
}

// A picture is handed back only with status Loaded; on other outcomes it is released, so a
// half-filled buffer never reaches the caller.
PictureLoad loadGreyPictureFile(const char* path, std::uint64_t pixelBudget) {
    PictureLoad load;
    try {
        // One row at a time through the same conversion as a whole picture's, so the grey values
        // are those of convertToGrey on the colour picture.
        const imageio::GreyRowConverter toGrey = [](const std::uint8_t* bgr, std::uint8_t* grey, int width) {
            // Both Mats are headers over the caller's row buffers, so wrapping them copies
            // nothing. greyRow already has the result's size and type, because OpenCV's create()
            // keeps a buffer that matches; with another shape it would allocate a new one and the
            // caller's grey row would stay unwritten.
            const cv::Mat colourRow(1, width, CV_8UC3, const_cast<std::uint8_t*>(bgr));
            cv::Mat greyRow(1, width, CV_8UC1, grey);
            convertToGrey(colourRow, greyRow);
        };
        load.status = imageio::loadGreyFile(
            path,
            [&load](int width, int height) {
                load.picture.create(height, width, CV_8UC1);
                return load.picture.data;
            },
            toGrey, limitsFor(pixelBudget));
        if (load.status == imageio::LoadStatus::NotSupported) {
            const cv::Mat colour = readWithImgcodecs(path);
            // Released here because the two early returns below bypass the check at the end. The
            // first of them leaves the status at NotSupported.
            load.picture.release();
            if (colour.empty()) {
                return load;
            }
            if (!withinBudget(colour, pixelBudget)) {
                load.status = imageio::LoadStatus::TooLarge;
                return load;
            }
            convertToGrey(colour, load.picture);
            load.status = imageio::LoadStatus::Loaded;
        }
    } catch (const cv::Exception&) {
        load.status = imageio::LoadStatus::TooLarge;  // no memory for the picture
    }
    if (load.status != imageio::LoadStatus::Loaded) {
        load.picture.release();
    }
    return load;
}

// The status is dropped, so an empty Mat is the only sign of failure.
cv::Mat loadGreyPicture(const char* path) {
    return loadGreyPictureFile(path).picture;
}

// Pass the same budget as for the load, since the text quotes it: 1000000 gives "picture too
// large: more than 1000000 pixels". Loaded is no problem and gives an empty string.
std::string pictureProblem(imageio::LoadStatus status, std::uint64_t pixelBudget) {
    switch (status) {
        case imageio::LoadStatus::TooLarge:
            return "picture too large: more than " + std::to_string(pixelBudget) + " pixels";
        case imageio::LoadStatus::NotAFile:
            return "not a regular file";
        case imageio::LoadStatus::CannotOpen:
            return "cannot open the file";
        case imageio::LoadStatus::Damaged:
            return "damaged picture";
        case imageio::LoadStatus::NotSupported:
            return "not a picture this program reads";
        case imageio::LoadStatus::Loaded:
            break;
    }
    return {};
}

}  // namespace plexore
