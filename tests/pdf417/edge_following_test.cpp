#include <gtest/gtest.h>

#include <memory>

#include "pdf417/padding.h"
#include "pdf417/pdf417_decoder.h"
#include "pdf417/symbol_renderer.h"

namespace plexore::pdf417 {
namespace {

// A 10-row symbol of 3-pixel modules: its rows cover picture rows 12 .. 101, the horizontal scans
// meet it at rows 30, 50, 70 and 90, so the start pattern is followed upward from row 90.
TEST(EdgeFollowing, BridgesGapsOfNineLinesButNotTen) {
    const testing::SymbolLayout s{10, 3, 1, 3, 3, 4};
    std::vector<std::int32_t> data(s.rows * s.columns - (2 << s.eccLevel) - 1, 1);
    const std::vector<std::int32_t> codewords = testing::symbolCodewords(data, s);
    const struct {
        int gap;
        std::int32_t topLeadY;
    } cases[] = {{0, 101}, {9, 101}, {10, 91}};
    for (const auto& c : cases) {
        ScanImage picture = testing::renderSymbol(codewords, s);
        // Erase the start pattern on rows 92 .. 91 + gap.
        for (int y = 92; y < 92 + c.gap; ++y) {
            std::memset(picture.data + y * picture.stride + s.quiet * s.module, 255, 17 * s.module);
        }
        auto decoder = std::make_unique<Pdf417Decoder>();
        decoder->setPaddedImage(padScanImage(picture));
        Pdf417Detection detection;
        decoder->readSymbol(Pdf417Decoder::kScanStep, Pdf417Decoder::kLinesPerColumn, detection);
        const EndCorner& startTop = detection.edges[0];
        EXPECT_EQ(startTop.leadY, c.topLeadY) << "gap " << c.gap;
        EXPECT_EQ(startTop.leadX, s.quiet * s.module + 10) << "gap " << c.gap;  // padded columns
        EXPECT_EQ(detection.edges[1].leadY, 12) << "gap " << c.gap;             // the other end
    }
}

}  // namespace
}  // namespace plexore::pdf417
