#include "console/console.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "reader/reader.h"
#include "console/batch_output.h"
#include "console/command_line.h"
#include "console/console_help.h"
#include "reader/opencv_adapter.h"
#include "pictures/picture_file.h"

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

// False when the file cannot be opened; an empty text still creates (or truncates) the file.
bool writeTextFile(const char* path, const std::vector<std::uint8_t>& text) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    if (!text.empty()) {  // an empty vector's data() may be null, which fwrite must not get
        std::fwrite(text.data(), 1, text.size(), file);
    }
    std::fclose(file);
    return true;
}

// The classic attempts, then the extended ones unless PLEXORE_CLASSIC is 1.
ReadOptions consoleReadOptions() {
    ReadOptions options;
    options.extended = consoleAttemptPlan().extendedOn;
    return options;
}

// `textPath` null: the text goes to standard output.
int runRecognition(const char* modeSwitch, const char* imagePath, const char* textPath,
                   SymbologyTable symbologies) {
    // An unknown switch still loads and "recognises" the image, with no decoder.
    const SymbologyRow* symbology = symbologyForSwitch(symbologies, modeSwitch);
    Result result;
    {
        const cv::Mat grey = loadGreyPicture(imagePath);
        if (grey.empty()) {
            writeOut("Error graphic file!");
            return 1;
        }
        result = readWithRow(greyView(grey), symbology, consoleReadOptions());
    }
    // The text with its length: a NUL byte in the data is delivered like any other byte.
    const std::vector<std::uint8_t>& text = result.bytes();
    if (textPath != nullptr) {
        if (!writeTextFile(textPath, text)) {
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

int runRecognition(const Words& words, SymbologyTable symbologies) {
    return runRecognition(words.slots[0].data(), words.slots[1].data(),
                          words.count == 3 ? words.slots[2].data() : nullptr, symbologies);
}

}  // namespace

int runConsole(const char* commandLine) {
    return runConsole(commandLine, standardSymbologies());
}

AttemptPlan consoleAttemptPlan() {
    AttemptPlan plan;
    const char* classicOnly = std::getenv(kClassicOnlyVariable);
    plan.extendedOn = classicOnly == nullptr || std::strcmp(classicOnly, "1") != 0;
    return plan;
}

int runConsole(const char* commandLine, SymbologyTable symbologies) {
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
        handled = runRecognition(words, symbologies);
    }
    std::fflush(stdout);
    return handled;
}

int runConsoleArguments(int argc, const char* const* argv) {
    return runConsoleArguments(argc, argv, standardSymbologies());
}

int runConsoleArguments(int argc, const char* const* argv, SymbologyTable symbologies) {
    const ConsoleArguments arguments = readConsoleArguments(argc, argv);
    int exitCode = 0;
    switch (arguments.request) {
        case ConsoleRequest::Line:
            return runConsole(arguments.line.c_str(), symbologies) > 0 ? 0 : -1;
        case ConsoleRequest::Words: {
            const std::vector<std::string>& words = arguments.words;
            runRecognition(words[0].c_str(), words[1].c_str(), words.size() == 3 ? words[2].c_str() : nullptr,
                           symbologies);
            break;
        }
        case ConsoleRequest::Help:
            printLongHelp();
            break;
        case ConsoleRequest::Version:
            printVersion();
            break;
        case ConsoleRequest::Json:
            exitCode = runJsonBatch(arguments.words, symbologies);
            break;
    }
    std::fflush(stdout);
    return exitCode;
}

}  // namespace plexore
