// Every picture of the shared corpus and photo folders reads to the same pixels as OpenCV's reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reference.h"

namespace plexore {
namespace {

std::vector<std::string> picturesUnder(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && extension != ".md" && extension != ".tsv" && extension != ".py" &&
            extension != ".txt") {
            paths.push_back(entry.path().string());
        }
    }
    return paths;
}

TEST(SharedPictures, CorpusAndPhotosReadToOpenCvPixels) {
    std::vector<std::string> pictures;
    for (const char* folder : {"../shared/corpus", "../shared/photos"}) {
        if (std::filesystem::is_directory(folder)) {
            const std::vector<std::string> found = picturesUnder(folder);
            pictures.insert(pictures.end(), found.begin(), found.end());
        }
    }
    if (pictures.empty()) {
        GTEST_SKIP() << "../shared/corpus and ../shared/photos are not there";
    }
    int loaded = 0;
    for (const std::string& path : pictures) {
        imageio::LoadStatus status{};
        const cv::Mat actual = testing::codecLoad(path, status);
        const cv::Mat expected = testing::referenceLoad(path);
        // The application's load (with its fallback) must agree even where neither reads the file.
        EXPECT_EQ(testing::pictureDifference(expected, loadColourImage(path.c_str())), "") << path;
        EXPECT_EQ(testing::pictureDifference(testing::referenceGrey(path), loadGreyPicture(path.c_str())), "")
            << path << " (grey)";
        if (expected.empty()) {
            continue;  // a deliberately unreadable picture (a 30-byte WebP among the photos)
        }
        EXPECT_EQ(status, imageio::LoadStatus::Loaded) << path << ": " << imageio::toString(status);
        EXPECT_EQ(testing::pictureDifference(expected, actual), "") << path;
        loaded += status == imageio::LoadStatus::Loaded ? 1 : 0;
    }
    EXPECT_GT(loaded, 0);
    std::printf("%d of %zu shared pictures read identically by the codec readers\n", loaded, pictures.size());
}

}  // namespace
}  // namespace plexore
