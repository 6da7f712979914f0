#pragma once
// Test-only PDF417 renderer: draws a symbol from its data codewords into a picture in the row order
// the decoder receives (symbol row 0 at the largest y, as the driver hands upright symbols over).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/scan_image.h"
#include "pdf417/codeword_patterns_table.h"
#include "pdf417/rs929_test_encoder.h"

namespace plexore::pdf417::testing {

using plexore::testing::rsEncode929;

struct SymbolLayout {
    int rows = 3;
    int columns = 2;       // data columns
    int eccLevel = 0;      // 2^(level + 1) check codewords
    int module = 3;        // pixels per module
    int rowHeight = 3;     // modules per row
    int quiet = 4;         // quiet zone in modules
    bool compact = false;  // compact: no right row indicator, a one-module bar for the stop pattern
    int extraRows = 0;     // rows drawn past the declared count: indicators counting on, codewords 0
};

// The data codewords (without the length descriptor) padded with 900 to fill the symbol, the
// descriptor in front and the check codewords at the end: rows * columns codewords.
inline std::vector<std::int32_t> symbolCodewords(const std::vector<std::int32_t>& data,
                                                 const SymbolLayout& s) {
    const int k = 2 << s.eccLevel;
    const int dataCount = s.rows * s.columns - k;
    std::vector<std::int32_t> seq{dataCount};
    seq.insert(seq.end(), data.begin(), data.end());
    while (static_cast<int>(seq.size()) < dataCount) {
        seq.push_back(900);
    }
    return rsEncode929(seq, k);
}

// Module widths (bars and spaces alternating, bar first) of one row.
inline std::vector<int> rowElements(const std::vector<std::int32_t>& codewords, const SymbolLayout& s,
                                    int r) {
    const int table = r % 3;
    const int base = 30 * (r / 3);
    const int rowsPart = (s.rows - 1) / 3;
    const int levelPart = s.eccLevel * 3 + (s.rows - 1) % 3;
    const int columnsPart = s.columns - 1;
    const int left = base + (table == 0 ? rowsPart : table == 1 ? levelPart : columnsPart);
    const int right = base + (table == 0 ? columnsPart : table == 1 ? rowsPart : levelPart);
    std::vector<int> e{8, 1, 1, 1, 1, 1, 1, 3};
    auto add = [&](int value) {
        const CodewordPattern& p = kCodewordPatterns[table * kCodewordCount + value];
        e.insert(e.end(), p.begin(), p.end());
    };
    add(left);
    for (int c = 0; c < s.columns; ++c) {
        const std::size_t index = static_cast<std::size_t>(r * s.columns + c);
        add(index < codewords.size() ? codewords[index] : 0);
    }
    if (s.compact) {
        e.push_back(1);
        return e;
    }
    add(right);
    const int stop[] = {7, 1, 1, 3, 1, 1, 1, 2, 1};
    e.insert(e.end(), std::begin(stop), std::end(stop));
    return e;
}

// An owned one-byte-per-pixel picture (0 dark, 255 light) of the symbol.
inline ScanImage renderSymbol(const std::vector<std::int32_t>& codewords, const SymbolLayout& s) {
    const int modulesWide = 17 * (s.columns + (s.compact ? 2 : 4)) + 1 + 2 * s.quiet;
    ScanImage img;
    img.width = modulesWide * s.module;
    const int drawnRows = s.rows + s.extraRows;
    img.height = (drawnRows * s.rowHeight + 2 * s.quiet) * s.module;
    img.stride = (img.width + 3) / 4 * 4;
    img.format = 1;
    img.ownsData = 1;
    img.data = allocatePixels(static_cast<std::size_t>(img.stride) * img.height);
    std::memset(img.data, 255, static_cast<std::size_t>(img.stride) * img.height);
    for (int r = 0; r < drawnRows; ++r) {
        const std::vector<int> e = rowElements(codewords, s, r);
        for (int py = 0; py < s.rowHeight * s.module; ++py) {
            // Row 0 at the top of the upright symbol: the largest y.
            const int y = img.height - 1 - (s.quiet * s.module + r * s.rowHeight * s.module + py);
            int x = s.quiet * s.module;
            for (std::size_t i = 0; i < e.size(); ++i) {
                const int w = e[i] * s.module;
                if (i % 2 == 0) {
                    std::memset(img.data + static_cast<std::size_t>(y) * img.stride + x, 0, w);
                }
                x += w;
            }
        }
    }
    return img;
}

// Mirror images of a picture, left to right and top to bottom.
inline ScanImage mirrorColumns(const ScanImage& src) {
    ScanImage img = src;
    img.data = allocatePixels(static_cast<std::size_t>(src.stride) * src.height);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            img.data[y * src.stride + x] = src.data[y * src.stride + (src.width - 1 - x)];
        }
    }
    return img;
}

