/*
 * Answers a console command line: it is split into at most three words, then either help is
 * printed or a picture is loaded, recognised and its decoded bytes sent to stdout or a file. The
 * return value tells whether the line was handled, not whether it succeeded: 1 covers help and
 * every recognition run, failed ones included, while 0 means nothing was printed. Splitting comes
 * first, so a declined line opens no file.
 */
#include "app/console.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/banner.h"
#include "app/opencv_adapter.h"
#include "app/recognition.h"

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
            // Declining at the 100th character keeps length at 99 or less, so the terminator
            // written below still fits in the buffer.
            if (length == kWordCapacity) {
                return false;
            }
            continue;
        }
        // Leading, trailing and repeated spaces find length at 0 and add no word: "a  b " gives
        // two words.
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

void printHelp(SymbologyTable symbologies) {
    writeOut(kBannerText);
    writeOut("\nFormat:\n");
    writeOut("    /? - help;\n");
    writeOut("    [mode] [Graphic file] - recognition, result to console;\n");
    writeOut("    [mode] [Graphic file] [Text file] - recognition, result to file;\n");
    std::vector<const Symbology*> listed;
    for (const Symbology& row : symbologies) {
        listed.push_back(&row);
    }
    // Sorting pointers leaves the table itself untouched; rows with equal helpPosition keep their
    // table order.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Symbology* a, const Symbology* b) { return a->helpPosition < b->helpPosition; });
    std::string modes = "Modes:";
    for (std::size_t i = 0; i < listed.size(); ++i) {
        modes += (i == 0 ? " " : ", ");
        modes += std::string(listed[i]->consoleSwitch) + " (" + listed[i]->name + ")";
    }
    writeOut((modes + ".\n").c_str());
}

// False when the file cannot be opened; an empty text still creates (or truncates) the file.
bool writeTextFile(const char* path, const std::vector<std::uint8_t>& text) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return true;
}

int runRecognition(const Words& words, SymbologyTable symbologies) {
    // An unknown switch still loads and "recognises" the image, with no decoder.
    const Symbology* symbology = symbologyForSwitch(symbologies, words.slots[0].data());
    Recognition recognition;
    {
        const cv::Mat image = loadColourImage(words.slots[1].data());
        // Returning here, before the text file is opened, leaves an existing one as it was; a
        // failed recognition, by contrast, empties it.
        if (image.empty()) {
            writeOut("Error graphic file!");
            return 1;
        }
        recognition = recognize(image, symbology, consoleAttemptPlan());
    }
    // The text with its length: a NUL byte in the data is delivered like any other byte.
    static const std::vector<std::uint8_t> kNoText;
    const std::vector<std::uint8_t>& text = recognition.found() ? recognition.result()->bytes : kNoText;
    if (words.count == 3) {
        if (!writeTextFile(words.slots[2].data(), text)) {
            writeOut("Error txt file!");
            return 1;
        }
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    // These messages go to stdout even when the text goes to a file. A symbol without bytes gives
    // only "No data!", a failed recognition gives both.
    if (text.empty()) {
        writeOut("No data!\n");
    }
    if (!recognition.found()) {
        writeOut("No code!\n");
    }
    return 1;
}

}  // namespace

int runConsole(const char* commandLine) {
    return runConsole(commandLine, standardSymbologies());
}

AttemptPlan consoleAttemptPlan() {
    AttemptPlan plan;
    const char* classicOnly = std::getenv(kClassicOnlyVariable);
    // Only the exact value "1" switches the extended attempts off; an unset or empty variable, or
    // "0", leaves them on.
    plan.extendedOn = classicOnly == nullptr || std::strcmp(classicOnly, "1") != 0;
    return plan;
}

int runConsole(const char* commandLine, SymbologyTable symbologies) {
    if (commandLine == nullptr) {
        return 0;
    }
    Words words;
    // An empty or all-space line splits successfully into zero words, hence the separate count
    // check.
    if (!splitWords(commandLine, words) || words.count == 0) {
        return 0;
    }
    int handled = 0;
    // A lone word other than "/?" leaves handled at 0, so a file name by itself is not recognised
    // here.
    if (words.count == 1) {
        if (std::strcmp(words.slots[0].data(), "/?") == 0) {
            printHelp(symbologies);
            handled = 1;
        }
    } else {
        handled = runRecognition(words, symbologies);
    }
    std::fflush(stdout);
    return handled;
}

}  // namespace plexore
