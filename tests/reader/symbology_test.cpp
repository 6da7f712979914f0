// The registry: every row carries the reading facts the engine relies on, for a mode of its own.

#include "reader/symbology.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace plexore::testing {
namespace {

TEST(Registry, EveryRowHasADecoderStatusNamesEvidenceAndExtendedAttempts) {
    std::set<SymbologyMode> modes;
    for (const SymbologyRow& row : standardSymbologies()) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        EXPECT_TRUE(modes.insert(row.mode).second);
        EXPECT_EQ(symbologyForMode(standardSymbologies(), row.mode), &row);
        EXPECT_TRUE(static_cast<bool>(row.decode));
        ASSERT_NE(row.statusName, nullptr);
        // Status 0 is success for every decoder: named, and it shows a symbol.
        EXPECT_NE(std::string(row.statusName(0)), "");
        ASSERT_NE(row.showsSymbol, nullptr);
        EXPECT_TRUE(row.showsSymbol(0));
        ASSERT_NE(row.extendedAttempts, nullptr);
        EXPECT_FALSE(row.extendedAttempts().empty());
    }
    EXPECT_EQ(symbologyForMode(standardSymbologies(), SymbologyMode::None), nullptr);
}

}  // namespace
}  // namespace plexore::testing
