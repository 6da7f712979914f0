// The Code menu has one entry per engine row, each with its own command and caption, so a new row
// without an entry shows here.

#include "window/code_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "reader/symbology.h"

namespace plexore::testing {
namespace {

TEST(CodeMenu, EachRowHasOneEntryFoundByItsModeAndItsCommand) {
    const SymbologyTable rows = standardSymbologies();
    std::set<int> commands;
    std::set<std::string> captions;
    for (const SymbologyRow& row : rows) {
        const CodeMenuEntry* entry = codeMenuEntryForMode(row.mode);
        ASSERT_NE(entry, nullptr) << static_cast<int>(row.mode);
        EXPECT_EQ(codeMenuEntryForCommand(entry->menuCommand), entry);
        EXPECT_TRUE(commands.insert(entry->menuCommand).second);
        EXPECT_TRUE(captions.insert(entry->textKey).second);
    }
    EXPECT_EQ(codeMenuEntries().size(), rows.size());
    EXPECT_EQ(codeMenuEntryForCommand(0), nullptr);
    EXPECT_EQ(codeMenuEntryForMode(SymbologyMode::None), nullptr);
}

}  // namespace
}  // namespace plexore::testing
