// Symbols with content features (ECI, GS1, structured append and macro, reader initialisation, zero
// bytes), made with an external encoder and kept in tests/data/content, read end to end through each
// decoder's value entry at the first classic threshold.

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "aztec/decode_aztec.h"
#include "datamatrix/decode_datamatrix.h"
#include "imaging/image_prep.h"
#include "pdf417/decode_pdf417.h"
#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"
#include "support/content_info.h"

namespace plexore {
namespace {

using testing::appended;
using testing::contentDifference;
using testing::withEci;
using testing::withGs1;
using testing::withReaderInit;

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
    ContentInfo content;
};

TEST(ContentFeatures, EncodedSymbolsReadExactly) {
    const std::string zhe = "\xD0\x96x";  // U+0416 and x: ECI 7 (ISO-8859-5) in the symbol
    const std::string gs1 =
        "0109504000059101"
        "10ABC";
    const FeatureSymbol symbols[] = {
        {"aztec-eci7.png", Kind::Aztec, zhe, withEci()},
        {"aztec-structapp.png", Kind::Aztec, "HELLO", appended(1, 3, "ID42")},
        {"aztec-gs1.png", Kind::Aztec, gs1, withGs1()},
        {"aztec-nul.png", Kind::Aztec, std::string("x\0y", 3), ContentInfo{}},
        {"dm-eci7.png", Kind::DataMatrix, zhe, withEci()},
        // File id 1, 2 as one 16-bit number.
        {"dm-structapp.png", Kind::DataMatrix, "HELLO", appended(1, 3, "258")},
        {"dm-gs1.png", Kind::DataMatrix, gs1, withGs1()},
        {"dm-init.png", Kind::DataMatrix, "INIT1", withReaderInit()},
        {"dm-macro05.png", Kind::DataMatrix,
         "[)>\x1E"
         "05\x1D"
         "ABC\x1E\x04",
         ContentInfo{}},
        {"dm-nul.png", Kind::DataMatrix, std::string("x\0y", 3), ContentInfo{}},
        {"pdf417-eci7.png", Kind::Pdf417, zhe, withEci()},
        // File id 123456 as the codewords 123 and 456.
        {"pdf417-macro.png", Kind::Pdf417, "HELLO", appended(1, 4, "123456")},
        {"pdf417-init.png", Kind::Pdf417, "INIT1", withReaderInit()},
        // With an ECI, byte compaction gives the converted text instead of hexadecimal digits.
        {"pdf417-eci-nul.png", Kind::Pdf417, std::string("x\0y\xC3\xA9", 5), withEci()},
    };
    for (const FeatureSymbol& s : symbols) {
        SCOPED_TRACE(s.file);
        const DecodedSymbol symbol = readSymbol(s.file, s.kind);
        ASSERT_EQ(symbol.status, 0);
        EXPECT_EQ(std::string(symbol.bytes.begin(), symbol.bytes.end()), s.bytes);
        EXPECT_EQ(contentDifference(symbol.content, s.content), "");
        EXPECT_EQ(symbol.data, symbol.bytes);  // none of these holds PDF417 bytes or numbers without an ECI
    }
}

}  // namespace
}  // namespace plexore
