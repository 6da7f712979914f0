#include "console/console.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/batch_output.h"
#include "console/command_line.h"
#include "console/console_help.h"
#include "console/read_mode.h"
#include "imageio/image_file.h"
#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reader/reader.h"

namespace plexore {

namespace {

constexpr int kWordCapacity = 100;  // 99 characters and the terminating zero
constexpr int kMaxWords = 3;

struct Words {
    std::array<std::array<char, kWordCapacity>, kMaxWords> slots{};
    int count = 0;
};

// Splits at spaces only; false (decline) when a word reaches 100 characters or a fourth word ends.
bool splitWords(const char* commandLine, Words& words) {
    std::array<char, kWordCapacity> current{};
    int length = 0;
    for (const char* p = commandLine;; ++p) {
        const char c = *p;
        if (c != ' ' && c != '\0') {
            current[length++] = c;
            if (length == kWordCapacity) {
                return false;
            }
            continue;
        }
        if (length > 0) {
            if (words.count == kMaxWords) {
                return false;
            }
            current[length] = '\0';
            words.slots[words.count++] = current;
            length = 0;
        }
        if (c == '\0') {
            return true;
        }
    }
}

void writeOut(const char* text) {
    std::fwrite(text, 1, std::strlen(text), stdout);
}

// False when the file cannot be opened or not every byte reaches it; an empty text still creates (or
// truncates) the file. A FIFO without a reader is refused instead of waited on.
bool writeTextFile(const char* path, const std::vector<std::uint8_t>& text) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return false;
    }
    bool written = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
    std::size_t done = 0;
    while (written && done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        written = n > 0;
        done += written ? static_cast<std::size_t>(n) : 0;
    }
    return close(fd) == 0 && written;
}

// The picture budget of a console read: PLEXORE_MAX_PIXELS when it is a positive number.
std::uint64_t consolePixelBudget() {
    const char* value = std::getenv(kPixelBudgetVariable);
    if (value == nullptr || *value < '0' || *value > '9') {
        return imageio::kDefaultPixelBudget;
    }
    char* end = nullptr;
    const unsigned long long budget = std::strtoull(value, &end, 10);
    return *end == '\0' && budget > 0 ? budget : imageio::kDefaultPixelBudget;
}

// The refusals that the classic message alone would leave unexplained, on standard error.
void explainRefusal(const char* path, imageio::LoadStatus status, std::uint64_t budget) {
    if (status == imageio::LoadStatus::TooLarge || status == imageio::LoadStatus::NotAFile) {
        std::fprintf(
            stderr, "plexore: %s: %s%s\n", path, pictureProblem(status, budget).c_str(),
            status == imageio::LoadStatus::TooLarge ? " (PLEXORE_MAX_PIXELS raises the budget)" : "");
    }
}

// The classic attempts, then the extended ones unless PLEXORE_CLASSIC is 1.
ReadOptions consoleReadOptions() {
    ReadOptions options;
    options.extended = consoleAttemptPlan().extendedOn;
    return options;
}

// `textPath` null: the text goes to standard output.
int runRecognition(const char* modeSwitch, const char* imagePath, const char* textPath,
                   const ConsoleReaders& readers) {
    // An unknown switch still loads and "recognises" the image, with no decoder.
    const SymbologyRow* symbology =
        symbologyForMode(readers.symbologies, modeForSwitch(readers.modes, modeSwitch));
    Result result;
    {
        const std::uint64_t budget = consolePixelBudget();
        const PictureLoad load = loadGreyPictureFile(imagePath, budget);
        if (load.picture.empty()) {
            explainRefusal(imagePath, load.status, budget);
            writeOut("Error graphic file!");
            return 1;
        }
        ReadOptions options = consoleReadOptions();
        options.maxPixels = budget;  // the file passed the same budget
        result = readBarcode(greyView(load.picture), symbology, options);
    }
    // The text with its length: a NUL byte in the data is delivered like any other byte.
    const std::vector<std::uint8_t>& text = result.classicText();
    if (textPath != nullptr) {
        // A picture named where the text file belongs (a glob that matched two pictures) is kept.
        if (imageio::isPictureFile(textPath) || !writeTextFile(textPath, text)) {
            writeOut("Error txt file!");
            return 1;
        }
    } else if (!text.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    if (text.empty()) {
        writeOut("No data!\n");
    }
    if (!result.valid()) {
        writeOut("No code!\n");
    }
    return 1;
}

int runRecognition(const Words& words, const ConsoleReaders& readers) {
    return runRecognition(words.slots[0].data(), words.slots[1].data(),
                          words.count == 3 ? words.slots[2].data() : nullptr, readers);
}

}  // namespace

int runConsole(const char* commandLine) {
    return runConsole(commandLine, ConsoleReaders{});
}

AttemptPlan consoleAttemptPlan() {
    AttemptPlan plan;
    const char* classicOnly = std::getenv(kClassicOnlyVariable);
    plan.extendedOn = classicOnly == nullptr || std::strcmp(classicOnly, "1") != 0;
    return plan;
}

int runConsole(const char* commandLine, const ConsoleReaders& readers) {
    if (commandLine == nullptr) {
        return 0;
    }
    Words words;
    if (!splitWords(commandLine, words) || words.count == 0) {
        return 0;
    }
    int handled = 0;
    if (words.count == 1) {
        if (std::strcmp(words.slots[0].data(), "/?") == 0) {
            printHelp();
            handled = 1;
        }
    } else {
        handled = runRecognition(words, readers);
    }
    std::fflush(stdout);
    return handled;
}

int runConsoleArguments(int argc, const char* const* argv) {
    return runConsoleArguments(argc, argv, ConsoleReaders{});
}

int runConsoleArguments(int argc, const char* const* argv, const ConsoleReaders& readers) {
    const ConsoleArguments arguments = readConsoleArguments(argc, argv);
    int exitCode = 0;
    switch (arguments.request) {
        case ConsoleRequest::Line:
            return runConsole(arguments.line.c_str(), readers) > 0 ? 0 : -1;
        case ConsoleRequest::Words: {
            const std::vector<std::string>& words = arguments.words;
            runRecognition(words[0].c_str(), words[1].c_str(), words.size() == 3 ? words[2].c_str() : nullptr,
                           readers);
            break;
        }
        case ConsoleRequest::Help:
            printLongHelp();
            break;
        case ConsoleRequest::Version:
            printVersion();
            break;
        case ConsoleRequest::Json:
            exitCode = runJsonBatch(arguments.words, readers, consolePixelBudget());
            break;
        case ConsoleRequest::Read:
            exitCode = runReadMode(arguments.words);
            break;
    }
    std::fflush(stdout);
    return exitCode;
}

}  // namespace plexore
