// The console's switches name the engine's rows one to one, so a new row without a switch (or a
// switch left behind by a removed row) shows here.

#include "console/console_modes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "reader/symbology.h"

namespace plexore::testing {
namespace {

TEST(ConsoleModes, EachRowHasOneSwitchAndEachSwitchOneRow) {
    const SymbologyTable rows = standardSymbologies();
    std::set<SymbologyMode> switched;
    std::set<std::string> words;
    for (const ConsoleMode& entry : consoleModes()) {
        EXPECT_NE(symbologyForMode(rows, entry.mode), nullptr) << entry.consoleSwitch;
        EXPECT_EQ(modeForSwitch(consoleModes(), entry.consoleSwitch), entry.mode) << entry.consoleSwitch;
        EXPECT_TRUE(switched.insert(entry.mode).second) << entry.consoleSwitch;
        EXPECT_TRUE(words.insert(entry.consoleSwitch).second) << entry.consoleSwitch;
    }
    EXPECT_EQ(switched.size(), rows.size());
}

TEST(ConsoleModes, OnlyTheWholeCaseSensitiveWordSelects) {
    for (const char* word : {"-A", "-a ", "a", "-", "", "-ad"}) {
        EXPECT_EQ(modeForSwitch(consoleModes(), word), SymbologyMode::None) << '"' << word << '"';
    }
    EXPECT_EQ(modeForSwitch(consoleModes(), nullptr), SymbologyMode::None);
    EXPECT_EQ(modeForSwitch(consoleModes(), "-p"), SymbologyMode::Pdf417);
}

}  // namespace
}  // namespace plexore::testing
