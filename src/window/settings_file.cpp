#include "window/settings_file.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plexore {

namespace {

// One piece holds at most 255 characters: the files were always read through a 256-byte line
// buffer, so a longer line splits into several entries. Kept on purpose; the data files are ours.
constexpr int kPieceCharacters = 255;

// Reads the next piece as a text-mode line read would: up to and including the next line break, at
// most kPieceCharacters characters, a CR-LF pair counting as one line break. Like a C-string read,
// the piece ends at an embedded zero byte. False at end of file with nothing read.
bool readPiece(std::FILE* file, std::string& piece) {
    piece.clear();
    int consumed = 0;
    bool cutAtZero = false;
    while (consumed < kPieceCharacters) {
        int c = std::fgetc(file);
        if (c == EOF) {
            break;
        }
        ++consumed;
        if (c == '\r') {
            const int next = std::fgetc(file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file);
            }
        }
        cutAtZero = cutAtZero || c == '\0';
        if (!cutAtZero) {
            piece.push_back(static_cast<char>(c));
        }
        if (c == '\n') {
            break;
        }
    }
    return consumed > 0;
}

void storePiece(TextTable& table, int slot, std::string piece) {
    // The last character goes: the line break for every line that has one. A last line without a
    // line break, or a piece cut at 255 characters, loses a real character; the format always did.
    if (!piece.empty()) {
        piece.pop_back();
    }
    const std::size_t equals = piece.find('=');
    if (equals == std::string::npos) {
        return;  // key stays empty (cleared on load), value keeps its old content
    }
    table.setEntry(slot, std::string_view(piece).substr(0, equals),
                   std::string_view(piece).substr(equals + 1));
}

}  // namespace

int leadingInteger(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

int loadKeyValueFile(const std::string& path, TextTable& table, AppState& state) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return 1;
    }
    table.clearKeys();
    std::string piece;
    for (int slot = 0; slot < TextTable::kSlotCount && readPiece(file, piece); ++slot) {
        storePiece(table, slot, piece);
    }
    std::fclose(file);
    if (state.applySettings) {
        state.flip = leadingInteger(table.lookupText("FLIP")) != 0;
        state.mode = static_cast<SymbologyMode>(leadingInteger(table.lookupText("CODE")));
        // Files from before the key read as on.
        const std::string extended = table.lookupText("EXTENDED");
        state.extendedRecognition = extended.empty() || leadingInteger(extended) != 0;
    }
    return 0;
}

void saveSettings(const AppState& state) {
    const std::string path = state.startDirectory + "/" + kSettingsPath;
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "FLIP=%d\n", state.flip ? 1 : 0);
    std::fprintf(file, "CODE=%d\n", static_cast<int>(state.mode.load()));
    std::fprintf(file, "EXTENDED=%d\n", state.extendedRecognition ? 1 : 0);
    std::fclose(file);
}

}  // namespace plexore
