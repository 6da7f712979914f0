// loadKeyValueFile on arbitrary file contents, written to a scratch file of this process.
//
// Checked: the file is read (status 0), and every key the table can hold is looked up without fault.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/settings_file.h"

namespace {
std::string scratchPath() {
    return "/tmp/plexore-fuzz-kv-" + std::to_string(::getpid()) + ".dat";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = scratchPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) {
        return 0;
    }
    plexore::TextTable table;
    plexore::AppState state;
    state.applySettings = (size % 2) == 0;
    if (plexore::loadKeyValueFile(path, table, state) != 0) {
        std::abort();
    }
    for (const char* key : {"FLIP", "CODE", "", "TITLE"}) {
        if (table.lookupText(key).size() >= plexore::TextTable::kValueBytes) {
            std::abort();
        }
    }
    return 0;
}
