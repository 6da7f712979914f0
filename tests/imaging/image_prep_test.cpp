#include "imaging/image_prep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace plexore {
namespace {

constexpr std::uint8_t kPadding = 77;  // row padding, must never change

// A picture drawn as memory rows ('#' 0, '.' 255, '+' 128), one byte per pixel, stride rounded up
// to 4 and the padding filled with kPadding. The test owns the buffer.
struct ArtPicture {
    std::vector<std::uint8_t> bytes;
    ScanImage image;

    explicit ArtPicture(const std::vector<std::string>& rows, int bytesPerPixel = 1) {
        const int width = static_cast<int>(rows[0].size());
        const int height = static_cast<int>(rows.size());
        const int stride = (width * bytesPerPixel + 3) / 4 * 4;
        bytes.assign(static_cast<std::size_t>(stride) * height, kPadding);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const char c = rows[y][x];
                const std::uint8_t value = c == '#' ? 0 : c == '+' ? 128 : 255;
                for (int b = 0; b < bytesPerPixel; ++b) {
                    // The extra bytes of a three-byte pixel hold the opposite value, so that reading
                    // or writing the wrong byte shows.
                    bytes[y * stride + x * bytesPerPixel + b] =
                        b == 0 ? value : static_cast<std::uint8_t>(255 - value);
                }
            }
        }
        image.data = bytes.data();
        image.width = width;
        image.stride = stride;
        image.height = height;
        image.ownsData = 0;
        image.format = bytesPerPixel == 3 ? 0 : 1;
    }

    std::vector<std::string> render() const {
        const int bpp = image.format == 0 ? 3 : 1;
        std::vector<std::string> rows;
        for (int y = 0; y < image.height; ++y) {
            std::string row;
            for (int x = 0; x < image.width; ++x) {
                const std::uint8_t v = bytes[y * image.stride + x * bpp];
                row += v == 0 ? '#' : v == 255 ? '.' : v == 128 ? '+' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    bool paddingIntact() const {
        const int used = image.width * (image.format == 0 ? 3 : 1);
        for (int y = 0; y < image.height; ++y) {
            for (int x = used; x < image.stride; ++x) {
                if (bytes[y * image.stride + x] != kPadding) {
                    return false;
                }
            }
        }
        return true;
    }
};

using Art = std::vector<std::string>;

TEST(ImagePrepTest, CloneRefusesInCheckOrderAndLeavesResultUntouched) {
    std::uint8_t pixels[8] = {};
    struct Case {
        std::uint8_t* data;
        int width;
        int stride;
        int height;
        std::uint8_t owns;
        CloneStatus expected;
    };
    constexpr CloneStatus kNotOwned = CloneStatus::NotOwned;
    constexpr CloneStatus kBadSize = CloneStatus::BadSize;
    const Case cases[] = {
        {pixels, 2, 4, 2, 0, kNotOwned},   // valid buffer, but not its own
        {nullptr, 0, 0, 0, 0, kNotOwned},  // not owned wins over bad sizes and a null buffer
        {pixels, 0, 4, 2, 1, kBadSize},
        {pixels, 2, 0, 2, 1, kBadSize},
        {pixels, 2, 4, 0, 1, kBadSize},
        {nullptr, -1, 4, 2, 1, kBadSize},  // sizes are checked before the buffer
        {nullptr, 2, 4, 2, 1, CloneStatus::NoBuffer},
    };
    for (const Case& c : cases) {
        ScanImage source;
        source.data = c.data;
        source.width = c.width;
        source.stride = c.stride;
        source.height = c.height;
        source.ownsData = c.owns;
        ScanImage result;
        result.width = 99;
        result.format = 7;
        EXPECT_EQ(cloneScanImage(source, result), c.expected);
        EXPECT_EQ(result.data, nullptr);
        EXPECT_EQ(result.width, 99);
        EXPECT_EQ(result.format, 7);
    }
    EXPECT_STREQ(toString(CloneStatus::NotOwned), "source does not own its buffer");
}

TEST(ImagePrepTest, CloneCopiesPaddingIntoAnOwnedBuffer) {
    ArtPicture art({"#.#", ".#."}, 3);
    art.image.ownsData = 1;  // pretend ownership; the test still holds the bytes
    ScanImage copy;
    ASSERT_EQ(cloneScanImage(art.image, copy), CloneStatus::Copied);
    ScanImageGuard guard(copy);
    EXPECT_NE(copy.data, art.image.data);
    EXPECT_EQ(copy.ownsData, 1);
    EXPECT_EQ(copy.width, 3);
    EXPECT_EQ(copy.stride, 12);
    EXPECT_EQ(copy.height, 2);
    EXPECT_EQ(copy.format, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(copy.data, copy.data + 24), art.bytes);
}

TEST(ImagePrepTest, OwnedPictureCopiesAViewMovesAndHandsItsBufferToARecord) {
    ArtPicture art({"#.#", ".#."});
    OwnedPicture copy = OwnedPicture::copyOf(art.image);
    ASSERT_FALSE(copy.empty());
    const PictureView view = copy.view();
    EXPECT_NE(view.data, art.image.data);
    EXPECT_EQ(std::vector<std::uint8_t>(view.data, view.data + 8), art.bytes);  // padding included
    copy.mutableView().data[0] = 255;
    EXPECT_EQ(art.bytes[0], 0);  // the copy is its own

    OwnedPicture moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.view().data, nullptr);
    EXPECT_EQ(moved.view().data, view.data);
    ScanImage record = moved.release();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(record.data, view.data);
    EXPECT_EQ(record.ownsData, 1);
    EXPECT_EQ(record.width, 3);
    EXPECT_EQ(record.stride, 4);
    EXPECT_EQ(record.height, 2);
    EXPECT_EQ(record.format, 1);
    releaseScanImage(record);  // the record's release matches the owner's allocation

    PictureView noPixels = art.image;
    noPixels.data = nullptr;
    PictureView noRows = art.image;
    noRows.height = 0;
    EXPECT_TRUE(OwnedPicture::copyOf(noPixels).empty());
    EXPECT_TRUE(OwnedPicture::copyOf(noRows).empty());
}

TEST(ImagePrepTest, FlipRowsReversesWholeRows) {
    struct Case {
        Art before;
        Art after;
    };
    const Case cases[] = {
        {{"#..#."}, {"#..#."}},
        {{"#....", ".#...", "..#.."}, {"..#..", ".#...", "#...."}},
        {{"##", "#.", ".#", ".."}, {"..", ".#", "#.", "##"}},
    };
    for (const Case& c : cases) {
        ArtPicture art(c.before);
        const std::vector<std::uint8_t> original = art.bytes;
        flipRows(art.image);
        EXPECT_EQ(art.render(), c.after);
        EXPECT_TRUE(art.paddingIntact());
        flipRows(art.image);
        EXPECT_EQ(art.bytes, original);  // twice is the identity, padding included
    }
}

TEST(ImagePrepTest, MarkEdgePixelsOuterAndInnerVariants) {
    struct Case {
        const char* name;
        Art before;
        int x0, y0, x1, y1;
        int options;
        Art after;
    };
    const Case cases[] = {
        {"single pixel, outer",
         {".....", ".....", "..#..", ".....", "....."},
         0,
         0,
         4,
         4,
         1,
         {".....", "..+..", ".+#+.", "..+..", "....."}},
        {"single pixel, inner",
         {".....", ".....", "..#..", ".....", "....."},
         0,
         0,
         4,
         4,
         0,
         {".....", ".....", "..+..", ".....", "....."}},
        // Ring with a hole: the outer variant draws a line outside and one inside the hole.
        {"ring, outer",
         {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."},
         0,
         0,
         7,
         6,
         1,
         {".+++++.", "+#####+", "+#+++#+", "+#+++#+", "+#####+", ".+++++."}},
        {"ring, inner",
         {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."},
         0,
         0,
         7,
         6,
         0,
         {".......", ".+++++.", ".+...+.", ".+...+.", ".+++++.", "......."}},
        // Fully dark interior pixels have no light neighbour and stay dark.
        {"solid block, inner",
         {".....", ".###.", ".###.", ".###.", "....."},
         0,
         0,
         5,
         5,
         0,
         {".....", ".+++.", ".+#+.", ".+++.", "....."}},
        // Column 0: no left neighbour, nothing wraps into the end of the previous row (stride 4).
        {"first column", {"....", "#...", "...."}, 0, 0, 4, 3, 1, {"+...", "#+..", "+..."}},
        // Upper bounds are exclusive: x = x1 is not visited, x1 - 1 still marks outside the rectangle.
        {"last column excluded", {"...#.", "..#.."}, 0, 0, 3, 2, 1, {"..+#.", ".+#+."}},
        {"last row excluded", {"..#..", ".....", "..#.."}, 0, 0, 5, 2, 1, {".+#+.", "..+..", "..#.."}},
        {"empty rectangle", {"..#..", "....."}, 3, 0, 3, 2, 1, {"..#..", "....."}},
        {"rectangle beyond picture", {"#...", "...#"}, -5, -5, 100, 100, 1, {"#+.+", "+.+#"}},
        {"already marked", {"+#+", "..."}, 0, 0, 3, 2, 1, {"+#+", ".+."}},
    };
    for (const Case& c : cases) {
        ArtPicture art(c.before);
        markEdgePixels(art.image, c.x0, c.y0, c.x1, c.y1, c.options);
        EXPECT_EQ(art.render(), c.after) << c.name;
        EXPECT_TRUE(art.paddingIntact()) << c.name;
    }
}

// The outer variant by its definition: a pixel of value 255 becomes 128 when one of its four
// neighbours is a pixel of value 0 inside the rectangle (x0 <= x < x1, y0 <= y < y1, clipped to the
// picture); every other byte stays.
std::vector<std::uint8_t> markedByDefinition(const std::vector<std::uint8_t>& bytes, const ScanImage& image,
                                             int x0, int y0, int x1, int y1) {
    std::vector<std::uint8_t> result = bytes;
    const auto darkSource = [&](int x, int y) {
        return x >= std::max(x0, 0) && x < std::min(x1, image.width) && y >= std::max(y0, 0) &&
               y < std::min(y1, image.height) && bytes[y * image.stride + x] == 0;
    };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (bytes[y * image.stride + x] == 255 && (darkSource(x - 1, y) || darkSource(x + 1, y) ||
                                                       darkSource(x, y - 1) || darkSource(x, y + 1))) {
                result[y * image.stride + x] = 128;
            }
        }
    }
    return result;
}

TEST(ImagePrepTest, MarkEdgePixelsOuterOnRandomPicturesAndRectangles) {
    // Wide pictures too, so that long stretches of a row are marked at once; values other than 0 and
    // 255 must neither mark nor be marked; rectangles reach past every side.
    std::mt19937 random(5);
    const std::uint8_t values[] = {0, 255, 255, 128, 7};
    for (int k = 0; k < 300; ++k) {
        const int width = 1 + static_cast<int>(random() % (k % 4 == 0 ? 90 : 12));
        const int height = 1 + static_cast<int>(random() % 12);
        const int stride = width + static_cast<int>(random() % 5);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * height, kPadding);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                bytes[y * stride + x] = values[random() % (k % 3 == 0 ? 2 : 5)];
            }
        }
        ScanImage image;
        image.data = bytes.data();
        image.width = width;
        image.stride = stride;
        image.height = height;
        const int x0 = static_cast<int>(random() % (width + 4)) - 2;
        const int y0 = static_cast<int>(random() % (height + 4)) - 2;
        const int x1 = x0 + static_cast<int>(random() % (width + 4));
        const int y1 = y0 + static_cast<int>(random() % (height + 4));
        const std::vector<std::uint8_t> expected = markedByDefinition(bytes, image, x0, y0, x1, y1);
        markEdgePixels(image, x0, y0, x1, y1, 1);
        ASSERT_EQ(bytes, expected) << "picture " << k << ": " << width << "x" << height << ", rectangle "
                                   << x0 << "," << y0 << " to " << x1 << "," << y1;
    }
}

