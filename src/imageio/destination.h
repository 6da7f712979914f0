#pragma once
// Where a format reader puts its blue-green-red rows: straight into the caller's colour picture, or
// converted row by row into a grey one, so a grey load never holds the whole colour picture.

#include <cstdint>
#include <vector>

#include "imageio/image_file.h"

namespace plexore::imageio::detail {

class Destination {
  public:
    virtual ~Destination() = default;

    // Called once the size has passed the limits; false refuses the picture.
    virtual bool begin(int width, int height) = 0;

    // Readers that write whole rows (in any order) write row y into rowBuffer(y), then call rowDone(y)
    // before asking for the next one.
    virtual std::uint8_t* rowBuffer(int y) = 0;
    virtual void rowDone(int y) = 0;

    // Readers that write the picture in pieces (tiles, strips, one library call) get every row at
    // once, back to back, and call wholeDone() when it is complete.
    virtual std::uint8_t* wholePicture() = 0;
    virtual void wholeDone() = 0;
};

// The caller's own blue-green-red picture.
class BgrDestination final : public Destination {
  public:
    explicit BgrDestination(const PixelAllocator& allocate) : allocate_(allocate) {}
    bool begin(int width, int height) override;
    std::uint8_t* rowBuffer(int y) override;
    void rowDone(int) override {}
    std::uint8_t* wholePicture() override { return pixels_; }
    void wholeDone() override {}

  private:
    const PixelAllocator& allocate_;
    std::uint8_t* pixels_ = nullptr;
    int width_ = 0;
};

// A grey picture of the caller's, each row converted as soon as it is written.
class GreyDestination final : public Destination {
  public:
    GreyDestination(const PixelAllocator& allocateGrey, const GreyRowConverter& convert)
        : allocate_(allocateGrey), convert_(convert) {}
    bool begin(int width, int height) override;
    std::uint8_t* rowBuffer(int y) override;
    void rowDone(int y) override;
    std::uint8_t* wholePicture() override;
    void wholeDone() override;

  private:
    const PixelAllocator& allocate_;
    const GreyRowConverter& convert_;
    std::uint8_t* grey_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> colour_;  // one row, or the whole picture for piecewise readers
};

}  // namespace plexore::imageio::detail
