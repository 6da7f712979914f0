// The console and the window module as processes: a console run loads neither the window toolkit nor
// the camera library (nor the OpenCV image-file chain), the help no image library at all; the window
// comes from the module, which still starts the window, and a window that cannot open is reported as
// before.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_runner.h"
#include "support/test_images.h"

namespace plexore::testing {
namespace {

const std::vector<std::string> kWindowOnlyLibraries = {"libQt", "opencv_videoio", "opencv_imgcodecs",
                                                       "plexore_window_module"};
const std::string kConsoleHelpPointer = "Run \"plexore /?\" to see how to use it from the console.\n";

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().string());
    }
    return names;
}

// Every shared object the dynamic loader initialised during the run, from its own trace.
std::vector<std::string> loadedObjects(const std::string& traceFile) {
    std::ifstream in(traceFile);
    std::vector<std::string> objects;
    const std::string marker = "calling init: ";
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(marker);
        if (at != std::string::npos) {
            objects.push_back(line.substr(at + marker.size()));
        }
    }
    return objects;
}

std::string firstMatch(const std::vector<std::string>& names, const std::vector<std::string>& parts) {
    for (const std::string& name : names) {
        for (const std::string& part : parts) {
            if (name.find(part) != std::string::npos) {
                return name;
            }
        }
    }
    return {};
}

// Every shared object the dynamic loader initialised during a run of the executable.
std::vector<std::string> objectsLoadedBy(const std::vector<std::string>& arguments,
                                         const std::string& traceFolder) {
    std::filesystem::create_directory(traceFolder);
    const ProcessOutcome outcome =
        runProcess(PLEXORE_BINARY, arguments, {"LD_DEBUG=libs", "LD_DEBUG_OUTPUT=" + traceFolder + "/ld"});
    const std::string label = ::testing::PrintToString(arguments);
    EXPECT_EQ(outcome.exitCode, 0) << label;
    EXPECT_EQ(outcome.err, "") << label;
    const std::vector<std::string> traces = filesIn(traceFolder);
    EXPECT_EQ(traces.size(), 1u) << label;
    return traces.empty() ? std::vector<std::string>{} : loadedObjects(traces.front());
}

// A recognition loads the console module with the image libraries, and nothing of the window; the
// help loads neither.
TEST(WindowModuleProcessTest, ConsoleRunsLoadNoWindowToolkitCameraOrImageFileChain) {
    const TempFolder folder;
    const std::string picture = folder.file("marked.png");
    writeImage(picture, imageWithDarkSquare(41, 30, 10, 8, 6));
    int run = 0;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-d", picture}, {"-a", picture, folder.file("o.txt")}}) {
        const std::string label = ::testing::PrintToString(arguments);
        const std::vector<std::string> objects =
            objectsLoadedBy(arguments, folder.file("trace" + std::to_string(run++)));
        // The trace is real: the console's own libraries appear in it.
        EXPECT_NE(firstMatch(objects, {"plexore_console_module"}), "") << label;
        EXPECT_NE(firstMatch(objects, {"libopencv_core"}), "") << label;
        EXPECT_NE(firstMatch(objects, {"libpng"}), "") << label;
        EXPECT_EQ(firstMatch(objects, kWindowOnlyLibraries), "") << label;
    }
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/?"}, {"--help"}, {"--version"}}) {
        const std::vector<std::string> objects =
            objectsLoadedBy(arguments, folder.file("trace" + std::to_string(run++)));
        EXPECT_NE(firstMatch(objects, {"libstdc++"}), "");
        EXPECT_EQ(firstMatch(objects,
                             {"plexore_console_module", "opencv", "libpng", "libjpeg", "libtiff", "libwebp"}),
                  "")
            << ::testing::PrintToString(arguments);
        EXPECT_EQ(firstMatch(objects, kWindowOnlyLibraries), "");
    }
}

std::vector<std::string> neededLibraries(const std::string& binary) {
    const ProcessOutcome outcome = runProcess("/usr/bin/readelf", {"-d", "-W", binary});
    EXPECT_EQ(outcome.exitCode, 0) << binary;
    std::vector<std::string> needed;
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(NEEDED)") != std::string::npos) {
            needed.push_back(line);
        }
    }
    return needed;
}

TEST(WindowModuleProcessTest, ExecutableNeedsNoImageLibraryAndTheConsoleModuleNoWindowToolkit) {
    if (::access("/usr/bin/readelf", X_OK) != 0) {
        GTEST_SKIP() << "readelf is not installed";
    }
    const std::vector<std::string> executable = neededLibraries(PLEXORE_BINARY);
    EXPECT_NE(firstMatch(executable, {"libstdc++"}), "");
    EXPECT_EQ(firstMatch(executable, {"opencv", "libpng", "libjpeg", "libtiff", "libwebp"}), "");
    EXPECT_EQ(firstMatch(executable, kWindowOnlyLibraries), "");
    const std::vector<std::string> module = neededLibraries(PLEXORE_CONSOLE_MODULE);
    EXPECT_NE(firstMatch(module, {"libopencv_core"}), "");
    EXPECT_EQ(firstMatch(module, kWindowOnlyLibraries), "");
}

