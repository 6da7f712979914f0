// The engine's entry reads a colour picture and its grey conversion alike, attempt by attempt.

#include "reader/recognition.h"

#include <gtest/gtest.h>

#include <string>

#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"

namespace plexore::testing {
namespace {

TEST(Recognize, AGreyPictureGetsTheAttemptsOfItsColourOriginal) {
    struct Case {
        const char* file;
        SymbologyMode mode;
    };
    // The samples read; the Aztec row on the PDF417 sample reads nothing and runs the extended list.
    for (const Case c : {Case{"samples/datamatrix-18x18.png", SymbologyMode::DataMatrix},
                         Case{"samples/pdf417-3x17.png", SymbologyMode::Pdf417},
                         Case{"samples/pdf417-3x17.png", SymbologyMode::Aztec}}) {
        SCOPED_TRACE(c.file);
        const cv::Mat colour = loadColourImage(c.file);
        ASSERT_FALSE(colour.empty());
        cv::Mat grey;
        convertToGrey(colour, grey);
        const SymbologyRow* row = symbologyForMode(standardSymbologies(), c.mode);
        AttemptPlan plan;
        plan.extendedOn = true;
        const Recognition fromColour = recognize(colour, row, plan);
        const Recognition fromGrey = recognize(grey, row, plan);
        ASSERT_GE(fromColour.attempts.size(), 3u);
        ASSERT_EQ(fromGrey.attempts.size(), fromColour.attempts.size());
        EXPECT_EQ(fromGrey.chosen, fromColour.chosen);
        EXPECT_EQ(fromColour.found(), c.mode != SymbologyMode::Aztec);
        for (std::size_t i = 0; i < fromColour.attempts.size(); ++i) {
            const AttemptRecord& a = fromColour.attempts[i];
            const AttemptRecord& b = fromGrey.attempts[i];
            EXPECT_EQ(a.end, b.end) << i;
            EXPECT_EQ(a.symbol.status, b.symbol.status) << i;
            EXPECT_EQ(a.symbol.bytes, b.symbol.bytes) << i;
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(a.symbol.corners[k].x, b.symbol.corners[k].x) << i;
                EXPECT_EQ(a.symbol.corners[k].y, b.symbol.corners[k].y) << i;
            }
        }
    }
}

}  // namespace
}  // namespace plexore::testing
