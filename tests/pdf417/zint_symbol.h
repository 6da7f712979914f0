#pragma once
// Test-only: PDF417 symbols made by zint (when installed) from its module dump, drawn in the row order
// the decoder receives (symbol row 0 at the largest y).

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/scan_image.h"

namespace plexore::pdf417::testing {

inline bool zintInstalled() {
    return std::system("command -v zint > /dev/null 2>&1") == 0;
}

// The module rows ('1' dark) zint dumps for `arguments` (symbology, options, data); empty when zint
// fails. The dump pads every row to whole hex digits: a row ends at its last dark module, as both
// the stop pattern and a compact symbol's end bar do.
inline std::vector<std::string> zintModuleRows(const std::string& arguments) {
    FILE* pipe = popen(("zint --dump " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::vector<std::string> rows;
    char line[8192];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string bits;
        for (const char* c = line; *c != '\0'; ++c) {
            if (std::isxdigit(static_cast<unsigned char>(*c)) != 0) {
                const int v = std::stoi(std::string(1, *c), nullptr, 16);
                for (int b = 3; b >= 0; --b) {
                    bits.push_back((v >> b & 1) != 0 ? '1' : '0');
                }
            }
        }
        const std::size_t last = bits.find_last_of('1');
        if (last != std::string::npos) {
            rows.push_back(bits.substr(0, last + 1));
        }
    }
    if (pclose(pipe) != 0) {
        return {};
    }
    return rows;
}

// An owned picture (0 dark, 255 light) of the rows: `module` pixels per module, rows `rowHeight`
// modules high, a quiet zone of 4 modules.
inline ScanImage drawModuleRows(const std::vector<std::string>& rows, int module, int rowHeight) {
    std::size_t widest = 0;
    for (const std::string& row : rows) {
        widest = row.size() > widest ? row.size() : widest;
    }
    const int quiet = 4 * module;
    ScanImage picture{nullptr, static_cast<int>(widest) * module + 2 * quiet,
                      0,       static_cast<int>(rows.size()) * rowHeight * module + 2 * quiet,
                      1,       1};
    picture.stride = (picture.width + 3) / 4 * 4;
    picture.data = allocatePixels(static_cast<std::size_t>(picture.stride) * picture.height);
    std::memset(picture.data, 255, static_cast<std::size_t>(picture.stride) * picture.height);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int py = 0; py < rowHeight * module; ++py) {
            const int y = picture.height - 1 - (quiet + static_cast<int>(r) * rowHeight * module + py);
            for (std::size_t x = 0; x < rows[r].size(); ++x) {
                if (rows[r][x] == '1') {
                    std::memset(picture.data + static_cast<std::size_t>(y) * picture.stride + quiet +
                                    static_cast<int>(x) * module,
                                0, module);
                }
            }
        }
    }
    return picture;
}

}  // namespace plexore::pdf417::testing