// Copied alone, the executable still answers the help and reports the missing console module
// instead of a picture it cannot read.
TEST(WindowModuleProcessTest, ExecutableWithoutTheConsoleModuleReportsItAndStillHelps) {
    const TempFolder folder;
    const std::string alone = folder.file("plexore");
    std::filesystem::copy_file(PLEXORE_BINARY, alone);
    std::filesystem::permissions(alone, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    const ProcessOutcome help = runProcess(alone, {"/?"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, runProcess(PLEXORE_BINARY, {"/?"}).out);
    const ProcessOutcome read = runProcess(alone, {"-a", folder.file("missing.png")});
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_EQ(read.out, "");
    const std::string expectedStart = "Cannot read pictures: the console module cannot be loaded (" +
                                      folder.file("plexore_console_module.so");
    EXPECT_EQ(read.err.substr(0, expectedStart.size()), expectedStart);
}

TEST(WindowModuleProcessTest, WindowThatCannotOpenIsReportedAndEndsWithZero) {
#if defined(PLEXORE_WINDOW_MODULE)
    const std::string reason = "no display";
#else
    const std::string reason = "this build has no window front end";
#endif
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"-a"}}) {
        const ProcessOutcome outcome = runProcess(PLEXORE_BINARY, arguments);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "Cannot open the window: " + reason + "\n" + kConsoleHelpPointer);
    }
}

#if defined(PLEXORE_WINDOW_MODULE)

TEST(WindowModuleProcessTest, ExecutableWithoutItsModuleReportsTheMissingWindow) {
    const TempFolder folder;
    const std::string alone = folder.file("plexore");
    std::filesystem::copy_file(PLEXORE_BINARY, alone);
    std::filesystem::permissions(alone, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::copy_file(PLEXORE_CONSOLE_MODULE, folder.file("plexore_console_module.so"));
    const ProcessOutcome outcome = runProcess(alone, {});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, "");
    const std::string expectedStart = "Cannot open the window: the window module cannot be loaded (" +
                                      folder.file("plexore_window_module.so");
    EXPECT_EQ(outcome.err.substr(0, expectedStart.size()), expectedStart);
    EXPECT_TRUE(outcome.err.ends_with(")\n" + kConsoleHelpPointer)) << outcome.err;
    // The console itself works without the window module.
    EXPECT_EQ(runProcess(alone, {"-a", folder.file("missing.png")}).out, "Error graphic file!");
}

// A module under another's name: the launchers find no entry of theirs and say so instead of calling
// into the wrong front end. Without a console module no request can be told from a window request.
TEST(WindowModuleProcessTest, AModuleWithoutTheExpectedEntryIsReportedAsAnotherBuilds) {
    const std::filesystem::path windowModule =
        std::filesystem::path(PLEXORE_BINARY).parent_path() / "plexore_window_module.so";
    struct Case {
        const char* consoleModule;
        const char* windowModule;
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;  // the folder's path stands for %
    };
    const std::vector<Case> cases = {
        {windowModule.c_str(),
         PLEXORE_CONSOLE_MODULE,
         {"-a", "missing.png"},
         1,
         "Cannot read pictures: the console module %/plexore_console_module.so belongs to another build\n"},
        {windowModule.c_str(),
         PLEXORE_CONSOLE_MODULE,
         {},
         1,
         "Cannot read pictures: the console module %/plexore_console_module.so belongs to another build\n"},
        {PLEXORE_CONSOLE_MODULE,
         PLEXORE_CONSOLE_MODULE,
         {},
         0,
         "Cannot open the window: the window module %/plexore_window_module.so belongs to another build\n" +
             kConsoleHelpPointer},
    };
    for (const Case& c : cases) {
        const TempFolder folder;
        const std::string alone = folder.file("plexore");
        std::filesystem::copy_file(PLEXORE_BINARY, alone);
        std::filesystem::permissions(alone, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        std::filesystem::copy_file(c.consoleModule, folder.file("plexore_console_module.so"));
        std::filesystem::copy_file(c.windowModule, folder.file("plexore_window_module.so"));
        std::string expected = c.message;
        expected.replace(expected.find('%'), 1, folder.path());
        const ProcessOutcome outcome = runProcess(alone, c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.message;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, expected);
    }
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Under Qt's offscreen platform the window opens and waits for its user: the test sees the module,
// the toolkit's platform plugin and the camera library mapped into the still-running process, then
// ends it.
TEST(WindowModuleProcessTest, WindowStartsFromTheModule) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (::chdir(PLEXORE_SOURCE_DIR) != 0) {  // the window reads its data files from ./data
            ::_exit(126);
        }
        ::execl(PLEXORE_BINARY, PLEXORE_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string maps = "/proc/" + std::to_string(pid) + "/maps";
    const std::vector<std::string> expected = {"plexore_window_module.so", "libQt6Widgets", "libqoffscreen",
                                               "libopencv_videoio"};
    bool allMapped = false;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!allMapped && !ended && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string mapped = readFile(maps);
        allMapped = true;
        for (const std::string& part : expected) {
            allMapped = allMapped && mapped.find(part) != std::string::npos;
        }
        int status = 0;
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    if (allMapped) {
        // Still running a moment later: the window is up and waiting, not failing on its way.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        int status = 0;
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(allMapped);
    EXPECT_FALSE(ended);
}

#endif

}  // namespace
}  // namespace plexore::testing
