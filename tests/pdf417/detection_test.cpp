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

}  // namespace
}  // namespace plexore::pdf417
