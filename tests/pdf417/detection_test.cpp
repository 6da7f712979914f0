#include "pdf417/detection.h"

#include <gtest/gtest.h>

#include <memory>

#include "pdf417/padding.h"
#include "pdf417/pdf417_decoder.h"
#include "pdf417/symbol_renderer.h"

namespace plexore::pdf417 {
namespace {

// The stages hand on what they found: the matrix holds the rendered codewords row by row, with
// the row indicators in the first and last column, and the size comes from the indicators and the
// boundaries.
TEST(Detection, CarriesTheSymbolAsRendered) {
    const testing::SymbolLayout layouts[] = {{10, 3, 1, 3, 3, 4}, {6, 7, 3, 2, 4, 3}};
    for (const testing::SymbolLayout& s : layouts) {
        std::vector<std::int32_t> data;
        for (int i = 0; i < s.rows * s.columns - (2 << s.eccLevel) - 1; ++i) {
            data.push_back(i * 37 % 900);
        }
        const std::vector<std::int32_t> codewords = testing::symbolCodewords(data, s);
        auto decoder = std::make_unique<Pdf417Decoder>();
        ScanImage picture = testing::renderSymbol(codewords, s);
        decoder->setPaddedImage(padScanImage(picture));
        auto detection = std::make_unique<Pdf417Detection>();
        ASSERT_EQ(decoder->readSymbol(Pdf417Decoder::kScanStep, Pdf417Decoder::kLinesPerColumn, *detection),
                  Pdf417Status::Ok);
        EXPECT_EQ(detection->rows, s.rows);
        EXPECT_EQ(detection->dataColumns, s.columns);
        EXPECT_EQ(detection->ecLevel, s.eccLevel);
        EXPECT_EQ(detection->columns.boundaryCount, s.columns + 1);
        for (int r = 0; r < s.rows; ++r) {
            // Left indicator of row r: 30 * (r / 3) plus rows, level or columns by the cluster.
            const int part = r % 3 == 0   ? (s.rows - 1) / 3
                             : r % 3 == 1 ? s.eccLevel * 3 + (s.rows - 1) % 3
                                          : s.columns - 1;
            EXPECT_EQ(detection->matrix.cells[r][0], 30 * (r / 3) + part) << "row " << r;
            for (int c = 0; c < s.columns; ++c) {
                EXPECT_EQ(detection->matrix.cells[r][c + 1], codewords[r * s.columns + c]) << r << "," << c;
            }
        }
        EXPECT_EQ(detection->matrix.cells[s.rows][1], -1);  // no row past the symbol
        // The start pattern's leading edge at end A is the padded picture's symbol top-left.
        EXPECT_EQ(detection->edges[0].leadX, s.quiet * s.module + kPadColumns);
    }
}

std::unique_ptr<Pdf417Detection> detect(ScanImage picture, bool extended, Pdf417Status& status) {
    auto decoder = std::make_unique<Pdf417Decoder>();
    decoder->setPaddedImage(padScanImage(picture));
    auto detection = std::make_unique<Pdf417Detection>();
    status =
        decoder->readSymbol(Pdf417Decoder::kScanStep, Pdf417Decoder::kLinesPerColumn, *detection, extended);
    return detection;
}

std::vector<std::int32_t> countingData(const testing::SymbolLayout& s) {
    std::vector<std::int32_t> data;
    for (int i = 0; i < s.rows * s.columns - (2 << s.eccLevel) - 1; ++i) {
        data.push_back(i * 41 % 900);
    }
    return data;
}

// A compact symbol walks like any other, one column fewer: the end bar's edge closes the last data
// column, and no right row indicator is filed. Without the reach it is not located at all.
TEST(Detection, CompactRowWalk) {
    for (const int columns : {1, 2, 5, 11}) {
        const testing::SymbolLayout s{7, columns, 1, 3, 3, 4, true};
        const std::vector<std::int32_t> codewords = testing::symbolCodewords(countingData(s), s);
        Pdf417Status status = Pdf417Status::Ok;
        detect(testing::renderSymbol(codewords, s), false, status);
        EXPECT_EQ(status, Pdf417Status::TooFewPatternHits) << columns;
        const auto d = detect(testing::renderSymbol(codewords, s), true, status);
        ASSERT_EQ(status, Pdf417Status::Ok) << columns;
        EXPECT_TRUE(d->compact);
        EXPECT_EQ(d->columns.boundaryCount, columns);  // the last data column ends at the end bar
        EXPECT_EQ(d->dataColumns, columns);
        EXPECT_EQ(d->rows, s.rows);
        EXPECT_EQ(d->ecLevel, s.eccLevel);
        for (int r = 0; r < s.rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                EXPECT_EQ(d->matrix.cells[r][c + 1], codewords[r * columns + c]) << r << "," << c;
            }
            EXPECT_EQ(d->matrix.cells[r][columns + 1], -1) << r;
        }
    }
}

// Rows cut off: the indicators' row groups place the rows that are left, and the rows above and
// below stay unread for the correction to fill as erasures.
TEST(Detection, RowsCutOffStayUnreadInPlace) {
    const testing::SymbolLayout s{15, 3, 4, 3, 3, 4};
    const std::vector<std::int32_t> codewords = testing::symbolCodewords(countingData(s), s);
    ScanImage whole = testing::renderSymbol(codewords, s);
    const struct { int top, bottom, firstRow; } cases[] = {{4, 0, 3}, {3, 2, 3}, {0, 4, 0}, {2, 1, 0}};
    for (const auto& c : cases) {
        Pdf417Status status = Pdf417Status::Ok;
        const auto d = detect(testing::cutRows(whole, s, c.top, c.bottom), true, status);
        ASSERT_EQ(status, Pdf417Status::Ok) << c.top << "/" << c.bottom;
        EXPECT_EQ(d->rows, s.rows);
        EXPECT_EQ(d->firstRow, c.firstRow);
        for (int r = 0; r < s.rows; ++r) {
            const bool kept = r >= c.top && r < s.rows - c.bottom;
            for (int col = 0; col < s.columns; ++col) {
                EXPECT_EQ(d->matrix.cells[r][col + 1], kept ? codewords[r * s.columns + col] : -1)
                    << c.top << "/" << c.bottom << " row " << r;
            }
        }
    }
    releaseScanImage(whole);
}

}  // namespace
}  // namespace plexore::pdf417
