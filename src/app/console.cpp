#include "app/console.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "app/banner.h"
#include "app/opencv_adapter.h"
#include "app/recognizer.h"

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

void printHelp() {
    writeOut(kBannerText);
    writeOut("\nFormat:\n");
    writeOut("    /? - help;\n");
    writeOut("    [mode] [Graphic file] - recognition, result to console;\n");
    writeOut("    [mode] [Graphic file] [Text file] - recognition, result to file;\n");
    writeOut("Modes: -d (datamatrix), -a (aztec code), -p (pdf417).\n");
}

// False when the file cannot be opened; an empty text still creates (or truncates) the file.
bool writeTextFile(const char* path, const char* text) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    std::fwrite(text, 1, std::strlen(text), file);
    std::fclose(file);
    return true;
}

int runRecognition(const Words& words, AppState& state, const DecoderTable& decoders) {
    state.mode = modeFromSwitch(words.slots[0].data());
    {
        const cv::Mat image = loadColourImage(words.slots[1].data());
        if (image.empty()) {
            writeOut("Error graphic file!");
            return 1;
        }
        state.consoleMode = true;
        state.resultText[0] = '\0';
        recognizeImage(&image, state, decoders);
    }
    const char* text = state.resultText.data();
    if (words.count == 3) {
        if (!writeTextFile(words.slots[2].data(), text)) {
            writeOut("Error txt file!");
            return 1;
        }
    } else {
        writeOut(text);
    }
    if (text[0] == '\0') {
        writeOut("No data!\n");
    }
    if (state.successFrames == 0) {
        writeOut("No code!\n");
    }
    return 1;
}

}  // namespace

SymbologyMode modeFromSwitch(const char* word) {
    if (std::strcmp(word, "-a") == 0) {
        return SymbologyMode::Aztec;
    }
    if (std::strcmp(word, "-d") == 0) {
        return SymbologyMode::DataMatrix;
    }
    if (std::strcmp(word, "-p") == 0) {
        return SymbologyMode::Pdf417;
    }
    return SymbologyMode::None;
}

int runConsole(const char* commandLine, AppState& state) {
    return runConsole(commandLine, state, standardDecoders());
}

int runConsole(const char* commandLine, AppState& state, const DecoderTable& decoders) {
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
        handled = runRecognition(words, state, decoders);
    }
    std::fflush(stdout);
    return handled;
}

}  // namespace plexore
