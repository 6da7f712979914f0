#pragma once
// Reading one layer of an Aztec symbol into bits: four strips, one per side, in the pinwheel
// arrangement (strip t starts at the inner corner t and runs past the inner corner t + 1 to the outer
// corner t + 1, two modules deep). Full-range strips are cut into pieces at the central row and
// column and at the grid line 16 modules out, none of which carry data.

#include <cstdint>

#include "aztec/layers.h"
#include "imaging/module_grid.h"
#include "imaging/scan_image.h"

namespace plexore::aztec {

// The two-row grids of every piece width a layer uses, made once per attempt.
class StripGrids {
  public:
    static constexpr int kWidths[12] = {2, 4, 6, 7, 8, 10, 12, 13, 14, 17, 21, 25};

    StripGrids() noexcept;
    // Whether every grid could be allocated.
    bool ready() const noexcept { return ready_; }
    // The grid of `columns` columns; null for a width not in kWidths.
    ModuleGrid* gridFor(int columns) noexcept;

  private:
    ModuleGrid grids_[12];
    bool ready_ = true;
};

// The bits a layer adds: 2 * (13 + 4 * layer) per side for compact symbols, 2 * (16 + 4 * layer)
// for full-range ones.
int layerBitCount(int layer, bool compact) noexcept;

// The bit buffer the layers are read into, one bit per byte, innermost layer first.
struct BitBuffer {
    std::uint8_t* bits = nullptr;
    int capacity = 0;
    int count = 0;
};

// Samples the layer between frame's inner and outer squares and appends its bits: per side, piece by
// piece, per column first the inner module, then the outer. A piece that cannot be sampled leaves
// zeros of its size, for the error correction to repair. Stops short of the buffer's capacity.
void sampleLayer(const ScanImage& image, const LayerFrame& frame, int layer, bool compact, StripGrids& grids,
                 BitBuffer& out) noexcept;

}  // namespace plexore::aztec
