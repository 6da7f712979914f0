/*
 * Checks how the console turns argv into a request, using tables of argument lists and expected
 * results. The first test pins joinArguments against literal strings. The second runs
 * readConsoleArguments over lists that should give a classic line, separate words, help, version
 * or JSON, and takes joinArguments as its reference for the line, so a failure in the first test
 * undermines the second.
 */
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plexore::testing {
namespace {

TEST(JoinArguments, JoinsEverythingAfterTheProgramNameWithSingleSpaces) {
    struct Case {
        // Holds the program name at index 0 and, unlike the argv of main, no null pointer at the
        // end, so the code under test must stop at argc.
        std::vector<const char*> argv;
        std::string line;
    };
    // Empty arguments still get their separators: "", "-d", "" joins as "" + " " + "-d" + " " +
    // "", giving " -d ".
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

// Arguments become words as they stand only where the classic line would break or refuse them.
TEST(ReadConsoleArguments, ClassicLinesStayLinesAndOnlyUnsplittableOnesBecomeWords) {
    // One character past the 99 that a classic word may have. It must outlive the table, which
    // keeps its c_str() pointer.
    const std::string long100(100, 'x');
    struct Case {
        std::vector<const char*> argv;
        ConsoleRequest request;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {{"plexore"}, ConsoleRequest::Line, {}},
        {{"plexore", "-a", "in.png"}, ConsoleRequest::Line, {}},
        {{"plexore", "-a", "in.png", "out.txt"}, ConsoleRequest::Line, {}},
        {{"plexore", "-a in.png"}, ConsoleRequest::Line, {}},
        {{"plexore", "-a", "my file.png"}, ConsoleRequest::Words, {"-a", "my file.png"}},
        {{"plexore", "-d", "in.png", "my out.txt"}, ConsoleRequest::Words, {"-d", "in.png", "my out.txt"}},
        {{"plexore", "-d", long100.c_str()}, ConsoleRequest::Words, {"-d", long100}},
        {{"plexore", "-x", "a b"}, ConsoleRequest::Words, {"-x", "a b"}},  // unknown switches too
        {{"plexore", "-a b", "c.png"}, ConsoleRequest::Line, {}},          // the switch holds a space
        {{"plexore", "-a", "a b", "c", "d"}, ConsoleRequest::Line, {}},    // four arguments
        {{"plexore", "-a", "  "}, ConsoleRequest::Line, {}},               // spaces only
        {{"plexore", "-a", "", "my file"}, ConsoleRequest::Line, {}},      // an empty argument
        {{"plexore", "--help"}, ConsoleRequest::Help, {}},
        {{"plexore", "--version"}, ConsoleRequest::Version, {}},
        {{"plexore", "--help", "x.png"}, ConsoleRequest::Line, {}},
        {{"plexore", "--json"}, ConsoleRequest::Json, {}},
        {{"plexore", "--json", "-p", "a b.png", "c.png"}, ConsoleRequest::Json, {"-p", "a b.png", "c.png"}},
        {{"plexore", "-a", "--json"}, ConsoleRequest::Line, {}},
    };
    for (const Case& c : cases) {
        const ConsoleArguments arguments =
            readConsoleArguments(static_cast<int>(c.argv.size()), c.argv.data());
        // Copied into strings because gtest prints a const char* with its address.
        const std::string label =
            ::testing::PrintToString(std::vector<std::string>(c.argv.begin(), c.argv.end()));
        EXPECT_EQ(arguments.request, c.request) << label;
        // Compared for every request, so Line, Help and Version must leave the words empty.
        EXPECT_EQ(arguments.words, c.words) << label;
        if (c.request == ConsoleRequest::Line) {
            EXPECT_EQ(arguments.line, joinArguments(static_cast<int>(c.argv.size()), c.argv.data())) << label;
        }
    }
}

}  // namespace
}  // namespace plexore::testing
