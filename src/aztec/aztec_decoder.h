#pragma once
// One Aztec decoding: the picture, its edge regions, the bullseye, and the two attempts (full-range,
// then compact) that each run finder location, orientation, mode message, layer tracking with strip
// sampling, and codeword correction with text decoding.

#include <cstdint>

#include "aztec/aztec_status.h"
#include "aztec/codewords.h"
#include "aztec/finder.h"
#include "aztec/layers.h"
#include "aztec/mode_message.h"
#include "aztec/orientation.h"
#include "aztec/strips.h"
#include "imaging/geometry.h"
#include "imaging/region_finder.h"
#include "imaging/run_tracer.h"
#include "imaging/scan_image.h"

namespace plexore {

class AztecDecoder {
  public:
    // Takes over the picture: its buffer is released when the decoder is destroyed.
    explicit AztecDecoder(ScanImage picture) noexcept : image(picture) {}
    ~AztecDecoder() { releaseScanImage(image); }
    AztecDecoder(const AztecDecoder&) = delete;
    AztecDecoder& operator=(const AztecDecoder&) = delete;

    // Edge marking, region scan and bullseye search over the rectangle (inclusive, clipped to the
    // picture), then the full-range attempt and, if that fails, the compact one.
    AztecStatus run(int x0, int y0, int x1, int y1) noexcept;

    // One attempt for the family `compactAttempt` names.
    AztecStatus decodeSymbol(int x0, int y0, int x1, int y1) noexcept;

    bool compactAttempt = false;
    std::uint8_t bits[kAztecBitCapacity] = {};  // one bit per cell, innermost layer first
    int bitCount = 0;
    char text[kTextCapacity] = {};
    int textLength = 0;   // zero bytes inside the text included
    ContentInfo content;  // the text's content features
    PointI corners[4];    // the symbol's outer corners, corner 0 where the first ring side starts
    RegionFinder regions;
    int bullseyeRegion = -1;
    int bullseyeDepth = 0;
    PointI centre;
    ScanImage image;

  private:
    // Mode-ring square, orientation, mode-ring bits and mode message of the fitted finder ring.
    AztecStatus readModeMessage(const FinderRing& ring, ModeRingSquare& square, ModeRing& modeRing,
                                ModeMessage& message) noexcept;
    // Follows the layers outward, sampling each into `bits`, and sets `corners`. DataUncorrectable
    // when the symbol has more layers than are tracked or its geometry degenerates.
    AztecStatus traceLayers(LayerFrame& frame, const ModeMessage& message) noexcept;

    RunTable runs_;  // working storage of the grid-line direction search
};

}  // namespace plexore
