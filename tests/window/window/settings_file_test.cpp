/*
 * Checks how key=value files are read into a TextTable and an AppState, how the settings are
 * written back, and which folder and path are used for both. Most cases put literal bytes into a
 * scratch directory, run the loader and compare its result, the table and the state; the result is
 * 0 for a file that was read and 1 for one that was not opened. Two tests fork, because a file
 * size limit or a changed user id would stay with the whole process. The shipped files are read by
 * relative path, so the program must be started in the directory that holds data/.
 */
#include "window/settings_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/window_test_support.h"
#include "window/data_folder.h"

namespace plexore {
namespace {

using testing::ScratchDirectory;

// The outcome of one load: the loader's return code with the table and the state it filled.
struct LoadedFile {
    int result;
    TextTable table;
    AppState state;
};

// Loads `bytes` as a key=value file, applying the settings.
std::unique_ptr<LoadedFile> load(const std::string& bytes, bool applySettings = true) {
    ScratchDirectory directory;
    directory.write("file.dat", bytes);
    // Held by pointer, so the table and the state are built once in place and reach the caller
    // without being copied or moved.
    auto loaded = std::make_unique<LoadedFile>();
    // The loader reads this switch from the state, so it has to be set before the call.
    loaded->state.applySettings = applySettings;
    loaded->state.mode = SymbologyMode::DataMatrix;  // neither value the file can produce by default
    loaded->state.flip = true;
    loaded->result = loadKeyValueFile(directory.path() + "/file.dat", loaded->table, loaded->state);
    return loaded;
}

// The mode is an int, not a SymbologyMode, so that a case can expect numbers the enum does not
// name, such as 7. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct SettingsCase {
    const char* name;
    const char* file;
    bool flip;
    int mode;
};

class SettingsValues : public ::testing::TestWithParam<SettingsCase> {};

// load() starts with flip set and DataMatrix chosen, so an expected false or 0 proves that the
// loader wrote the default and did not just skip a missing line.
TEST_P(SettingsValues, FlipAndModeComeFromTheFile) {
    const auto loaded = load(GetParam().file);
    ASSERT_EQ(loaded->result, 0);
    EXPECT_EQ(loaded->state.flip, GetParam().flip);
    EXPECT_EQ(static_cast<int>(loaded->state.mode.load()), GetParam().mode);
}

// Numbers are read from the front of the value: " 5x" gives 5, which counts as true, and "abc"
// gives 0. The carriage return of a Windows line break ends the number in the same way. A value
// too large for an int is held at 2147483647, while 7 and -1 are stored as they are, without a
// check against the known symbologies.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsValues,
    ::testing::Values(SettingsCase{"MirrorAndPdf417", "FLIP=1\nCODE=2\n", true, 2},
                      SettingsCase{"NoCodeLineIsAztec", "FLIP=0\n", false, 0},
                      SettingsCase{"NoLinesAtAll", "", false, 0},
                      SettingsCase{"NonNumericCodeIsAztec", "FLIP=0\nCODE=abc\n", false, 0},
                      SettingsCase{"CodeOutsideTheSymbologies", "CODE=7\n", false, 7},
                      SettingsCase{"LeadingNumberCounts", "FLIP= 5x\nCODE=-1\n", true, -1},
                      SettingsCase{"HugeNumberHeldToIntRange", "CODE=99999999999999999999\n", false,
                                   2147483647},
                      SettingsCase{"KeysAreCaseSensitive", "flip=1\ncode=2\n", false, 0},
                      SettingsCase{"WindowsLineBreaks", "FLIP=1\r\nCODE=1\r\n", true, 1},
                      SettingsCase{"FirstOfTwoEntriesWins", "CODE=1\nCODE=2\n", false, 1}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// Here an empty value counts like a missing line and leaves recognition on. Text that is present
// but has no leading number reads as 0 and turns it off, so "EXTENDED=" and "EXTENDED=abc" differ.
TEST(KeyValueFile, ExtendedRecognitionIsOnUnlessTheFileSaysZero) {
    struct Case {
        const char* file;
        bool on;
    };
    for (const Case& c :
         {Case{"FLIP=0\nCODE=1\n", true}, Case{"EXTENDED=1\n", true}, Case{"EXTENDED=0\n", false},
          Case{"EXTENDED= 0x\n", false}, Case{"EXTENDED=abc\n", false}, Case{"EXTENDED=\n", true},
          Case{"EXTENDED=2\r\n", true}}) {
        auto loaded = load(c.file);
        ASSERT_EQ(loaded->result, 0);
        EXPECT_EQ(loaded->state.extendedRecognition, c.on) << c.file;
    }
    // A state that has not met any file starts with the same default.
    AppState state;
    EXPECT_TRUE(state.extendedRecognition);
}

// With applySettings off the lines still reach the table, but flip and mode keep the values load()
// gave them. This is what lets a text file use a key such as CODE for a menu title.
TEST(KeyValueFile, SettingsAreLeftAloneWhenNotApplied) {
    const auto loaded = load("FLIP=0\nCODE=2\n", /*applySettings=*/false);
    ASSERT_EQ(loaded->result, 0);
    EXPECT_TRUE(loaded->state.flip);
    EXPECT_EQ(loaded->state.mode, SymbologyMode::DataMatrix);
    EXPECT_EQ(loaded->table.lookupText("CODE"), "2");
}

TEST(KeyValueFile, MissingFileReportsOneAndChangesNothing) {
    TextTable table;
    // An entry from before the call shows that a failed load does not clear the table first.
    table.setEntry(0, "CAPTION", "kept");
    AppState state;
    state.mode = SymbologyMode::Pdf417;
    EXPECT_EQ(loadKeyValueFile("/nonexistent/plexore/data/config.dat", table, state), 1);
    EXPECT_EQ(table.lookupText("CAPTION"), "kept");
    EXPECT_EQ(state.mode, SymbologyMode::Pdf417);
}

// Only the first equals sign separates, so "HELP1=A=B" keeps "A=B" as its value. Lines without a
// key or without a sign do not stop the lines after them from loading. lookupText gives an empty
// string for an absent key as well as for an empty value.
TEST(KeyValueFile, ValuesSplitAtTheFirstEqualsSign) {
    const auto loaded = load("HELP1=A=B\n=no key\nno equals at all\nEMPTY=\nCAPTION=Plexore Reader\n");
    EXPECT_EQ(loaded->table.lookupText("HELP1"), "A=B");
    EXPECT_EQ(loaded->table.lookupText("EMPTY"), "");
    EXPECT_EQ(loaded->table.lookupText("CAPTION"), "Plexore Reader");
    EXPECT_EQ(loaded->table.lookupText("no equals at all"), "");
    EXPECT_EQ(loaded->table.lookupText("Caption"), "");  // exact, case-sensitive keys
}

TEST(KeyValueFile, LastLineWithoutLineBreakLosesItsLastCharacter) {
    const auto loaded = load("FILE=File\nCAPTION=Plexore Reader");
    EXPECT_EQ(loaded->table.lookupText("FILE"), "File");
    EXPECT_EQ(loaded->table.lookupText("CAPTION"), "Plexore Reade");
}

// The line has 60 + 1 + 150 characters and a break, 212 in all, so it fits into one piece and the
// cuts come from the key and value limits alone. The lookup does not shorten its argument, so the
// full 60-character key finds nothing.
TEST(KeyValueFile, KeysAndValuesAreCutTo49And99Characters) {
    const std::string key(60, 'K');
    const std::string value(150, 'v');
    const auto loaded = load(key + "=" + value + "\n");
    EXPECT_EQ(loaded->table.lookupText(key.substr(0, 49)), value.substr(0, 99));
    EXPECT_EQ(loaded->table.lookupText(key), "");
}

TEST(KeyValueFile, LongLineSplitsIntoPiecesOf255Characters) {
    // 300 characters: the second entry starts with the 256th character, and the 255th character is
    // lost as the first piece's "line break".
    std::string line = "FIRST=" + std::string(249, 'a');  // characters 1..255
    ASSERT_EQ(line.size(), 255u);
    line += "SECOND=" + std::string(38, 'b');  // characters 256..300
    ASSERT_EQ(line.size(), 300u);
    // The first piece holds 249 letters of value, far more than the 99 that are kept, so only that
    // limit shows in FIRST. The remaining 45 characters and the break form the second piece, and
    // AFTER shows that reading is back in step with the lines.
    const auto loaded = load(line + "\nAFTER=c\n");
    EXPECT_EQ(loaded->table.lookupText("FIRST"), std::string(99, 'a'));
    EXPECT_EQ(loaded->table.lookupText("SECOND"), std::string(38, 'b'));
    EXPECT_EQ(loaded->table.lookupText("AFTER"), "c");

    const auto shortPiece = load("X=" + std::string(253, 'x') + "\n");  // exactly 255 with the break
    EXPECT_EQ(shortPiece->table.lookupText("X"), std::string(99, 'x'));
}

// The table once stopped at a thousand lines, so a longer file lost its settings to the defaults.
TEST(KeyValueFile, KeysBeyondTheFirstThousandLinesAreKept) {
    std::string file;
    for (int line = 0; line < 1500; ++line) {
        const std::string number = std::to_string(line);
        file.append("L").append(number).append("=").append(number).append("\n");
    }
    file += "FLIP=1\nCODE=2\nL3=later duplicate\n";
    const auto loaded = load(file);
    EXPECT_EQ(loaded->table.lookupText("L1499"), "1499");
    EXPECT_EQ(loaded->table.lookupText("L3"), "3");  // the first entry of a key still wins
    EXPECT_TRUE(loaded->state.flip);
    EXPECT_EQ(loaded->state.mode, SymbologyMode::Pdf417);
}

// All of these paths give 1, the same result as a missing file, so a caller cannot tell the cases
// apart.
TEST(KeyValueFile, OnlyRegularFilesAreOpened) {
    ScratchDirectory directory;
    const std::string fifo = directory.path() + "/fifo.dat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    TextTable table;
    AppState state;
    // A FIFO without a writer would block the open; a folder or device has no lines.
    for (const std::string& path : {fifo, directory.path(), std::string("/dev/zero")}) {
        EXPECT_EQ(loadKeyValueFile(path, table, state), 1) << path;
    }
}

// Loading replaces the table's content and does not merge into it. The first file has two lines
// and the second only one, so an entry left over from the longer file would show up in the
// lookups.
TEST(KeyValueFile, ReloadEmptiesTheKeysOfTheFirstFile) {
    ScratchDirectory directory;
    directory.write("a.dat", "FLIP=1\nONLY_A=a\n");
    directory.write("b.dat", "CAPTION=b\n");
    TextTable table;
    AppState state;
    state.applySettings = false;
    ASSERT_EQ(loadKeyValueFile(directory.path() + "/a.dat", table, state), 0);
    ASSERT_EQ(loadKeyValueFile(directory.path() + "/b.dat", table, state), 0);
    EXPECT_EQ(table.lookupText("CAPTION"), "b");
    EXPECT_EQ(table.lookupText("ONLY_A"), "");
    EXPECT_EQ(table.lookupText("FLIP"), "");
}

TEST(KeyValueFile, ZeroBytesEndTheirPieceWithoutHarm) {
    // The length is given because a plain literal would end at its first zero byte. The three
    // lines take 9, 6 and 4 bytes, 19 in all. "A=b" ends at its zero byte, the b is dropped as if
    // it were the line break, and an empty value remains.
    const auto loaded = load(std::string("\0START=x\nA=b\0c\nB=d\n", 19));
    EXPECT_EQ(loaded->table.lookupText("A"), "");  // "A=b" lost its last character to the cut
    EXPECT_EQ(loaded->table.lookupText("B"), "d");
}

TEST(SaveSettings, WritesExactlyTheThreeLines) {
    struct Case {
        bool flip;
        SymbologyMode mode;
        bool extended;
        const char* bytes;
    };
    for (const Case& c : {Case{true, SymbologyMode::Pdf417, true, "FLIP=1\nCODE=2\nEXTENDED=1\n"},
                          Case{false, SymbologyMode::Aztec, false, "FLIP=0\nCODE=0\nEXTENDED=0\n"},
                          Case{false, static_cast<SymbologyMode>(7), true, "FLIP=0\nCODE=7\nEXTENDED=1\n"},
                          Case{true, SymbologyMode::None, true, "FLIP=1\nCODE=-1\nEXTENDED=1\n"}}) {
        ScratchDirectory directory;
        // The old file is longer than the new text, 35 bytes against at most 26, so a write that
        // left the old tail in place would be noticed. The OLD line also shows that unknown keys
        // are not carried over.
        directory.write("data/config.dat", "FLIP=0\nCODE=1\nOLD=long old content\n");
        AppState state;
        // With settingsPath left at its default, the file goes to data/config.dat below the start
        // directory.
        state.startDirectory = directory.path();
        state.flip = c.flip;
        state.mode = c.mode;
        state.extendedRecognition = c.extended;
        saveSettings(state);
        EXPECT_EQ(directory.read("data/config.dat"), c.bytes);
    }
}

// Saving does not create a missing data folder; it returns false and leaves nothing behind.
TEST(SaveSettings, UnwritablePlaceIsIgnoredSilently) {
    ScratchDirectory directory;  // holds no data folder
    AppState state;
    state.startDirectory = directory.path();
    EXPECT_FALSE(saveSettings(state));
    EXPECT_FALSE(std::filesystem::exists(directory.path() + "/data/config.dat"));
}

// A write that fails half-way (here: a file size limit of 8 bytes, in a child process) once left an
// empty or cut file, and the next start fell back to the defaults.
TEST(SaveSettings, AFailedWriteLeavesTheOldFileWhole) {
    ScratchDirectory directory;
    const std::string old = "FLIP=1\nCODE=2\nEXTENDED=0\n";
    directory.write("data/config.dat", old);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The limit is set in the child because it holds for the whole process, and a lowered hard
    // limit cannot be raised again without privileges.
    if (child == 0) {
        // By default this signal ends the process. Ignored, it lets the write fail with an error,
        // which saveSettings then has to report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        AppState state;
        state.startDirectory = directory.path();
        // _exit leaves at once, so the child neither runs on into the remaining tests nor destroys
        // its copy of the scratch directory, which the parent still reads. The code is 0 when the
        // save reported failure, as it should here.
        _exit(saveSettings(state) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failed write was reported as done";
    EXPECT_EQ(directory.read("data/config.dat"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path() + "/data"),
                            std::filesystem::directory_iterator()),
              1)
        << "the new file was left behind";
}

// Settings beside a data/ folder that cannot be written (the installed copy) go to the user's
// configuration folder and are read from there at the next start. Run in a child without root's
// right to write anywhere.
TEST(SettingsPlace, UnwritableDataGoesToTheUserConfigurationFolder) {
    ScratchDirectory directory;
    directory.write("share/data/config.dat", "FLIP=0\nCODE=0\n");
    // This only makes the config folder exist; the plexore folder below it has to come from the
    // code under test.
    directory.write("config/.keep", "");
    // The child may run as another user, who must be able to pass through the top folder and write
    // into config, but must not be able to write into share/data.
    chmod(directory.path().c_str(), 0755);
    chmod((directory.path() + "/config").c_str(), 0777);
    chmod((directory.path() + "/share/data").c_str(), 0555);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root is not held back by permission bits, so the child gives up root first. Exit code 3
        // marks a failed change of user, apart from 4 for a wrong result.
        if (getuid() == 0 && setuid(65534) != 0) {
            _exit(3);
        }
        AppState state;
        state.userConfigDirectory = directory.path() + "/config";
        // The returned path is the file to read, while state.settingsPath is where to save. At the
        // first start they differ: the shared file is read and the user's file will be written. At
        // the second start the user's file exists, so both are the same path.
        const std::string first = chooseSettingsPlace(directory.path() + "/share", state);
        state.flip = true;
        state.mode = SymbologyMode::Pdf417;
        const bool saved = saveSettings(state);
        AppState next;
        next.userConfigDirectory = state.userConfigDirectory;
        const std::string second = chooseSettingsPlace(directory.path() + "/share", next);
        const bool placed = first == directory.path() + "/share/data/config.dat" &&
                            state.settingsPath == directory.path() + "/config/plexore/config.dat" &&
                            second == state.settingsPath;
        _exit(saved && placed ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The write right is given back for the last part of the test, which needs a writable data
    // folder.
    chmod((directory.path() + "/share/data").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(directory.read("config/plexore/config.dat"), "FLIP=1\nCODE=2\nEXTENDED=1\n");
    EXPECT_EQ(directory.read("share/data/config.dat"), "FLIP=0\nCODE=0\n");

    // A writable data/ keeps its settings beside the data, as before.
    AppState state;
    state.userConfigDirectory = directory.path() + "/config";
    // The user's file written by the child still exists at this point, yet the writable data
    // folder is preferred to it.
    EXPECT_EQ(chooseSettingsPlace(directory.path() + "/share", state),
              directory.path() + "/share/data/config.dat");
    EXPECT_EQ(state.settingsPath, directory.path() + "/share/data/config.dat");
}

// The result is the folder that holds data/, not data/ itself. Without an installed copy the
// current directory is returned even though it has no data folder.
TEST(DataFolder, TheCurrentDirectoryFirstThenTheInstalledCopy) {
    ScratchDirectory current;
    ScratchDirectory installed;
    installed.write("data/text.dat", "CAPTION=x\n");
    EXPECT_EQ(findDataFolder(current.path(), installed.path()), installed.path());
    EXPECT_EQ(findDataFolder(current.path(), ""), current.path());
    current.write("data/text.dat", "CAPTION=y\n");
    EXPECT_EQ(findDataFolder(current.path(), installed.path()), current.path());
}

TEST(ShippedDataFiles, HoldEveryTextAndTheDefaultSettings) {
    TextTable table;
    AppState state;
    ASSERT_EQ(loadKeyValueFile("data/config.dat", table, state), 0);
    EXPECT_FALSE(state.flip);
    EXPECT_EQ(state.mode, SymbologyMode::Aztec);
    // The text file uses CODE as a menu title, so its lines must not be applied as settings.
    state.applySettings = false;
    ASSERT_EQ(loadKeyValueFile("data/text.dat", table, state), 0);
    EXPECT_EQ(table.lookupText("CAPTION"), "Plexore Reader");
    for (const char* key : {"FILE", "FILE1", "FILE2", "FILE3", "MODE", "MODE1", "MODE2", "CODE", "CODE1",
                            "CODE2", "CODE3", "HELP", "HELP1", "NOCAMERA", "NOCODE", "BADFILE"}) {
        EXPECT_FALSE(table.lookupText(key).empty()) << key;
    }
}

}  // namespace
}  // namespace plexore
