/*
 * Turns the four strips of one symbol layer into bits by cutting them at lines of the LayerFrame
 * and sampling every piece through a two-row grid. sampleLayer finds the two ends of a strip and
 * passes it on whole for a compact symbol, or through sampleFullRangeSide for a full-range one.
 * samplePiece does the reading and appends to the BitBuffer, whose count carries the write
 * position from piece to piece and from layer to layer.
 */
#include "aztec/strips.h"

#include <algorithm>

#include "aztec/grid_builder.h"

namespace plexore::aztec {

namespace {

// Where a cross line cuts the strip: on its outer and on its inner edge.
struct Cut {
    PointD outer;
    PointD inner;
    bool valid = true;
};

Cut cutAt(const LayerFrame& frame, int t, const Line2D& crossLine) noexcept {
    Cut cut;
    // The second intersection is not computed when the first fails, so the points may be used only
    // while valid is true.
    cut.valid =
        intersectLines(frame.outerSide[t], crossLine, cut.outer.x, cut.outer.y) == Intersection::Found &&
        intersectLines(frame.innerSide[t], crossLine, cut.inner.x, cut.inner.y) == Intersection::Found;
    return cut;
}

void samplePiece(const ScanImage& image, StripGrids& grids, int columns, const Cut& from, const Cut& to,
                 BitBuffer& out) noexcept {
    if (columns <= 0 || out.count + 2 * columns > out.capacity) {
        return;
    }
    ModuleGrid* grid = grids.gridFor(columns);
    // The zeros are written first and count advances below even when sampling fails, so the bits
    // of later pieces keep their places in the codewords.
    std::fill(out.bits + out.count, out.bits + out.count + 2 * columns, std::uint8_t{0});
    if (grid != nullptr && from.valid && to.valid) {
        // Row 0 is the outer module row, row 1 the inner one.
        buildGridLines(*grid, from.outer, to.inner, to.outer, from.inner);
        if (grid->sampleGrid(image) == SampleStatus::Sampled) {
            readStripBits(*grid, 0.5, out.bits + out.count);
        }
    }
    out.count += 2 * columns;
}

// The full-range pieces of side t: A, B, C, C', B', A' (some empty on the inner layers).
void sampleFullRangeSide(const ScanImage& image, const LayerFrame& frame, int layer, int t, const Cut& start,
                         const Cut& end, StripGrids& grids, BitBuffer& out) noexcept {
    // The lines that cut strip t across belong to its neighbours: u is the side before it, w the
    // side after it.
    const int u = (t + 3) % 4;
    const int w = (t + 1) % 4;
    // The central column for sides 0 and 2, the central row for 1 and 3, met in reading direction.
    static constexpr int kFirstCentral[4] = {LayerFrame::V1, LayerFrame::H1, LayerFrame::V2, LayerFrame::H2};
    static constexpr int kSecondCentral[4] = {LayerFrame::V2, LayerFrame::H2, LayerFrame::V1, LayerFrame::H1};
    const Cut coreStart = cutAt(frame, t, frame.coreSide[u]);
    const Cut coreEnd = cutAt(frame, t, frame.coreSide[w]);
    const Cut firstCentral = cutAt(frame, t, frame.centralLine[kFirstCentral[t]]);
    const Cut secondCentral = cutAt(frame, t, frame.centralLine[kSecondCentral[t]]);
    if (layer < 4) {
        samplePiece(image, grids, 2 * layer, start, coreStart, out);
        samplePiece(image, grids, 7, coreStart, firstCentral, out);
        samplePiece(image, grids, 7, secondCentral, coreEnd, out);
        samplePiece(image, grids, 2 * (layer + 1), coreEnd, end, out);
        return;
    }
    // The grid line 16 modules out is skipped at both ends of the strip.
    const Cut gridOuterStart = cutAt(frame, t, frame.gridOuter[u]);
    const Cut gridInnerStart = cutAt(frame, t, frame.gridInner[u]);
    const Cut gridInnerEnd = cutAt(frame, t, frame.gridInner[w]);
    const Cut gridOuterEnd = cutAt(frame, t, frame.gridOuter[w]);
    // On layer 4 this piece has 0 columns and is skipped; the rest are 8, 7, 7, 8 and 2, together
    // 32 or 16 + 4 * 4.
    samplePiece(image, grids, 2 * (layer - 4), start, gridOuterStart, out);
    samplePiece(image, grids, 8, gridInnerStart, coreStart, out);
    samplePiece(image, grids, 7, coreStart, firstCentral, out);
    samplePiece(image, grids, 7, secondCentral, coreEnd, out);
    samplePiece(image, grids, 8, coreEnd, gridInnerEnd, out);
    samplePiece(image, grids, 2 * (layer - 3), gridOuterEnd, end, out);
}

}  // namespace

StripGrids::StripGrids() noexcept {
    for (int g = 0; g < 12; ++g) {
        // createGrid stands before ready_ in the condition, so the remaining grids are still
        // created after one has failed.
        ready_ = grids_[g].createGrid(kWidths[g], 2) == GridStatus::Created && ready_;
    }
}

// Pieces of equal width share one grid, so its samples must be read before the next such piece is
// sampled; samplePiece does so at once.
ModuleGrid* StripGrids::gridFor(int columns) noexcept {
    for (int g = 0; g < 12; ++g) {
        if (kWidths[g] == columns) {
            return !grids_[g].values.empty() ? &grids_[g] : nullptr;
        }
    }
    return nullptr;
}

int layerBitCount(int layer, bool compact) noexcept {
    // Four sides of two module rows: layer 0 gives 104 bits when compact and 128 when full-range.
    return 4 * 2 * ((compact ? 13 : 16) + 4 * layer);
}

void sampleLayer(const ScanImage& image, const LayerFrame& frame, int layer, bool compact, StripGrids& grids,
                 BitBuffer& out) noexcept {
    for (int t = 0; t < 4; ++t) {
        const int previous = (t + 3) % 4;
        const int next = (t + 1) % 4;
        Cut start;
        // The strip starts where the previous side's inner edge, extended, meets this side's outer
        // edge. The corner block before that point belongs to the previous strip.
        start.valid = intersectLines(frame.outerSide[t], frame.innerSide[previous], start.outer.x,
                                     start.outer.y) == Intersection::Found;
        start.inner = frame.innerCorner[t];
        Cut end;
        end.outer = frame.outerCorner[next];
        end.valid = intersectLines(frame.outerSide[next], frame.innerSide[t], end.inner.x, end.inner.y) ==
                    Intersection::Found;
        if (compact) {
            samplePiece(image, grids, 13 + 4 * layer, start, end, out);
        } else {
            sampleFullRangeSide(image, frame, layer, t, start, end, grids, out);
        }
    }
}

}  // namespace plexore::aztec
