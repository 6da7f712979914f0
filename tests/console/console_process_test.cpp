// The console front end as a process: exact standard output bytes, output files and exit codes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "process_runner.h"
#include "support/test_images.h"

namespace plexore::testing {
namespace {

const std::string kHelpText =
    "Plexore Labs\n"
    "Plexore Reader - barcode reader program!\n"
    "Version 1.11 Support: Aztec, Small Aztec, DataMatrix, PDF417"
    "\nFormat:\n"
    "    /? - help;\n"
    "    [mode] [Graphic file] - recognition, result to console;\n"
    "    [mode] [Graphic file] [Text file] - recognition, result to file;\n"
    "Modes: -d (datamatrix), -a (aztec code), -p (pdf417).\n";
const std::string kNothingFound = "No data!\nNo code!\n";
const std::string kDataMatrixSample = "samples/datamatrix-18x18.png";
const std::string kDataMatrixText = "9 This@ 31 Dead high";
const std::string kProbeText = "100% %s%n%d sure";
constexpr int kProbeDeclined = 3;

// The checksum of a PNG chunk (CRC-32, polynomial 0xEDB88320).
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

class ConsoleProcessTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempFolder>();
        writeImage(blank(), uniformColourImage(41, 30, 255));
        writeImage(marked(), imageWithDarkSquare(41, 30, 10, 8, 6));
        writeBytes(notAnImage(), "plain text, no picture");
        // Image paths of exactly 99 and 100 characters.
        const std::string prefix = folder_->path() + "/";
        longPath99_ = prefix + std::string(99 - prefix.size() - 4, 'w') + ".png";
        longPath100_ = prefix + std::string(100 - prefix.size() - 4, 'w') + ".png";
        writeImage(longPath99_, uniformColourImage(8, 8, 255));
        writeImage(longPath100_, uniformColourImage(8, 8, 255));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::string blank() { return folder_->file("blank.png"); }
    static std::string marked() { return folder_->file("marked.png"); }
    static std::string notAnImage() { return folder_->file("not-an-image.png"); }
    static std::string missing() { return folder_->file("missing.png"); }
    static std::string output(const std::string& name) { return folder_->file(name); }
    static std::string unwritable() { return folder_->file("no-such-folder/out.txt"); }

    static ProcessOutcome runProduct(const std::vector<std::string>& arguments) {
        return runProcess(PLEXORE_BINARY, arguments);
    }
    static ProcessOutcome runProbe(const std::string& commandLine) {
        return runProcess(PLEXORE_PROBE_BINARY, {commandLine});
    }

    static std::unique_ptr<TempFolder> folder_;
    static std::string longPath99_;
    static std::string longPath100_;
};

std::unique_ptr<TempFolder> ConsoleProcessTest::folder_;
std::string ConsoleProcessTest::longPath99_;
std::string ConsoleProcessTest::longPath100_;

TEST_F(ConsoleProcessTest, HandledCommandLinesPrintExactBytesAndExitZero) {
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"/?"}, kHelpText},
        {{"-a", missing()}, "Error graphic file!"},
        {{"-d", notAnImage()}, "Error graphic file!"},
        {{"-x", missing()}, "Error graphic file!"},  // an unknown switch still loads the image
        {{"-a", blank()}, kNothingFound},
        {{"-d", blank()}, kNothingFound},
        {{"-p", blank()}, kNothingFound},
        {{"-A", blank()}, kNothingFound},  // switches are case-sensitive: no symbology
        {{"-a b", blank()},
         "Error graphic file!"},           // a switch with a space stays a classic line: "b" is the image
        {{"/?", blank()}, kNothingFound},  // two words: a recognition with an unknown switch
        {{"-a", longPath99_}, kNothingFound},
        {{"-a", missing(), unwritable()}, "Error graphic file!"},
    };
    for (const Case& c : cases) {
        const ProcessOutcome outcome = runProduct(c.arguments);
        const std::string label = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << label;
        EXPECT_EQ(outcome.out, c.out) << label;
        EXPECT_EQ(outcome.err, "") << label;
    }
}

