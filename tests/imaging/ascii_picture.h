#pragma once
// Test pictures drawn as ASCII art. The first line of the art is the top of the picture, so it becomes
// the highest row index: the decoders see rows bottom-up, and no test has to reverse rows by hand.
//   '#' dark (0)   '.' light (255)   '+' edge mark (128)

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "imaging/scan_image.h"

namespace plexore::testing {

class AsciiPicture {
  public:
    // A one-byte-per-pixel picture of `width` x `height` pixels of value `fill`. The row padding gets
    // `padding`, so that a routine reading past a row's last pixel meets a value it does not expect.
    AsciiPicture(int width, int height, std::uint8_t fill = 255, std::uint8_t padding = 0) {
        image_.width = width;
        image_.height = height;
        image_.stride = (width + 3) / 4 * 4;
        image_.format = 1;
        image_.ownsData = 1;
        const std::size_t size = static_cast<std::size_t>(image_.stride) * height;
        image_.data = allocatePixels(size);
        std::memset(image_.data, padding, size);
        for (int y = 0; y < height; ++y) {
            std::memset(image_.data + static_cast<std::size_t>(y) * image_.stride, fill, width);
        }
    }

    explicit AsciiPicture(const std::vector<std::string>& art)
        : AsciiPicture(art.empty() ? 0 : static_cast<int>(art[0].size()), static_cast<int>(art.size())) {
        for (int line = 0; line < image_.height; ++line) {
            if (static_cast<int>(art[line].size()) != image_.width) {
                throw std::invalid_argument("ragged ASCII picture");
            }
            for (int x = 0; x < image_.width; ++x) {
                set(x, image_.height - 1 - line, valueOf(art[line][x]));
            }
        }
    }

    ~AsciiPicture() { releaseScanImage(image_); }
    AsciiPicture(const AsciiPicture&) = delete;
    AsciiPicture& operator=(const AsciiPicture&) = delete;
    AsciiPicture(AsciiPicture&& other) noexcept : image_(std::exchange(other.image_, ScanImage{})) {}
    AsciiPicture& operator=(AsciiPicture&&) = delete;

    // The picture record; it still owns its buffer (routines that copy the picture require that).
    ScanImage image() const { return image_; }
    // Hands the buffer over to a routine that releases it (a decoder entry).
    ScanImage take() { return std::exchange(image_, ScanImage{}); }

    std::uint8_t at(int x, int y) const {
        return image_.data[static_cast<std::size_t>(y) * image_.stride + x];
    }
    void set(int x, int y, std::uint8_t value) {
        image_.data[static_cast<std::size_t>(y) * image_.stride + x] = value;
    }
    // Sets every pixel of the inclusive box.
    void fillBox(int x0, int y0, int x1, int y1, std::uint8_t value) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                set(x, y, value);
            }
        }
    }
    // All bytes of the buffer, padding included.
    std::vector<std::uint8_t> bytes() const {
        return {image_.data, image_.data + static_cast<std::size_t>(image_.stride) * image_.height};
    }

  private:
    static std::uint8_t valueOf(char c) {
        switch (c) {
            case '#':
                return 0;
            case '.':
                return 255;
            case '+':
                return 128;
            default:
                throw std::invalid_argument(std::string("unknown pixel character ") + c);
        }
    }

    ScanImage image_;
};

}  // namespace plexore::testing
