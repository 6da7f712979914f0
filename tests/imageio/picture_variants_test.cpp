// Small files of every variant read to the same pixels as OpenCV's colour load; damaged files give
// the same outcome as OpenCV's reader (mostly no picture) and never a crash; sizes beyond the limits
// are refused before any pixel memory is taken.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "imageio/image_file.h"
#include "picture_writers.h"
#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reference.h"

namespace plexore {
namespace {

using imageio::LoadStatus;
using testing::samplePicture;

// At 37 pixels a 24-bit BMP row has 111 bytes and is padded to 112, and a 1-bit row ends five bits
// into its last byte, so readers that ignore padding or leftover bits show up.
constexpr int kWidth = 37;  // odd sizes: row padding, partial tiles and MCUs, odd chroma
constexpr int kHeight = 23;

// The extension picks OpenCV's encoder. The bytes are copied by iterator range, so zero bytes
// inside the file survive in the string.
std::string encoded(const cv::Mat& picture, const char* extension, const std::vector<int>& parameters = {}) {
    std::vector<std::uint8_t> bytes;
    if (!cv::imencode(extension, picture, bytes, parameters)) {
        throw std::runtime_error(std::string("cannot encode ") + extension);
    }
    return std::string(bytes.begin(), bytes.end());
}

// 257 repeats the byte in both halves of the sample and the added 3 makes the halves differ: 1
// becomes 260, or 0x0104. A reader that keeps the wrong half therefore gives other pixels. 255
// would reach 65538, which convertTo saturates to 65535.
cv::Mat wide(const cv::Mat& picture) {
    cv::Mat result;
    picture.convertTo(result, CV_16U, 257.0, 3.0);
    return result;
}

// The seeds of these three helpers are fixed, so a variant gives the same picture in whichever
// test builds it.
cv::Mat colour() {
    return samplePicture(kWidth, kHeight, 3, 1);
}
cv::Mat grey() {
    return samplePicture(kWidth, kHeight, 1, 2);
}
cv::Mat withAlpha() {
    return samplePicture(kWidth, kHeight, 4, 3);
}

testing::PngLayout png(int colourType, int bitDepth, bool interlaced = false, bool transparency = false) {
    return testing::PngLayout{colourType, bitDepth, interlaced, transparency};
}

// Fields not passed keep the struct's defaults, notably five rows per strip: 23 rows make four
// full strips and a last one of three rows.
testing::TiffLayout tiff(int photometric, int bits, int samples) {
    testing::TiffLayout layout;
    layout.photometric = photometric;
    layout.bitsPerSample = bits;
    layout.samples = samples;
    return layout;
}

// `change` runs after the three basic fields are set, so it can override them too. It has to take
// the layout by reference, or it would alter only a copy.
template <typename Change>
testing::TiffLayout tiff(int photometric, int bits, int samples, Change change) {
    testing::TiffLayout layout = tiff(photometric, bits, samples);
    change(layout);
    return layout;
}

testing::BmpLayout bmp(int bits) {
    testing::BmpLayout layout;
    layout.bitsPerPixel = bits;
    return layout;
}

// One table row. `status` is what the codec readers alone must report, while `readable` says
// whether a picture is expected at all. NotSupported with `readable` true therefore means that the
// application's load must still deliver the picture.
struct Variant {
    std::string name;
    // A function rather than the bytes, so a file is built only when a test reaches its row.
    std::function<std::string()> file;
    LoadStatus status = LoadStatus::Loaded;  // of the codec readers; other formats go to OpenCV
    bool readable = true;                    // by OpenCV's reader
};

// The table shared by the tests that loop over variants. A new row is picked up by the pixel
// comparison and the damage test, and by the size limit test if its status is Loaded.
std::vector<Variant> variants() {
    using testing::bmpFile;
    using testing::pngFile;
    using testing::tiffFile;
    // The lambdas capture this matrix by value. Such a copy shares the reference-counted pixels,
    // which keeps them alive after this function has returned; a capture by reference would
    // dangle.
    const cv::Mat twoChannel = samplePicture(kWidth, kHeight, 2, 4);
    return {
        {"png grey", [] { return encoded(grey(), ".png"); }},
        {"png colour", [] { return encoded(colour(), ".png"); }},
        {"png alpha", [] { return encoded(withAlpha(), ".png"); }},
        {"png 16-bit grey", [] { return encoded(wide(grey()), ".png"); }},
        {"png 16-bit colour", [] { return encoded(wide(colour()), ".png"); }},
        {"png 16-bit alpha", [] { return encoded(wide(withAlpha()), ".png"); }},
        {"png palette 8", [] { return pngFile(grey(), png(PNG_COLOR_TYPE_PALETTE, 8)); }},
        {"png palette 4 with alpha",
         [] { return pngFile(grey(), png(PNG_COLOR_TYPE_PALETTE, 4, false, true)); }},
        {"png palette 1", [] { return pngFile(grey(), png(PNG_COLOR_TYPE_PALETTE, 1)); }},
        {"png grey 1", [] { return pngFile(grey(), png(PNG_COLOR_TYPE_GRAY, 1)); }},
        {"png grey 2", [] { return pngFile(grey(), png(PNG_COLOR_TYPE_GRAY, 2)); }},
        {"png grey 4 transparent", [] { return pngFile(grey(), png(PNG_COLOR_TYPE_GRAY, 4, false, true)); }},
        {"png grey alpha", [twoChannel] { return pngFile(twoChannel, png(PNG_COLOR_TYPE_GRAY_ALPHA, 8)); }},
        {"png grey alpha 16",
         [twoChannel] { return pngFile(twoChannel, png(PNG_COLOR_TYPE_GRAY_ALPHA, 16)); }},
        {"png colour transparent", [] { return pngFile(colour(), png(PNG_COLOR_TYPE_RGB, 8, false, true)); }},
        {"png interlaced", [] { return pngFile(colour(), png(PNG_COLOR_TYPE_RGB, 8, true)); }},
        {"png interlaced 16 alpha",
         [] { return pngFile(withAlpha(), png(PNG_COLOR_TYPE_RGB_ALPHA, 16, true)); }},
        {"jpeg colour",
         [] {
             return encoded(colour(), ".jpg", {cv::IMWRITE_JPEG_QUALITY, 90});
         }},
        {"jpeg grey", [] { return encoded(grey(), ".jpg"); }},
        {"jpeg progressive",
         [] {
             // A progressive JPEG spreads the coefficients over several scans, so no row is final
             // until the last scan has been read.
             return encoded(colour(), ".jpg", {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
         }},
        {"jpeg optimised",
         [] {
             // Huffman tables are computed for this picture, so a reader has to use the tables
             // stored in the file.
             return encoded(colour(), ".jpg", {cv::IMWRITE_JPEG_OPTIMIZE, 1});
         }},
        {"jpeg cmyk", [] { return testing::cmykJpegFile(withAlpha(), false); }},
        {"jpeg ycck", [] { return testing::cmykJpegFile(withAlpha(), true); }},
        {"jpeg exif turned", [] { return testing::withExifOrientation(encoded(colour(), ".jpg"), 6); }},
        {"tiff colour", [] { return encoded(colour(), ".tif"); }},
        {"tiff grey", [] { return encoded(grey(), ".tif"); }},
        {"tiff alpha", [] { return encoded(withAlpha(), ".tif"); }},
        {"tiff 16-bit colour", [] { return encoded(wide(colour()), ".tif"); }},
        {"tiff 16-bit grey", [] { return encoded(wide(grey()), ".tif"); }},
        {"tiff uncompressed",
         [] {
             // 1 is libtiff's COMPRESSION_NONE: the strips hold the samples as they are.
             return encoded(colour(), ".tif", {cv::IMWRITE_TIFF_COMPRESSION, 1});
         }},
        {"tiff palette", [] { return tiffFile(grey(), tiff(PHOTOMETRIC_PALETTE, 8, 1)); }},
        {"tiff bilevel", [] { return tiffFile(grey(), tiff(PHOTOMETRIC_MINISWHITE, 1, 1)); }},
        {"tiff min-is-white", [] { return tiffFile(grey(), tiff(PHOTOMETRIC_MINISWHITE, 8, 1)); }},
        {"tiff cmyk", [] { return tiffFile(withAlpha(), tiff(PHOTOMETRIC_SEPARATED, 8, 4)); }},
        {"tiff tiled",
         [] { return tiffFile(colour(), tiff(PHOTOMETRIC_RGB, 8, 3, [](auto& l) { l.tiled = true; })); }},
        {"tiff tiled 16 planar",
         [] {
             // Each colour has its own set of tiles, so one output pixel is gathered from three
             // tiles of 16-bit samples. TIFF tile sides are multiples of 16, so tiles at the right
             // and lower edges reach beyond 37 x 23.
             return tiffFile(colour(), tiff(PHOTOMETRIC_RGB, 16, 3, [](auto& l) {
                                 l.tiled = true;
                                 l.planarSeparate = true;
                             }));
         }},
        {"tiff planar",
         [] {
             // With separate planes the strips are counted per colour: five strips for 23 rows,
             // times three samples, makes 15.
             return tiffFile(colour(), tiff(PHOTOMETRIC_RGB, 8, 3, [](auto& l) { l.planarSeparate = true; }));
         }},
        {"tiff bottom-left",
         [] { return tiffFile(colour(), tiff(PHOTOMETRIC_RGB, 8, 3, [](auto& l) { l.orientation = 4; })); }},
        {"tiff bottom-left tiled",
         [] {
             // Orientation 4 means that the first stored row is the bottom of the picture.
             // Combined with tiles, the row order has to come out right across tile borders and in
             // the partly filled last row of tiles.
             return tiffFile(colour(), tiff(PHOTOMETRIC_RGB, 8, 3, [](auto& l) {
                                 l.orientation = 4;
                                 l.tiled = true;
                             }));
         }},
        {"tiff top-right",
         [] { return tiffFile(colour(), tiff(PHOTOMETRIC_RGB, 8, 3, [](auto& l) { l.orientation = 2; })); }},
        {"tiff bottom-right",
         [] { return tiffFile(colour(), tiff(PHOTOMETRIC_RGB, 8, 3, [](auto& l) { l.orientation = 3; })); }},
        {"tiff right-top (other loader)",
         [] { return tiffFile(colour(), tiff(PHOTOMETRIC_RGB, 8, 3, [](auto& l) { l.orientation = 6; })); },
         LoadStatus::NotSupported},
        {"tiff one strip",
         [] {
             // A strip height far above the picture's: the only strip holds 23 rows, 2553 bytes,
             // not the 111000 that 1000 rows would take.
             return tiffFile(colour(), tiff(PHOTOMETRIC_RGB, 8, 3, [](auto& l) { l.rowsPerStrip = 1000; }));
         }},
        {"tiff deflate",
         [] {
             return tiffFile(colour(), tiff(PHOTOMETRIC_RGB, 8, 3,
                                            [](auto& l) { l.compression = COMPRESSION_ADOBE_DEFLATE; }));
         }},
        {"tiff float (other loader, unreadable)",
         [] {
             // 32 bits and the floating-point format belong together here. With `readable` false,
             // OpenCV gives no picture either, so the application's load must come back empty.
             return tiffFile(colour(), tiff(PHOTOMETRIC_RGB, 32, 3,
                                            [](auto& l) { l.sampleFormat = SAMPLEFORMAT_IEEEFP; }));
         },
         LoadStatus::NotSupported, false},
        {"tiff grey 4 (other loader, unreadable)",
         [] { return tiffFile(grey(), tiff(PHOTOMETRIC_MINISBLACK, 4, 1)); }, LoadStatus::NotSupported,
         false},
        {"webp lossy",
         [] {
             return encoded(colour(), ".webp", {cv::IMWRITE_WEBP_QUALITY, 75});
         }},
        {"webp lossless",
         [] {
             // OpenCV's WebP writer takes a quality above 100 as a request for lossless coding.
             return encoded(colour(), ".webp", {cv::IMWRITE_WEBP_QUALITY, 101});
         }},
        {"webp lossy alpha",
         [] {
             // The reference is a three-channel colour load, so the alpha plane must not change
             // the colours in any way the reference does not show.
             return encoded(withAlpha(), ".webp", {cv::IMWRITE_WEBP_QUALITY, 60});
         }},
        {"webp lossless alpha",
         [] {
             return encoded(withAlpha(), ".webp", {cv::IMWRITE_WEBP_QUALITY, 101});
         }},
        {"bmp colour", [] { return encoded(colour(), ".bmp"); }},
        {"bmp grey", [] { return encoded(grey(), ".bmp"); }},
        {"bmp 1-bit", [] { return bmpFile(grey(), bmp(1)); }},
        {"bmp 4-bit", [] { return bmpFile(grey(), bmp(4)); }},
        {"bmp 8-bit", [] { return bmpFile(grey(), bmp(8)); }},
        {"bmp 8-bit core header",
         [] {
             // The palette entries of this old header have three bytes instead of four, so 256
             // entries would take 768 bytes rather than 1024.
             testing::BmpLayout layout = bmp(8);
             layout.coreHeader = true;
             return bmpFile(grey(), layout);
         }},
        {"bmp 16-bit 5-5-5", [] { return bmpFile(colour(), bmp(16)); }},
        {"bmp 16-bit 5-6-5",
         [] {
             // Green gets six bits and the other two five, so the channels need different scaling
             // to eight bits.
             testing::BmpLayout layout = bmp(16);
             layout.fields565 = true;
             return bmpFile(colour(), layout);
         }},
        {"bmp 32-bit", [] { return bmpFile(colour(), bmp(32)); }},
        {"bmp top-down",
         [] {
             // Rows are stored from the top here, where a BMP normally starts with the bottom row;
             // a reader must not flip them.
             testing::BmpLayout layout = bmp(24);
             layout.topDown = true;
             return bmpFile(colour(), layout);
         }},
        {"bmp run-length (other loader)",
         [] {
             // The codec readers decline run-length rows, but `readable` stays true: the
             // application must still get the picture from its other loader.
             testing::BmpLayout layout = bmp(8);
             layout.compression = 1;
             return bmpFile(grey(), layout);
         },
         LoadStatus::NotSupported},
        {"pgm binary", [] { return encoded(grey(), ".pgm"); }},
        {"ppm binary", [] { return encoded(colour(), ".ppm"); }},
        {"pgm text",
         [] {
             // Parameter 0 selects the text form, where samples are decimal numbers separated by
             // white space.
             return encoded(grey(), ".pgm", {cv::IMWRITE_PXM_BINARY, 0});
         }},
        {"ppm text",
         [] {
             return encoded(colour(), ".ppm", {cv::IMWRITE_PXM_BINARY, 0});
         }},
        {"pgm 16-bit binary", [] { return encoded(wide(grey()), ".pgm"); }},
        {"ppm 16-bit text",
         [] {
             // Samples above 255 in text form: the reader has to parse them in full and then
             // reduce them to eight bits as OpenCV does.
             return encoded(wide(colour()), ".ppm", {cv::IMWRITE_PXM_BINARY, 0});
         }},
        {"pbm binary", [] { return encoded(grey(), ".pbm"); }},
        {"pbm text",
         [] {
             return encoded(grey(), ".pbm", {cv::IMWRITE_PXM_BINARY, 0});
         }},
        {"pbm text without spaces", [] { return std::string("P1\n4 2\n0110\n1001\n"); }},
        {"pgm binary maximum 15 with comment",
         [] { return std::string("P5\n# a comment\n3 1\n15\n\x00\x07\x0f", 26); }},
        {"pgm text maximum 1000, values clipped",
         [] { return std::string("P2 3 2 1000 0 500 1000 999 2000 7\n"); }},
        {"ppm text maximum 7", [] { return std::string("P3 2 1\n7\n0 1 2\n3 4 9\n"); }},
        {"sun raster (other loader)", [] { return encoded(colour(), ".ras"); }, LoadStatus::NotSupported},
    };
}

// Puts bytes into a uniquely named file for as long as the object lives, since the loaders under
// test take paths. The destructor removes the file, also when a failed ASSERT leaves the test
// early.
class TempFile {
  public:
    explicit TempFile(const std::string& bytes) {
        // Has to be a writable array: mkstemp replaces the X characters in place and creates the
        // file, which reserves the name.
        char pattern[] = "/tmp/plexore-imageio-XXXXXX";
        const int descriptor = mkstemp(pattern);
        if (descriptor < 0) {
            throw std::runtime_error("cannot create a temporary file");
        }
        ::close(descriptor);
        path_ = pattern;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // it, so the file is complete before a reader opens it.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Checks three paths per variant against the reference: the codec readers alone, the application's
// colour load and its grey load.
TEST(PictureVariants, ReadToOpenCvPixels) {
    for (const Variant& variant : variants()) {
        SCOPED_TRACE(variant.name);
        const TempFile file(variant.file());  // no extension: the content decides
        const cv::Mat expected = testing::referenceLoad(file.path());
        // Guards the table itself. If OpenCV could not read a variant meant to be readable, the
        // comparisons below could pass by matching two empty pictures.
        ASSERT_EQ(expected.empty(), !variant.readable);
        LoadStatus status{};
        const cv::Mat codec = testing::codecLoad(file.path(), status);
        EXPECT_EQ(status, variant.status) << imageio::toString(status);
        // Without this condition the variants left to the other loader would fail, because
        // codecLoad returns an empty matrix for them while the reference has a picture.
        if (status == LoadStatus::Loaded) {
            EXPECT_EQ(testing::pictureDifference(expected, codec), "");
        }
        // Runs for each status: a variant the codec readers decline must reach the same pixels
        // through the application's load.
        EXPECT_EQ(testing::pictureDifference(expected, loadColourImage(file.path().c_str())), "");
        // The reference grey is converted from the colour pixels, not taken from a decoder's own
        // grey mode, which may round differently.
        EXPECT_EQ(testing::pictureDifference(testing::referenceGrey(file.path()),
                                             loadGreyPicture(file.path().c_str())),
                  "")
            << "grey";
    }
}

TEST(PictureVariants, ExifOrientationIsIgnored) {
    // OpenCV's plain colour load turns this picture; the application has always asked it not to.
    const TempFile file(testing::withExifOrientation(encoded(colour(), ".jpg"), 6));
    const cv::Mat turned = cv::imread(file.path(), cv::IMREAD_COLOR);
    // Proves that the tag is in the file and takes effect: 37 x 23 turns into 23 x 37. Without it
    // the next check would also pass for an untagged file.
    ASSERT_EQ(turned.size(), cv::Size(kHeight, kWidth));
    LoadStatus status{};
    EXPECT_EQ(testing::codecLoad(file.path(), status).size(), cv::Size(kWidth, kHeight));
}

// Cut at a few places and with bytes overwritten: the same outcome as OpenCV's reader (for most
// formats no picture; a JPEG that ends early still gives its upper part) and no crash.
TEST(PictureVariants, DamagedFilesGiveOpenCvOutcome) {
    // The fixed seed makes the damage repeatable. One generator serves the whole table, so
    // inserting or moving a row changes the bytes overwritten in the rows after it.
    cv::RNG random(7);
    int checked = 0;
    for (const Variant& variant : variants()) {
        SCOPED_TRACE(variant.name);
        const std::string whole = variant.file();
        std::vector<std::string> damaged;
        for (std::size_t cut : {std::size_t{4}, std::size_t{40}, whole.size() / 2, whole.size() - 1}) {
            // The cap keeps short files damaged. The 17-byte text PBM is cut to 4, 16, 8 and 16
            // bytes; without the cap, a cut at 40 would return it whole.
            damaged.push_back(whole.substr(0, std::min(cut, whole.size() - 1)));
        }
        for (int copy = 0; copy < 3; ++copy) {
            std::string changed = whole;
            for (int i = 0; i < 4; ++i) {
                // uniform excludes its upper bound, so the position stays inside the file and the
                // mask lies between 1 and 255. A mask of 0 would leave the byte as it was.
                changed[static_cast<std::size_t>(random.uniform(0, static_cast<int>(whole.size())))] ^=
                    static_cast<char>(random.uniform(1, 256));
            }
            damaged.push_back(changed);
        }
        // Copies 0 to 3 are the cuts and 4 to 6 the overwritten ones, which helps in reading a
        // failure message.
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            const TempFile file(damaged[i]);
            const cv::Mat expected = testing::referenceLoad(file.path());
            // No status is checked, as a damaged file may still decode; only agreement with OpenCV
            // counts, be it on a picture or on none.
            EXPECT_EQ(testing::pictureDifference(expected, loadColourImage(file.path().c_str())), "")
                << "damaged copy " << i << " of " << damaged[i].size() << " bytes";
            EXPECT_EQ(testing::pictureDifference(testing::referenceGrey(file.path()),
                                                 loadGreyPicture(file.path().c_str())),
                      "")
                << "grey of damaged copy " << i;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// Calls the memory decoder directly, because here the exact status matters: a recognised but
// incomplete file must be Damaged, not NotSupported. JPEG is left out since an early end still
// gives a picture.
TEST(PictureVariants, CutFilesAreDamaged) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"png", encoded(colour(), ".png")},
        {"webp", encoded(colour(), ".webp")},
        {"bmp", encoded(colour(), ".bmp")},
        {"ppm", encoded(colour(), ".ppm")},
        {"pgm text", encoded(grey(), ".pgm", {cv::IMWRITE_PXM_BINARY, 0})},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Three bytes are enough: in the PNG they are part of the final IEND chunk's checksum, so
        // the file counts as damaged although its pixel data is complete. In the binary PPM they
        // are the last pixel.
        const std::string cut = bytes.substr(0, bytes.size() - 3);
        const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(cut.data()),
                                                 cut.size());
        std::vector<std::uint8_t> pixels;
        // The decoder asks for its memory through this callback once it knows the size; 37 x 23
        // needs 2553 bytes. The cast comes first so that the product is computed in size_t.
        const LoadStatus status = imageio::decodeBgr(view, [&pixels](int width, int height) {
            pixels.resize(static_cast<std::size_t>(width) * height * 3);
            return pixels.data();
        });
        EXPECT_EQ(status, LoadStatus::Damaged) << imageio::toString(status);
    }
}

TEST(PictureVariants, MissingAndForeignFiles) {
    // Shared by all the loads below, so the last check of the test covers each of them: no refused
    // file may leave pixels behind.
    imageio::BgrImage image;
    EXPECT_EQ(imageio::loadBgrFile("/nonexistent/picture.png", image), LoadStatus::CannotOpen);
    // Anything but a regular file is refused before it is opened: a FIFO without a writer would
    // block the open for ever.
    const std::string fifo = "/tmp/plexore-imageio-fifo-" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = "/tmp/plexore-imageio-loop-" + std::to_string(getpid());
    // A link to itself can never be resolved, so the expected status is CannotOpen, not NotAFile
    // as for paths that exist but are no regular files.
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    const std::vector<std::pair<std::string, LoadStatus>> others = {
        {"/tmp", LoadStatus::NotAFile},
        {"/dev/null", LoadStatus::NotAFile},
        {fifo, LoadStatus::NotAFile},
        {loop, LoadStatus::CannotOpen},
    };
    // All four entry points must agree on each path. If one opened the FIFO, the test would hang
    // instead of failing.
    for (const auto& [path, expected] : others) {
        EXPECT_EQ(imageio::loadBgrFile(path.c_str(), image), expected) << path;
        EXPECT_TRUE(loadGreyPicture(path.c_str()).empty()) << path;
        EXPECT_EQ(loadGreyPictureFile(path.c_str()).status, expected) << path;
        EXPECT_FALSE(imageio::isPictureFile(path.c_str())) << path;
    }
    std::remove(fifo.c_str());
    std::remove(loop.c_str());
    const TempFile text("just some words, not a picture\n");
    // A regular file that opens well but matches no known format is NotSupported; the empty file
    // below must give the same.
    EXPECT_EQ(imageio::loadBgrFile(text.path().c_str(), image), LoadStatus::NotSupported);
    EXPECT_TRUE(loadColourImage(text.path().c_str()).empty());
    const TempFile empty("");
    EXPECT_EQ(imageio::loadBgrFile(empty.path().c_str(), image), LoadStatus::NotSupported);
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(PictureVariants, SizesBeyondTheLimitsAreRefusedBeforeAllocation) {
    imageio::LoadLimits limits;
    limits.maxPixels = 1;  // every file here has at least two pixels
    for (const Variant& variant : variants()) {
        // Files the codec readers decline would report NotSupported, not TooLarge, whatever the
        // limit.
        if (variant.status != LoadStatus::Loaded) {
            continue;
        }
        SCOPED_TRACE(variant.name);
        const std::string bytes = variant.file();
        const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 bytes.size());
        bool allocated = false;
        // The callback only records that it was asked. The flag must stay false, which shows that
        // the size was checked before memory was requested.
        const LoadStatus status = imageio::decodeBgr(
            view,
            [&allocated](int, int) -> std::uint8_t* {
                allocated = true;
                return nullptr;
            },
            limits);
        EXPECT_EQ(status, LoadStatus::TooLarge) << imageio::toString(status);
        EXPECT_FALSE(allocated);
    }
    // A BMP header claiming 40000 x 40000 pixels, within the side limit but beyond the pixel limit.
    std::string huge = testing::bmpFile(colour(), bmp(24));
    // 40000 is 0x9C40, stored low byte first. The explicit length is needed because the zero bytes
    // would otherwise end the string.
    const std::string side("\x40\x9c\x00\x00", 4);
    // Width and height sit at bytes 18 and 22, after the 14-byte file header and the info header's
    // own four-byte size. 40000 squared is 1.6 billion pixels.
    huge.replace(18, 4, side);
    huge.replace(22, 4, side);
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size());
    EXPECT_EQ(imageio::decodeBgr(view, [](int, int) -> std::uint8_t* { return nullptr; }),
              LoadStatus::TooLarge);
    // 20000 x 20000: within the former gigapixel limit, beyond the default budget of 2^28 pixels;
    // with a raised budget it is the file's own shortness that refuses it.
    const std::string budget("\x20\x4e\x00\x00", 4);
    // 20000 is 0x4E20. Its square, 400 million, lies above 2^28 (about 268 million) and below 2^30
    // (about 1074 million), so the two limits used below give different outcomes.
    huge.replace(18, 4, budget);
    huge.replace(22, 4, budget);
    const std::span<const std::uint8_t> large(reinterpret_cast<const std::uint8_t*>(huge.data()),
                                              huge.size());
    bool asked = false;
    const auto refuse = [&asked](int, int) -> std::uint8_t* {
        asked = true;
        return nullptr;
    };
    // The empty last callback is enough, as the refusal has to come before any pixel is produced.
    EXPECT_EQ(imageio::decodeGrey(large, refuse, [](const std::uint8_t*, std::uint8_t*, int) {}),
              LoadStatus::TooLarge);
    // Must stay ahead of the next call, which shares the flag and is not held to the same
    // condition.
    EXPECT_FALSE(asked);
    imageio::LoadLimits raised;
    raised.maxPixels = 1ull << 30;
    // The header promises 60000 bytes for each of 20000 rows, while the file still holds the
    // pixels of a 37 x 23 picture.
    EXPECT_EQ(imageio::decodeBgr(large, refuse, raised), LoadStatus::Damaged);
}

// This check is wider than detectFormat: GIF counts as a picture here, though the format test
// below expects Unknown for it.
TEST(PictureVariants, PictureFilesKnownByTheirFirstBytes) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {encoded(colour(), ".png"), true},
        {encoded(colour(), ".jpg"), true},
        {encoded(colour(), ".tiff"), true},
        {encoded(colour(), ".bmp"), true},
        {encoded(colour(), ".webp"), true},
        {encoded(grey(), ".pgm"), true},
        {"GIF89a\x01\x00\x01\x00", true},
        {"GIF87a", true},
        {"9 This@ 31 Dead high", false},
        {"", false},
        {"BM", true},  // a text beginning so would be taken for a picture: kept, the safe side
    };
    // The temporary names have no extension, so the answer can only come from the content.
    for (const auto& [bytes, picture] : cases) {
        const TempFile file(bytes);
        EXPECT_EQ(imageio::isPictureFile(file.path().c_str()), picture) << bytes.substr(0, 8);
    }
}

TEST(PictureVariants, FormatFromFirstBytes) {
    // Strings with zero bytes are given an explicit length. Near misses mark the borders: seven of
    // the eight PNG signature bytes, or 31 instead of 32 bytes of WebP, give Unknown, and a PNM
    // needs white space after a digit from 1 to 6.
    const std::vector<std::pair<std::string, imageio::ImageFormat>> cases = {
        {"\x89PNG\r\n\x1a\n", imageio::ImageFormat::Png},
        {"\x89PNG\r\n\x1a", imageio::ImageFormat::Unknown},
        {"\xff\xd8\xff\xe0", imageio::ImageFormat::Jpeg},
        {std::string("II\x2a\x00", 4), imageio::ImageFormat::Tiff},
        {std::string("MM\x00\x2a", 4), imageio::ImageFormat::Tiff},
        {std::string("II\x2b\x00", 4), imageio::ImageFormat::Unknown},  // BigTIFF: the other loader's
        {std::string("RIFF\x10\x00\x00\x00WEBPVP8L", 16) + std::string(16, '\0'), imageio::ImageFormat::WebP},
        {std::string("RIFF\x10\x00\x00\x00WEBPVP8L", 16) + std::string(15, '\0'),
         imageio::ImageFormat::Unknown},  // shorter than the 32 bytes read
        {"BM", imageio::ImageFormat::Bmp},
        {"P6\n", imageio::ImageFormat::Pnm},
        {"P1 ", imageio::ImageFormat::Pnm},
        {"P7\n", imageio::ImageFormat::Unknown},
        {"P6x", imageio::ImageFormat::Unknown},
        {"GIF89a", imageio::ImageFormat::Unknown},
    };
    for (const auto& [head, format] : cases) {
        const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(head.data()),
                                                 head.size());
        EXPECT_EQ(imageio::detectFormat(view), format) << head;
    }
}

}  // namespace
}  // namespace plexore
