#pragma once
// One Data Matrix ECC 200 recognition: finds the L-shaped finder, the timing edges and the symbol size
// in a binarised picture, samples the modules and decodes the codewords.

#include <array>
#include <cstdint>

#include "datamatrix/dm_status.h"
#include "imaging/geometry.h"
#include "imaging/region_finder.h"
#include "imaging/run_tracer.h"
#include "imaging/scan_image.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

// Created for one call and destroyed before it returns; large, so it lives on the heap. Holds every
// working table of the recognition, so two decoders on two threads never meet.
class DataMatrixDecoder {
  public:
    static constexpr int kMaxModulesPerSide = 144;

    DataMatrixDecoder() noexcept = default;
    ~DataMatrixDecoder();
    DataMatrixDecoder(const DataMatrixDecoder&) = delete;
    DataMatrixDecoder& operator=(const DataMatrixDecoder&) = delete;

    // Takes over the picture: the caller's record is left empty, and the decoder releases the buffer
    // when it is destroyed.
    void adoptPicture(ScanImage& picture) noexcept;

    // Runs the whole pipeline on the adopted picture inside `rect` (inclusive). On Ok, corners() holds
    // the corners of the data area and the finder corner (K0, K1, K2, C) and text() the message.
    DmStatus detectAndDecode(SearchRect rect);

    const std::array<PointI, 4>& corners() const noexcept { return corners_; }
    const char* text() const noexcept { return text_.data(); }
    // The message's length (zero bytes inside it included) and content features.
    int textLength() const noexcept { return textLength_; }
    const ContentInfo& content() const noexcept { return content_; }

  private:
    bool clipToPicture(SearchRect& rect) const noexcept;
    DmStatus decodeModules(int columns, int rows);

    ScanImage image_;
    RegionFinder regions_;
    RunTable runs_;
    std::array<std::uint8_t, kMaxModulesPerSide * kMaxModulesPerSide> sampled_{};
    int sampledStart_ = 0;  // offset of the first sampled module in sampled_
    std::array<PointI, 4> corners_{};
    std::array<char, kTextCapacity> text_{};
    int textLength_ = 0;
    ContentInfo content_;
};

}  // namespace plexore
