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
            if (expected < 0 || row == 0 || column == columns - 1) {
                continue;
            }
            ++counted;
            matching += cells[static_cast<std::size_t>(row - 1) * (columns - 1) + column] == expected ? 1 : 0;
        }
    }
    return {matching, counted};
}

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
    const std::size_t cellCount = static_cast<std::size_t>(counts.columns - 1) * (counts.rows - 1);
    const double module =
        0.5 * (std::hypot(area.k1.x - area.k0.x, area.k1.y - area.k0.y) / (counts.columns - 1) +
               std::hypot(area.k2.x - area.k1.x, area.k2.y - area.k1.y) / (counts.rows - 1));
    // Moves of the grid in quarters of a module, the unmoved one first (it stays on equal agreement).
    constexpr double kSteps[] = {0.0, -0.25, 0.25, -0.5, 0.5};
    std::vector<std::uint8_t> chosen(cellCount);
    std::vector<int> best(static_cast<std::size_t>(layout.across * layout.down), -1);
    std::vector<std::uint8_t> cells(cellCount);
    for (double sy : kSteps) {
        for (double sx : kSteps) {
            if (sampleDataArea(picture, movedBy(area, sx * module, sy * module), counts, cells.data()) !=
                DmStatus::Ok) {
                if (sx == 0.0 && sy == 0.0) {
                    return DmStatus::SamplingFailed;
                }
                continue;
            }
            for (int i = 0; i < layout.down; ++i) {
                for (int j = 0; j < layout.across; ++j) {
                    const int matching = regionAgreement(cells, counts.columns, i, j, layout).first;
                    int& bestOfRegion = best[static_cast<std::size_t>(i * layout.across + j)];
                    if (matching <= bestOfRegion) {
                        continue;
                    }
                    bestOfRegion = matching;
                    for (int r = i * layout.height; r < (i + 1) * layout.height; ++r) {
                        for (int c = j * layout.width; c < (j + 1) * layout.width; ++c) {
                            if (r == 0 || c == counts.columns - 1) {
                                continue;
                            }
                            const std::size_t at = static_cast<std::size_t>(r - 1) * (counts.columns - 1) + c;
                            chosen[at] = cells[at];
                        }
                    }
                }
            }
        }
    }
    DmDetection detection;
    detection.rows = counts.rows;
    detection.columns = counts.columns;
    detection.modules = assembleModuleMatrix(counts.columns, counts.rows, chosen.data());
    detection.corners = {roundPoint(area.k0), roundPoint(area.k1), roundPoint(area.k2),
                         roundPoint(area.corner)};
    out = std::move(detection);
    return DmStatus::Ok;
}

}  // namespace plexore::datamatrix
