/*
 * Turns the lines located around a symbol into a matrix of dark and light modules. The corners of
 * the area inside the two timing edges come first, with spacing models for its four sides; from
 * these a grid is laid and the picture is read cell by cell. The top row and right column are not
 * read but filled in with the alternating pattern, so the cell array is one row and one column
 * smaller than the symbol.
 */
#include "datamatrix/sampling.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace plexore::datamatrix {

namespace {

bool finitePoint(PointD p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool finiteLine(const Line2D& line) {
    return std::isfinite(line.slope) && std::isfinite(line.intercept);
}

// Extent of the segment a-b along x for a line of orientation 1, along y otherwise.
double extentAlong(const Line2D& line, PointD a, PointD b) {
    return line.orientation == 1 ? std::fabs(b.x - a.x) : std::fabs(b.y - a.y);
}

// Run i is slope * i + intercept long, so scaling both terms stretches every run by the same
// factor.
Line2D scaledModel(Line2D model, double factor) {
    model.slope *= factor;
    model.intercept *= factor;
    return model;
}

bool meet(const Line2D& first, const Line2D& second, PointD& at) {
    return intersectLines(first, second, at.x, at.y) == Intersection::Found && finitePoint(at);
}

}  // namespace

DmStatus findInnerCorners(ScanImage picture, const TimingEdges& edges, const ModuleCounts& counts,
                          DataArea& out) noexcept {
    // From the far corner, the first boundary met along each timing edge is the inner side of the
    // other timing edge's first module.
    const PointD e1 = findFirstMarkAlong(picture, edges.timingB, edges.farCorner, edges.pulledB, 0, 128);
    if (e1.x < 0) {
        return DmStatus::OuterEdgeNotFound;
    }
    const PointD e2 = findFirstMarkAlong(picture, edges.timingA, edges.farCorner, edges.pulledA, 0, 128);
    if (e2.x < 0) {
        return DmStatus::OuterEdgeNotFound;
    }
    // Each mark lies on the inner side of one timing edge, so a parallel to that edge through it
    // bounds the data area.
    const Line2D belowTimingRow = parallelThrough(edges.timingB, e2);      // U
    const Line2D besideTimingColumn = parallelThrough(edges.timingA, e1);  // V
    DataArea area;
    area.corner = edges.corner;
    if (!meet(belowTimingRow, besideTimingColumn, area.k1) || !meet(belowTimingRow, edges.edgeB, area.k0) ||
        !meet(besideTimingColumn, edges.edgeA, area.k2) || !isWithinReach(area.k0, picture) ||
        !isWithinReach(area.k1, picture) || !isWithinReach(area.k2, picture)) {
        return DmStatus::SamplingFailed;
    }
    const double eU = extentAlong(edges.timingB, area.k0, area.k1);
    const double eV = extentAlong(edges.timingA, area.k1, area.k2);
    const double eA = extentAlong(edges.edgeA, area.corner, area.k2);
    const double eB = extentAlong(edges.edgeB, area.corner, area.k0);
    // Written as negated comparisons so that a NaN is refused too; both lengths are divisors
    // below.
    if (!(eU > 0.0) || !(eV > 0.0)) {
        return DmStatus::SamplingFailed;
    }
    // The solid edges see the same modules as the timing edges opposite them, stretched by the
    // perspective between the two: the models are scaled by the ratio of the edge lengths.
    area.models.column = counts.columnModel;
    area.models.row = counts.rowModel;
    // With eA 110 and eU 100 the factor is 1.1, and a run of 10 on the timing side becomes 11 on
    // the solid one.
    area.models.scaledColumn = scaledModel(counts.columnModel, eA / eU);
    area.models.scaledRow = scaledModel(counts.rowModel, eB / eV);
    out = area;
    return DmStatus::Ok;
}

// The distance d is counted along the stepping axis, x or y, not along the slanted line, just as
// the extents are. The end point gives only the direction.
PointD pointAlongSide(const Line2D& line, PointD start, PointD end, double d) noexcept {
    if (line.orientation == 1) {
        const double x = start.x + (end.x - start.x > 0 ? d : -d);
        return PointD{x, line.slope * x + line.intercept};
    }
    const double y = start.y + (end.y - start.y > 0 ? d : -d);
    return PointD{line.slope * y + line.intercept, y};
}

bool buildDataMatrixGrid(ModuleGrid& grid, const PointD corners[4], const SpacingModels& models) noexcept {
    const PointD k0 = corners[0];
    const PointD k2 = corners[1];
    const PointD k1 = corners[2];
    const PointD c = corners[3];
    for (int i = 0; i < 4; ++i) {
        grid.corners[i] = corners[i];
    }
    grid.sides[0] = lineThroughPoints(k0, k1);
    grid.sides[1] = lineThroughPoints(k1, k2);
    grid.sides[2] = lineThroughPoints(k2, c);
    grid.sides[3] = lineThroughPoints(c, k0);
    for (const Line2D& side : grid.sides) {
        if (!finiteLine(side)) {
            return false;
        }
    }
    double nearSum = 0.0;
    double farSum = 0.0;
    // Only the inner boundaries are laid, cols - 1 of them, as the sides already bound the grid.
    // With slope 0.1 and intercept 10 the sums run 10, then 20.1.
    for (int col = 0; col + 1 < grid.cols; ++col) {
        nearSum += col * models.column.slope + models.column.intercept;
        farSum += col * models.scaledColumn.slope + models.scaledColumn.intercept;
        // Both sides are walked away from the solid edge, k0 to k1 and c to k2, so the two points
        // belong to the same boundary.
        const Line2D line = lineThroughPoints(pointAlongSide(grid.sides[0], k0, k1, nearSum),
                                              pointAlongSide(grid.sides[2], c, k2, farSum));
        if (!finiteLine(line)) {
            return false;
        }
        grid.lines[grid.columnLineIndex(col)] = line;
    }
    // The row runs were counted from the solid edge toward the timing row, so the rows are placed from
    // the far end of the model: the row next to the timing row takes the model's last run.
    const int lastRun = grid.rows - 1;
    nearSum = 0.0;
    farSum = 0.0;
    for (int row = 0; row + 1 < grid.rows; ++row) {
        nearSum += (lastRun - row) * models.row.slope + models.row.intercept;
        farSum += (lastRun - row) * models.scaledRow.slope + models.scaledRow.intercept;
        const Line2D line = lineThroughPoints(pointAlongSide(grid.sides[1], k1, k2, nearSum),
                                              pointAlongSide(grid.sides[3], k0, c, farSum));
        if (!finiteLine(line)) {
            return false;
        }
        grid.lines[grid.rowLineIndex(row)] = line;
    }
    return true;
}

// Without a mask all cells are written; with one, just the marked cells, so several calls can fill
// one array in parts. The array needs (columns - 1) * (rows - 1) elements and is left as it was on
// failure.
DmStatus sampleDataArea(ScanImage picture, const DataArea& area, const ModuleCounts& counts,
                        std::uint8_t* sampled, const std::uint8_t* only) noexcept {
    ModuleGrid grid;
    if (grid.createGrid(counts.columns - 1, counts.rows - 1) != GridStatus::Created) {
        return DmStatus::SamplingFailed;
    }
    const PointD corners[4] = {area.k0, area.k2, area.k1, area.corner};
    if (!buildDataMatrixGrid(grid, corners, area.models)) {
        return DmStatus::SamplingFailed;
    }
    if (grid.sampleGrid(picture, only) != SampleStatus::Sampled) {
        return DmStatus::SamplingFailed;
    }
    if (only == nullptr) {
        grid.gridToBits(0.5, sampled);
        return DmStatus::Ok;
    }
    const std::size_t cells = static_cast<std::size_t>(grid.cols) * static_cast<std::size_t>(grid.rows);
    for (std::size_t k = 0; k < cells; ++k) {
        if (only[k] != 0) {
            // A value of exactly 0.5 counts as light.
            sampled[k] = grid.values[k] > 0.5 ? 1 : 0;
        }
    }
    return DmStatus::Ok;
}

ModuleMatrix assembleModuleMatrix(int columns, int rows, const std::uint8_t* sampled) {
    ModuleMatrix matrix(rows, columns);
    const int cellColumns = columns - 1;
    for (int j = 0; j < rows; ++j) {
        for (int k = 0; k < columns; ++k) {
            std::uint8_t value = 0;
            // The right column is decided before the top row; with an even column count both give
            // light in their shared corner.
            if (k == columns - 1) {
                value = static_cast<std::uint8_t>(j % 2);
            } else if (j == 0) {
                value = static_cast<std::uint8_t>(k % 2 == 0 ? 1 : 0);
            } else {
                // For 10 columns, module (2, 3) is read from index (2 - 1) * 9 + 3 = 12.
                value = sampled[(j - 1) * cellColumns + k];
            }
            matrix.set(j, k, value);
        }
    }
    return matrix;
}

DmStatus sampleSymbol(ScanImage picture, const DataArea& area, const ModuleCounts& counts, DmDetection& out) {
    std::vector<std::uint8_t> sampled(static_cast<std::size_t>(counts.columns - 1) *
                                      static_cast<std::size_t>(counts.rows - 1));
    const DmStatus status = sampleDataArea(picture, area, counts, sampled.data());
    if (status != DmStatus::Ok) {
        return status;
    }
    DmDetection detection;
    detection.rows = counts.rows;
    detection.columns = counts.columns;
    detection.modules = assembleModuleMatrix(counts.columns, counts.rows, sampled.data());
    // The corners handed on are those of the area inside the timing edges, not of the whole
    // symbol.
    detection.corners = {roundPoint(area.k0), roundPoint(area.k1), roundPoint(area.k2),
                         roundPoint(area.corner)};
    out = std::move(detection);
    return DmStatus::Ok;
}

}  // namespace plexore::datamatrix
