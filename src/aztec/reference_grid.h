#pragma once
// Reading a full-range symbol through its reference grid: the lines of alternating modules on every
// 16th row and column. Their crossings are found ring by ring outward from the centre, each ring
// predicted from the cells of the ring inside it and then moved onto the crossing's pattern, so the
// position error of one ring does not carry over to the next. Every data module is then sampled
// through the perspective map of the grid cell it lies in.

#include <cstdint>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/scan_image.h"

namespace plexore::aztec {

// Module coordinates of the upright symbol: x to the right, y downward, (0, 0) the centre module.
struct ModulePoint {
    int x = 0;
    int y = 0;
};

// Distance in modules from the centre module to the outermost ring of a full-range symbol of
// 1..32 layers (the side is 2 * radius + 1: 19 for 1 layer, 151 for 32), or 0 for other counts.
int fullRangeRadius(int layers) noexcept;

// The data modules of a symbol of 1..32 full-range or 1..4 compact layers in reading order: layers
// from the inside out; per layer the top, right, bottom and left strips (each starting at its layer's
// inner corner and running past the next corner); per position along a strip the inner module, then
// the outer. Modules on the reference grid are skipped. Empty for other layer counts.
std::vector<ModulePoint> dataModules(int layers, bool compact);

// A plane perspective map from module coordinates to picture coordinates.
struct PerspectiveMap {
    double h[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // row-major, h[8] = 1

    PointD map(double x, double y) const noexcept;
    // Picture displacement of one module along x (u) and along y (v) at (x, y).
    void moduleVectors(double x, double y, PointD& u, PointD& v) const noexcept;
};

// Whether the pixel nearest `p` is dark; outside the picture counts as light.
bool isDark(const ScanImage& image, PointD p) noexcept;

// The map taking the four module points to the four picture points. False when the points are
// degenerate (three in a line, or a singular system).
bool perspectiveFromPoints(const PointD modules[4], const PointD picture[4], PerspectiveMap& out) noexcept;

// Moves `guess`, the predicted picture position of the grid crossing at module (cx, cy) with module
// vectors u and v, onto the position where the crossing's two lines of alternating modules match
// best: offsets up to 1.5 modules either way, a quarter module apart, the middle of the best-matching
// offsets winning. Arm modules beyond `radius` (the symbol's edge) are left out. False when no
// offset matches at least 80 % of the arm modules.
bool refineCrossing(const ScanImage& image, int cx, int cy, int radius, PointD guess, PointD u, PointD v,
                    PointD& found) noexcept;

// The anchored reference grid of one symbol.
class ReferenceGrid {
  public:
    // Anchors every crossing of a symbol of the given radius, starting from `core`, the map of the
    // centre found from the mode ring. False when a crossing cannot be matched or a cell degenerates.
    bool anchor(const ScanImage& image, const PerspectiveMap& core, int radius) noexcept;

    // Picture position of module (x, y): through the cell holding it, or, beyond the outermost
    // crossings, the outermost cell on that side.
    PointD locate(double x, double y) const noexcept;

    int rings() const noexcept { return rings_; }
    // Picture position of crossing (16 i, 16 j), |i|, |j| <= rings().
    PointD crossing(int i, int j) const noexcept { return points_[index(i, j)]; }

  private:
    int index(int i, int j) const noexcept { return (j + rings_) * (2 * rings_ + 1) + (i + rings_); }
    // The cell of crossings [a, a + 1] x [b, b + 1] as a map.
    bool cellMap(int a, int b, PerspectiveMap& out) const noexcept;
    // The cell, among those anchored within `ring`, nearest to crossing (i, j).
    static int cellIndexToward(int i, int ring) noexcept;

    int rings_ = 0;
    PerspectiveMap core_;
    std::vector<PointD> points_;
    std::vector<PerspectiveMap> cells_;  // (2 * rings) squared, row-major from (-rings, -rings)
};

// Samples the data modules of a symbol through the anchored grid into bits (1 dark), in reading order
// (a compact symbol has no grid: its grid is the core's map alone). Each module is read at its centre
// and four diagonal points `offset` modules away along each axis (a quarter module unless the print's
// spread narrows the modules), by majority.
std::vector<std::uint8_t> sampleThroughGrid(const ScanImage& image, const ReferenceGrid& grid, int layers,
                                            bool compact, double offset = 0.25);

}  // namespace plexore::aztec