// Declined lines start the window front end, which without a display only explains itself on
// standard error; the console part's own decline is checked by exit code through the probe below.
TEST_F(ConsoleProcessTest, DeclinedCommandLinesFallThroughToTheWindowFrontEnd) {
    const std::string word100(100, 'a');
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"   "},
        {"-a"},
        {"/?x"},
        {word100},
        {"-a", blank(), output("declined.txt"), "extra"},
        {"-a", "   ", "  "},  // arguments of spaces only
    };
    for (const std::vector<std::string>& arguments : cases) {
        const ProcessOutcome outcome = runProduct(arguments);
        const std::string label = ::testing::PrintToString(arguments);
        EXPECT_EQ(outcome.out, "") << label;
        EXPECT_NE(outcome.err, "") << label;
    }
    EXPECT_FALSE(fileExists(output("declined.txt")));
}

// Paths that the classic line cannot carry (a space, more than 99 characters) are read when each
// comes as an argument of its own; so are output files of that kind.
TEST_F(ConsoleProcessTest, SpacedAndLongPathsAsSeparateArgumentsAreRead) {
    const std::string folder = folder_->path() + "/a folder with spaces";
    ASSERT_EQ(runProcess("/bin/mkdir", {folder}).exitCode, 0);
    const std::string spaced = folder + "/data matrix.png";
    const std::string longName = folder_->path() + "/" + std::string(140, 'l') + ".png";
    for (const std::string& path : {spaced, longName}) {
        writeBytes(path, readBytes(kDataMatrixSample));
    }
    const std::string spacedOut = folder + "/out text.txt";
    const std::string longOut = folder_->path() + "/" + std::string(120, 'o') + ".txt";
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"-d", spaced}, kDataMatrixText},     {{"-d", longName}, kDataMatrixText},
        {{"-a", longPath100_}, kNothingFound}, {{"-d", spaced, spacedOut}, ""},
        {{"-d", longName, longOut}, ""},       {{"-d", folder + "/missing file.png"}, "Error graphic file!"},
        {{"-x", spaced}, kNothingFound},  // an unknown switch still loads the picture
    };
    for (const Case& c : cases) {
        const ProcessOutcome outcome = runProduct(c.arguments);
        const std::string label = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << label;
        EXPECT_EQ(outcome.out, c.out) << label;
    }
    EXPECT_EQ(readBytes(spacedOut), kDataMatrixText);
    EXPECT_EQ(readBytes(longOut), kDataMatrixText);
}

TEST_F(ConsoleProcessTest, HelpAndVersionAsLinuxToolsGiveThem) {
    const ProcessOutcome help = runProduct({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.substr(0, kHelpText.size()), kHelpText);  // the classic help first
    EXPECT_NE(help.out.find("--json"), std::string::npos);
    const ProcessOutcome version = runProduct({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "plexore 1.11\n");
    // Only alone: with more words they are a classic line (an unknown switch).
    EXPECT_EQ(runProduct({"--help", blank()}).out, kNothingFound);
}

TEST_F(ConsoleProcessTest, OutputFileIsCreatedOrTruncatedEvenWhenNothingIsFound) {
    const std::string path = output("nothing.txt");
    writeBytes(path, "old content");
    const ProcessOutcome outcome = runProduct({"-d", blank(), path});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, kNothingFound);
    ASSERT_TRUE(fileExists(path));
    EXPECT_EQ(readBytes(path), "");
}

TEST_F(ConsoleProcessTest, UnwritableOutputFileReportsOnlyItsError) {
    const ProcessOutcome outcome = runProduct({"-a", blank(), unwritable()});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "Error txt file!");
}

