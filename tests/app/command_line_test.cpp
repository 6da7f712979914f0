/*
 * Checks joinArguments against a table of argument vectors and the exact line each must give.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plexore::testing {
namespace {

TEST(JoinArguments, JoinsEverythingAfterTheProgramNameWithSingleSpaces) {
    struct Case {
        std::vector<const char*> argv;
        std::string line;
    };
    // Empty arguments still get their separating space, so "", "-d", "" gives " -d "; an argument
    // holding a space is joined without quotes.
    const std::vector<Case> cases = {
        {{"plexore"}, ""},
        {{"plexore", "/?"}, "/?"},
        {{"plexore", "-a", "in.png", "out.txt"}, "-a in.png out.txt"},
        {{"plexore", "", "-d", ""}, " -d "},
        {{"plexore", "two words", "x"}, "two words x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joinArguments(static_cast<int>(c.argv.size()), c.argv.data()), c.line);
    }
}

}  // namespace
}  // namespace plexore::testing
