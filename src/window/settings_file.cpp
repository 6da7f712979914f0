#include "window/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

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

// Only a regular file is opened, without waiting: a FIFO named config.dat would block the start.
std::FILE* openRegularForReading(const std::string& path) {
    struct stat information {};
    if (stat(path.c_str(), &information) != 0 || !S_ISREG(information.st_mode)) {
        return nullptr;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return nullptr;
    }
    if (fstat(fd, &information) != 0 || !S_ISREG(information.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "r");
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view bytes) {
    // A new file beside the old one, renamed over it once complete: a full disk or a crash leaves
    // the old settings as they were instead of an empty file.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    const bool written = fchmod(fd, 0644) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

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
    std::FILE* file = openRegularForReading(path);
    if (file == nullptr) {
        return 1;
    }
    table.clearKeys();
    std::string piece;
    for (int slot = 0; readPiece(file, piece); ++slot) {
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

std::string settingsPathOf(const AppState& state) {
    return state.settingsPath.empty() ? state.startDirectory + "/" + kSettingsPath : state.settingsPath;
}

bool saveSettings(const AppState& state) {
    const std::string path = settingsPathOf(state);
    // The user's configuration folder may not exist yet; data/ itself is never made.
    if (!state.userConfigDirectory.empty() && path.starts_with(state.userConfigDirectory + "/")) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    }
    char text[64];
    const int length = std::snprintf(text, sizeof text, "FLIP=%d\nCODE=%d\nEXTENDED=%d\n", state.flip ? 1 : 0,
                                     static_cast<int>(state.mode.load()), state.extendedRecognition ? 1 : 0);
    return replaceFile(path, std::string_view(text, static_cast<std::size_t>(length)));
}

}  // namespace plexore