TEST(ImagePrepTest, MarkEdgePixelsTouchesOnlyTheFirstByteOfThreeBytePixels) {
    ArtPicture art({"...", ".#.", "..."}, 3);
    std::vector<std::uint8_t> expected = art.bytes;
    for (const int offset : {1 * 12 + 0, 1 * 12 + 6, 0 * 12 + 3, 2 * 12 + 3}) {
        expected[offset] = 128;  // first bytes of the four neighbours
    }
    markEdgePixels(art.image, 0, 0, 3, 3, 1);
    EXPECT_EQ(art.bytes, expected);

    // The other bytes of a light pixel are 0: they must not be taken for dark pixels.
    ArtPicture light({"...", "..."}, 3);
    const std::vector<std::uint8_t> untouched = light.bytes;
    markEdgePixels(light.image, 0, 0, 3, 2, 1);
    EXPECT_EQ(light.bytes, untouched);
}

TEST(ImagePrepTest, MarkEdgePixelsIgnoresUnusableRecords) {
    ArtPicture art({".#.", "..."});
    const std::vector<std::uint8_t> original = art.bytes;
    ScanImage unknownFormat = art.image;
    unknownFormat.format = 2;
    markEdgePixels(unknownFormat, 0, 0, 3, 2, 1);
    ScanImage shortStride = art.image;
    shortStride.format = 0;  // 3 bytes per pixel do not fit in a stride of 4
    markEdgePixels(shortStride, 0, 0, 3, 2, 1);
    ScanImage noBuffer = art.image;
    noBuffer.data = nullptr;
    markEdgePixels(noBuffer, 0, 0, 3, 2, 1);
    EXPECT_EQ(art.bytes, original);
}

}  // namespace
}  // namespace plexore
