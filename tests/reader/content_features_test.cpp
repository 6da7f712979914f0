// Symbols with content features (ECI, GS1, structured append and macro, reader initialisation, zero
// bytes), made with an external encoder and kept in tests/data/content, read end to end through each
// decoder's value entry at the first classic threshold.

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "reader/opencv_adapter.h"
#include "window/recognizer.h"
#include "aztec/decode_aztec.h"
#include "datamatrix/decode_datamatrix.h"
#include "imaging/image_prep.h"
#include "pdf417/decode_pdf417.h"
#include "pictures/picture_file.h"

namespace plexore {
namespace {

enum class Kind { Aztec, DataMatrix, Pdf417 };

DecodedSymbol readSymbol(const std::string& file, Kind kind) {
    const cv::Mat colour = loadColourImage(("tests/data/content/" + file).c_str());
    if (colour.empty()) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    cv::Mat grey;
    convertToGrey(colour, grey);
    thresholdBinary(grey, grey, 128);
    ScanImage picture = packGreyImage(grey);
    flipRows(picture);
    const SearchRect rect{0, 0, picture.width - 1, picture.height - 1};
    switch (kind) {
        case Kind::Aztec:
            return decodeAztecSymbol(picture, rect);
        case Kind::DataMatrix:
            return decodeDataMatrixSymbol(picture, rect);
        case Kind::Pdf417:
            return decodePdf417Symbol(picture, rect);
    }
    return {};
}

struct FeatureSymbol {
    const char* file;
    Kind kind;
    std::string bytes;
    bool eci, gs1, readerInit;
    int appendIndex, appendCount;
    const char* appendId;
};

TEST(ContentFeatures, EncodedSymbolsReadExactly) {
    const std::string zhe = "\xD0\x96x";  // U+0416 and x: ECI 7 (ISO-8859-5) in the symbol
    const std::string gs1 =
        "0109504000059101"
        "10ABC";
    const FeatureSymbol symbols[] = {
        {"aztec-eci7.png", Kind::Aztec, zhe, true, false, false, -1, -1, ""},
        {"aztec-structapp.png", Kind::Aztec, "HELLO", false, false, false, 1, 3, "ID42"},
        {"aztec-gs1.png", Kind::Aztec, gs1, false, true, false, -1, -1, ""},
        {"aztec-nul.png", Kind::Aztec, std::string("x\0y", 3), false, false, false, -1, -1, ""},
        {"dm-eci7.png", Kind::DataMatrix, zhe, true, false, false, -1, -1, ""},
        // File id 1, 2 as one 16-bit number.
        {"dm-structapp.png", Kind::DataMatrix, "HELLO", false, false, false, 1, 3, "258"},
        {"dm-gs1.png", Kind::DataMatrix, gs1, false, true, false, -1, -1, ""},
        {"dm-init.png", Kind::DataMatrix, "INIT1", false, false, true, -1, -1, ""},
        {"dm-macro05.png", Kind::DataMatrix,
         "[)>\x1E"
         "05\x1D"
         "ABC\x1E\x04",
         false, false, false, -1, -1, ""},
        {"dm-nul.png", Kind::DataMatrix, std::string("x\0y", 3), false, false, false, -1, -1, ""},
        {"pdf417-eci7.png", Kind::Pdf417, zhe, true, false, false, -1, -1, ""},
        // File id 123456 as the codewords 123 and 456.
        {"pdf417-macro.png", Kind::Pdf417, "HELLO", false, false, false, 1, 4, "123456"},
        {"pdf417-init.png", Kind::Pdf417, "INIT1", false, false, true, -1, -1, ""},
        // With an ECI, byte compaction gives the converted text instead of hexadecimal digits.
        {"pdf417-eci-nul.png", Kind::Pdf417, std::string("x\0y\xC3\xA9", 5), true, false, false, -1, -1, ""},
    };
    for (const FeatureSymbol& s : symbols) {
        SCOPED_TRACE(s.file);
        const DecodedSymbol symbol = readSymbol(s.file, s.kind);
        ASSERT_EQ(symbol.status, 0);
        EXPECT_EQ(std::string(symbol.bytes.begin(), symbol.bytes.end()), s.bytes);
        EXPECT_EQ(symbol.content.eci, s.eci);
        EXPECT_EQ(symbol.content.gs1, s.gs1);
        EXPECT_EQ(symbol.content.readerInit, s.readerInit);
        EXPECT_EQ(symbol.content.appendIndex, s.appendIndex);
        EXPECT_EQ(symbol.content.appendCount, s.appendCount);
        EXPECT_EQ(symbol.content.appendId, s.appendId);
    }
}

}  // namespace
}  // namespace plexore