// Each of these once blocked, wrote nothing while saying nothing, or overwrote a picture. Run under
// timeout(1), so a read that blocks fails the test instead of hanging it.
TEST_F(ConsoleProcessTest, RefusedFilesAndFailedWritesAreReportedAndNeverBlock) {
    const std::string fifo = output("fifo");
    ASSERT_EQ(runProcess("/usr/bin/mkfifo", {fifo}).exitCode, 0);
    const std::string first = output("d1.png");
    const std::string second = output("d2.png");
    writeBytes(first, readBytes(kDataMatrixSample));
    writeBytes(second, readBytes(kDataMatrixSample));
    // A PNG header declaring 32768 x 32768 grey pixels: refused by the budget before any decoding.
    std::string huge = readBytes(kDataMatrixSample);
    huge.replace(16, 8, std::string("\x00\x00\x80\x00\x00\x00\x80\x00", 8));
    const std::uint32_t crc = crc32(huge.substr(12, 17));  // the header chunk's type and fields
    for (int i = 0; i < 4; ++i) {
        huge[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    }
    writeBytes(output("huge.png"), huge);
    struct Case {
        std::vector<std::string> arguments;
        std::string out;
        std::string errPart;  // empty: nothing on standard error
    };
    const std::vector<Case> cases = {
        {{"-d", fifo}, "Error graphic file!", "not a regular file"},
        {{"-d", folder_->path()}, "Error graphic file!", "not a regular file"},
        {{"-d", "/dev/zero"}, "Error graphic file!", "not a regular file"},
        {{"-d", output("huge.png")}, "Error graphic file!", "more than 268435456 pixels"},
        {{"-d", kDataMatrixSample, "/dev/full"}, "Error txt file!", ""},
        {{"-d", kDataMatrixSample, fifo}, "Error txt file!", ""},  // no reader: not waited for
        {{"-d", first, second}, "Error txt file!", ""},            // `plexore -d d*.png`
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"20", PLEXORE_BINARY};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessOutcome outcome = runProcess("/usr/bin/timeout", arguments);
        const std::string label = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << label;
        EXPECT_EQ(outcome.out, c.out) << label;
        if (c.errPart.empty()) {
            EXPECT_EQ(outcome.err, "") << label;
        } else {
            EXPECT_NE(outcome.err.find(c.errPart), std::string::npos) << label << ": " << outcome.err;
        }
    }
    EXPECT_EQ(readBytes(second), readBytes(kDataMatrixSample));
    // A raised budget lets the same header through to the decoder, which finds the file cut short.
    const ProcessOutcome raised =
        runProcess(PLEXORE_BINARY, {"-d", output("huge.png")}, {"PLEXORE_MAX_PIXELS=2000000000"});
    EXPECT_EQ(raised.out, "Error graphic file!");
    EXPECT_EQ(raised.err, "");
}

TEST_F(ConsoleProcessTest, DecodedTextsAreDeliveredByteForByte) {
    struct Case {
        std::string commandLine;
        std::string out;
        std::string outputFile;  // empty: no output file is named
        std::string fileBytes;
    };
    const std::string found = output("found.txt");
    const std::string empty = output("empty.txt");
    const std::string withNul = output("nul.txt");
    const std::string nulText("a\0b", 3);
    const std::vector<Case> cases = {
        {"-a " + marked(), kProbeText, "", ""},
        {"   -a    " + marked() + "   ", kProbeText, "", ""},
        {"-a " + marked() + " " + found, "", found, kProbeText},
        {"-d " + marked(), "No data!\n", "", ""},  // a symbol holding an empty text
        {"-d " + marked() + " " + empty, "No data!\n", empty, ""},
        {"-a " + blank(), kNothingFound, "", ""},
        {"-n " + marked(), nulText, "", ""},  // a NUL byte in the data ends nothing
        {"-n " + marked() + " " + withNul, "", withNul, nulText},
        {"-p " + marked(), kNothingFound, "", ""},      // a decoder exception is a failed attempt
        {"\"-a\" " + marked(), kNothingFound, "", ""},  // quotes are word characters
        {"-a " + marked() + " " + unwritable(), "Error txt file!", "", ""},
        {"-a " + std::string(99, 'b'), "Error graphic file!", "", ""},  // 99 characters are a word
    };
    for (const Case& c : cases) {
        const ProcessOutcome outcome = runProbe(c.commandLine);
        EXPECT_EQ(outcome.exitCode, 0) << c.commandLine;
        EXPECT_EQ(outcome.out, c.out) << c.commandLine;
        if (!c.outputFile.empty()) {
            ASSERT_TRUE(fileExists(c.outputFile)) << c.commandLine;
            EXPECT_EQ(readBytes(c.outputFile), c.fileBytes) << c.commandLine;
        }
    }
}

TEST_F(ConsoleProcessTest, ConsoleDeclinesEmptySingleOverlongAndFourWordLines) {
    const std::string word99(99, 'b');
    const std::vector<std::string> declined = {
        "",
        "    ",
        "-a",
        "/?/?",
        "-a\t" + marked(),  // only spaces separate words: one word
        "-a " + marked() + " a b",
        std::string(100, 'a'),
        "-a " + word99 + "c",
        "-a " + marked() + " " + word99 + "c",
    };
    for (const std::string& commandLine : declined) {
        const ProcessOutcome outcome = runProbe(commandLine);
        EXPECT_EQ(outcome.exitCode, kProbeDeclined) << commandLine;
        EXPECT_EQ(outcome.out, "") << commandLine;
    }
}

}  // namespace
}  // namespace plexore::testing