inline ScanImage turnHalf(const ScanImage& src) {
    ScanImage img = src;
    img.data = allocatePixels(static_cast<std::size_t>(src.stride) * src.height);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            img.data[y * src.stride + x] = src.data[(src.height - 1 - y) * src.stride + (src.width - 1 - x)];
        }
    }
    return img;
}

// The picture turned by `degrees` about its centre (nearest pixel), on a light canvas `margin`
// pixels larger on every side.
inline ScanImage turn(const ScanImage& src, double degrees, int margin) {
    ScanImage img = src;
    img.width = src.width + 2 * margin;
    img.height = src.height + 2 * margin;
    img.stride = (img.width + 3) / 4 * 4;
    img.data = allocatePixels(static_cast<std::size_t>(img.stride) * img.height);
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double cx = img.width / 2.0;
    const double cy = img.height / 2.0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const int sx =
                static_cast<int>(std::floor(std::cos(a) * dx + std::sin(a) * dy + src.width / 2.0));
            const int sy =
                static_cast<int>(std::floor(-std::sin(a) * dx + std::cos(a) * dy + src.height / 2.0));
            const bool inside = sx >= 0 && sy >= 0 && sx < src.width && sy < src.height;
            img.data[y * img.stride + x] = inside ? src.data[sy * src.stride + sx] : 255;
        }
    }
    return img;
}

// A copy of the picture without the symbol's first `top` and last `bottom` rows (row 0 lies at the
// largest y): the picture is cropped there, as a photo that cuts the symbol off would be.
inline ScanImage cutRows(const ScanImage& src, const SymbolLayout& s, int top, int bottom) {
    const int rowPixels = s.rowHeight * s.module;
    const int quiet = s.quiet * s.module;
    const int keepFrom = quiet + bottom * rowPixels;  // y of the first row kept, from y = 0
    const int keepTo = src.height - quiet - top * rowPixels;
    ScanImage img = src;
    img.height = keepTo - keepFrom;
    img.data = allocatePixels(static_cast<std::size_t>(img.stride) * img.height);
    std::memcpy(img.data, src.data + static_cast<std::size_t>(keepFrom) * src.stride,
                static_cast<std::size_t>(img.stride) * img.height);
    return img;
}

// A copy of the picture's first `width` columns: a symbol cut off at the right.
inline ScanImage keepColumns(const ScanImage& src, int width) {
    ScanImage img = src;
    img.width = width;
    img.stride = (width + 3) / 4 * 4;
    img.data = allocatePixels(static_cast<std::size_t>(img.stride) * img.height);
    for (int y = 0; y < src.height; ++y) {
        std::memcpy(img.data + static_cast<std::size_t>(y) * img.stride,
                    src.data + static_cast<std::size_t>(y) * src.stride, static_cast<std::size_t>(width));
    }
    return img;
}

// Text compaction codewords for capital letters and spaces (Alpha sub-mode only).
inline std::vector<std::int32_t> alphaCodewords(const std::string& s) {
    std::vector<int> values;
    for (char ch : s) {
        values.push_back(ch == ' ' ? 26 : ch - 'A');
    }
    if (values.size() % 2 == 1) {
        values.push_back(29);  // padding: a shift that is never used
    }
    std::vector<std::int32_t> codewords;
    for (std::size_t i = 0; i < values.size(); i += 2) {
        codewords.push_back(values[i] * 30 + values[i + 1]);
    }
    return codewords;
}

}  // namespace plexore::pdf417::testing
