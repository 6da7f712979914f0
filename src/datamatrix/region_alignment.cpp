/*
 * Samples a symbol whose regions do not all fit one grid, letting each region pick its own small
 * shift. The whole symbol is sampled unmoved first, and each region's border cells are scored
 * against the pattern they must show. Shifted grids then read border cells alone, a region
 * recording a shift that scores higher. A last pass rereads the shifted regions whole into the
 * unmoved sampling, so a region that found nothing better keeps its first values.
 */
#include "datamatrix/region_alignment.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "datamatrix/symbol_sizes.h"
#include "imaging/module_grid.h"

namespace plexore::datamatrix {

namespace {

// The regions as they lie in the located frame: a mirrored rectangle is located with rows and columns
// swapped, and its regions with them.
struct RegionLayout {
    int across = 0;  // regions side by side
    int down = 0;
    int width = 0;  // modules of one region, its borders included
    int height = 0;
};

// The added 2 counts a region's two border modules per direction. The upright size is looked up
// first, and only if none matches are the counts swapped; out is left alone when neither fits.
bool layoutOf(int columns, int rows, RegionLayout& out) {
    if (const DmSymbolSize* size = findSymbolSize(columns, rows, true)) {
        out = {size->regionsAcross, size->regionsDown, size->regionDataColumns + 2, size->regionDataRows + 2};
        return true;
    }
    if (const DmSymbolSize* size = findSymbolSize(rows, columns, true)) {
        out = {size->regionsDown, size->regionsAcross, size->regionDataRows + 2, size->regionDataColumns + 2};
        return true;
    }
    return false;
}

// What the border module at (r, c) of a region (row 0 its top) must be; -1 inside the region.
int borderModule(int r, int c, const RegionLayout& layout) {
    // The solid edges are tested first, so they decide the top left, bottom left and bottom right
    // corners; the top right one falls to the top row and is light for an even width.
    if (c == 0 || r == layout.height - 1) {
        return 1;  // the solid edges
    }
    if (r == 0) {
        return c % 2 == 0 ? 1 : 0;
    }
    if (c == layout.width - 1) {
        return r % 2;
    }
    return -1;
}

// Matching and sampled border modules of region (i, j) in the sampled cells (matrix rows 1.., columns
// ..columns - 2, row-major as sampleDataArea writes them).
std::pair<int, int> regionAgreement(const std::vector<std::uint8_t>& cells, int columns, int i, int j,
                                    const RegionLayout& layout) {
    int matching = 0;
    int counted = 0;
    for (int r = 0; r < layout.height; ++r) {
        for (int c = 0; c < layout.width; ++c) {
            const int row = i * layout.height + r;
            const int column = j * layout.width + c;
            const int expected = borderModule(r, c, layout);
            // The symbol's top row and right column have no sampled cell, so regions touching them
            // are scored on fewer modules.
            if (expected < 0 || row == 0 || column == columns - 1) {
                continue;
            }
            ++counted;
            matching += cells[static_cast<std::size_t>(row - 1) * (columns - 1) + column] == expected ? 1 : 0;
        }
    }
    return {matching, counted};
}

// Shifting all four corners equally keeps the side lengths, so the spacing models in the area stay
// valid.
DataArea movedBy(DataArea area, double dx, double dy) {
    for (PointD* p : {&area.k0, &area.k1, &area.k2, &area.corner}) {
        p->x += dx;
        p->y += dy;
    }
    return area;
}

}  // namespace

DmStatus sampleRegionsAligned(ScanImage picture, const DataArea& area, const ModuleCounts& counts,
                              DmDetection& out) {
    RegionLayout layout;
    if (!layoutOf(counts.columns, counts.rows, layout)) {
        return DmStatus::SamplingFailed;
    }
    const int columns = counts.columns;
    const std::size_t cellCount = static_cast<std::size_t>(columns - 1) * (counts.rows - 1);
    const auto cellOf = [&](int row, int column) {
        return static_cast<std::size_t>(row - 1) * (columns - 1) + column;
    };
    // Mean module size from two sides, each spanning one module fewer than the count because a
    // timing edge is left out.
    const double module =
        0.5 * (std::hypot(area.k1.x - area.k0.x, area.k1.y - area.k0.y) / (columns - 1) +
               std::hypot(area.k2.x - area.k1.x, area.k2.y - area.k1.y) / (counts.rows - 1));
    // The unmoved grid: every cell.
    std::vector<std::uint8_t> chosen(cellCount);
    // A failure here ends the work, while a shifted grid that fails in the border pass is just
    // skipped.
    if (sampleDataArea(picture, area, counts, chosen.data()) != DmStatus::Ok) {
        return DmStatus::SamplingFailed;
    }
    const int regions = layout.across * layout.down;
    std::vector<int> best(static_cast<std::size_t>(regions));
    std::vector<int> bestMove(static_cast<std::size_t>(regions), 0);
    for (int k = 0; k < regions; ++k) {
        best[k] = regionAgreement(chosen, columns, k / layout.across, k % layout.across, layout).first;
    }
    // The moved grids: the border cells alone choose each region's move (quarters of a module).
    std::vector<std::uint8_t> borders(cellCount, 0);
    for (int row = 1; row < counts.rows; ++row) {
        for (int column = 0; column + 1 < columns; ++column) {
            borders[cellOf(row, column)] =
                borderModule(row % layout.height, column % layout.width, layout) >= 0 ? 1 : 0;
        }
    }
    // The move number holds both steps: move 7 gives x step 7 % 5 = 2, or +0.25 module, and y step
    // 7 / 5 = 1, or -0.25. Move 0 is the unmoved grid, so the loops start at 1.
    constexpr double kSteps[] = {0.0, -0.25, 0.25, -0.5, 0.5};
    constexpr int kStepCount = 5;
    const auto moved = [&](int move) {
        return movedBy(area, kSteps[move % kStepCount] * module, kSteps[move / kStepCount] * module);
    };
    std::vector<std::uint8_t> cells(cellCount, 0);
    for (int move = 1; move < kStepCount * kStepCount; ++move) {
        if (sampleDataArea(picture, moved(move), counts, cells.data(), borders.data()) != DmStatus::Ok) {
            continue;
        }
        for (int k = 0; k < regions; ++k) {
            const int matching =
                regionAgreement(cells, columns, k / layout.across, k % layout.across, layout).first;
            // Strictly greater, so a tie keeps the earlier move and the unmoved grid wins over
            // equal ones.
            if (matching > best[k]) {
                best[k] = matching;
                bestMove[k] = move;
            }
        }
    }
    // Each region sampled whole with its move.
    for (int move = 1; move < kStepCount * kStepCount; ++move) {
        // Cells outside this mask keep their values in chosen.
        std::vector<std::uint8_t> only(cellCount, 0);
        bool any = false;
        for (int k = 0; k < regions; ++k) {
            if (bestMove[k] != move) {
                continue;
            }
            any = true;
            const int i = k / layout.across;
            const int j = k % layout.across;
            // The limits leave out row 0 and the last column, which have no cell of their own.
            for (int row = std::max(1, i * layout.height); row < (i + 1) * layout.height; ++row) {
                for (int column = j * layout.width; column < std::min(columns - 1, (j + 1) * layout.width);
                     ++column) {
                    only[cellOf(row, column)] = 1;
                }
            }
        }
        if (any && sampleDataArea(picture, moved(move), counts, chosen.data(), only.data()) != DmStatus::Ok) {
            return DmStatus::SamplingFailed;
        }
    }
    DmDetection detection;
    detection.rows = counts.rows;
    detection.columns = columns;
    detection.modules = assembleModuleMatrix(columns, counts.rows, chosen.data());
    detection.corners = {roundPoint(area.k0), roundPoint(area.k1), roundPoint(area.k2),
                         roundPoint(area.corner)};
    out = std::move(detection);
    return DmStatus::Ok;
}

}  // namespace plexore::datamatrix
