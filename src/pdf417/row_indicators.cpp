#include "pdf417/row_indicators.h"

#include <array>

namespace plexore::pdf417 {

namespace {

// What an indicator's value modulo 30 gives, by side and cluster.
enum Part { kRowsPart = 0, kLevelPart = 1, kColumnsPart = 2 };
// Indexed by walked row modulo 3: in row 1 the left indicator votes on the level part and the
// right one on the rows part.
constexpr Part kLeftParts[3] = {kRowsPart, kLevelPart, kColumnsPart};
constexpr Part kRightParts[3] = {kColumnsPart, kRowsPart, kLevelPart};

constexpr int kGroupOffsets = 61;  // row group of the walk's first row, -30..30

template <std::size_t N>
struct Tally {
    std::array<int, N> count{};
    int total = 0;

    void add(int value) {
        ++count[value];
        ++total;
    }
    // The value more readings agree on than disagree with; -1 without one.
    int majority() const {
        for (std::size_t v = 0; v < N; ++v) {
            // A strict majority: 3 of 5 wins, 2 of 4 does not, and an empty tally gives -1.
            if (2 * count[v] > total) {
                return static_cast<int>(v);
            }
        }
        return -1;
    }
};

}  // namespace

Pdf417Status readRowIndicators(const RowWalk& walk, int dataColumns, bool compact, Pdf417Detection& detection,
                               bool columnsMayBeCut) {
    const int walked = walk.lastRow + 1;
    if (walk.lastRow < 0 || walked > kMaxRows || dataColumns < 1 || dataColumns > kMaxDataColumns) {
        return Pdf417Status::RowCountOutOfRange;
    }
    detection.matrix = walk.matrix;  // as walked, until the rows are placed
    std::array<Tally<30>, 3> parts;
    Tally<kGroupOffsets> offsets;
    for (int w = 0; w < walked; ++w) {
        const int cluster = w % 3;
        for (int side = 0; side < (compact ? 1 : 2); ++side) {
            const std::int32_t v = walk.matrix.cells[w][side == 0 ? 0 : dataColumns + 1];
            if (v < 0) {
                continue;
            }
            parts[(side == 0 ? kLeftParts : kRightParts)[cluster]].add(v % 30);
            const int offset = v / 30 - w / 3;
            if (offset >= -30 && offset <= 30) {
                offsets.add(offset + 30);
            }
        }
    }
    const int rowsPart = parts[kRowsPart].majority();
    const int levelPart = parts[kLevelPart].majority();
    const int columnsPart = parts[kColumnsPart].majority();
    const int offset = offsets.majority() - 30;
    if (levelPart < 0 || levelPart / 3 > 8) {
        return Pdf417Status::EccLevelOutOfRange;
    }
    if (rowsPart < 0 || offset < 0) {
        return Pdf417Status::RowCountOutOfRange;
    }
    const int rows = rowsPart * 3 + levelPart % 3 + 1;
    const int firstRow = 3 * offset;
    if (rows > kMaxRows || firstRow >= rows) {
        return Pdf417Status::RowCountOutOfRange;
    }
    if (rows < 3) {
        return Pdf417Status::TooFewRows;
    }
    if (columnsPart + 1 != dataColumns && !(columnsMayBeCut && columnsPart + 1 > dataColumns)) {
        return Pdf417Status::DataColumnsOutOfRange;
    }
    detection.rows = rows;
    detection.dataColumns = columnsPart + 1;
    detection.ecLevel = levelPart / 3;
    detection.firstRow = firstRow;
    detection.matrix.clear();
    // Rows the walk found past the declared count (start and stop patterns drawn on below the
    // symbol's last row) are not the symbol's: correction and the length descriptor judge the
    // declared rows alone.
    for (int w = 0; w < walked && firstRow + w < rows; ++w) {
        detection.matrix.cells[firstRow + w] = walk.matrix.cells[w];
    }
    return Pdf417Status::Ok;
}

}  // namespace plexore::pdf417
