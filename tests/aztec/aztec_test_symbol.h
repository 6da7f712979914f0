#pragma once
// Test-only: draws Aztec symbols module by module, so the locator can be tested on pictures whose
// every module is known. Module coordinates are those of the upright symbol: x to the right, y
// downward, (0, 0) the centre module.

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "imaging/ascii_picture.h"
#include "support/rs_encoder.h"

namespace plexore::test {

struct SymbolLayout {
    bool compact = false;
    int layers = 1;
};

// Radius of the mode ring: the bullseye around the centre reaches one module less.
inline int modeRingRadius(bool compact) {
    return compact ? 5 : 7;
}

// Full-range symbols carry a reference grid on every 16th row and column.
inline bool onReferenceGrid(const SymbolLayout& s, int x, int y) {
    return !s.compact && (x % 16 == 0 || y % 16 == 0);
}

// Inner radius of data layer i (the modules -r..r lie inside it): two modules per layer, plus the
// grid line at 16 for full-range layers from 4 on.
inline int layerInnerRadius(const SymbolLayout& s, int layer) {
    return modeRingRadius(s.compact) + 2 * layer + (!s.compact && layer >= 4 ? 1 : 0);
}

inline int symbolRadius(const SymbolLayout& s) {
    return layerInnerRadius(s, s.layers - 1) + 2;
}

inline int layerBits(const SymbolLayout& s, int layer) {
    return 8 * ((s.compact ? 13 : 16) + 4 * layer);
}

inline int totalBits(const SymbolLayout& s) {
    int total = 0;
    for (int i = 0; i < s.layers; ++i) {
        total += layerBits(s, i);
    }
    return total;
}

// The data modules in the order a reader collects them: layers from the inside out; per layer the
// top, right, bottom and left strips (clockwise, each starting at its layer's inner corner and
// running on past the next corner); per position along the strip the inner module, then the outer.
inline std::vector<std::pair<int, int>> dataModules(const SymbolLayout& s) {
    std::vector<std::pair<int, int>> order;
    for (int layer = 0; layer < s.layers; ++layer) {
        const int r = layerInnerRadius(s, layer);
        for (int side = 0; side < 4; ++side) {
            for (int along = -r; along <= r + 2; ++along) {
                // Top strip: rows -(r+1) and -(r+2), running right; the others are quarter turns of it.
                for (int depth = 1; depth <= 2; ++depth) {
                    int x = along;
                    int y = -(r + depth);
                    for (int turn = 0; turn < side; ++turn) {
                        std::swap(x, y);
                        x = -x;
                    }
                    if (!onReferenceGrid(s, x, y)) {
                        order.emplace_back(x, y);
                    }
                }
            }
        }
    }
    return order;
}

// The 28 or 40 mode message bits with their check words (4-bit words over GF(16)).
inline std::vector<int> modeMessageBits(const SymbolLayout& s, int dataCodewords) {
    std::vector<std::int32_t> words;
    if (s.compact) {
        const int v = ((s.layers - 1) << 6) | (dataCodewords - 1);
        words = {v >> 4, v & 15};
    } else {
        const int v = ((s.layers - 1) << 11) | (dataCodewords - 1);
        words = {v >> 12, (v >> 8) & 15, (v >> 4) & 15, v & 15};
    }
    const auto block = testing::RsEncoder(4, 0x13).encode(words, s.compact ? 5 : 6);
    std::vector<int> bits;
    for (std::int32_t w : block) {
        for (int b = 3; b >= 0; --b) {
            bits.push_back((w >> b) & 1);
        }
    }
    return bits;
}

// Module colours of a whole symbol, indexed [y + R][x + R]; `dataBits` in the order of dataModules.
inline std::vector<std::vector<bool>> symbolModules(const SymbolLayout& s, int dataCodewords,
                                                    const std::vector<int>& dataBits) {
    const int radius = symbolRadius(s);
    const int ring = modeRingRadius(s.compact);
    std::vector<std::vector<bool>> dark(2 * radius + 1, std::vector<bool>(2 * radius + 1, false));
    auto set = [&](int x, int y, bool value) { dark[y + radius][x + radius] = value; };
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            const int d = std::max(std::abs(x), std::abs(y));
            if (d < ring) {
                set(x, y, d % 2 == 0);  // the bullseye: dark centre, alternating rings
            } else if (onReferenceGrid(s, x, y)) {
                set(x, y, (x + y) % 2 == 0);
            }
        }
    }
    // Orientation marks: three dark modules at the top left, two at the top right, one at the bottom
    // right, none at the bottom left.
    const int r = ring;
    for (auto [x, y] : {std::pair{-r, -r}, {-r + 1, -r}, {-r, -r + 1}, {r, -r}, {r, -r + 1}, {r, r - 1}}) {
        set(x, y, true);
    }
    // Mode message, clockwise from the top left, between the corner blocks.
    const std::vector<int> message = modeMessageBits(s, dataCodewords);
    std::size_t next = 0;
    for (int side = 0; side < 4; ++side) {
        for (int along = -r + 2; along <= r - 2; ++along) {
            int x = along;
            int y = -r;
            for (int turn = 0; turn < side; ++turn) {
                std::swap(x, y);
                x = -x;
            }
            if (!onReferenceGrid(s, x, y)) {
                set(x, y, message[next++] != 0);
            }
        }
    }
    const auto order = dataModules(s);
    for (std::size_t k = 0; k < order.size() && k < dataBits.size(); ++k) {
        set(order[k].first, order[k].second, dataBits[k] != 0);
    }
    return dark;
}

// The bits, in reading order, of a symbol holding `codewords` (data followed by check codewords) of
// `width` bits: the stream fills the collection order from its far end, leftover bits stay light.
inline std::vector<int> bitsOfCodewords(const SymbolLayout& s, const std::vector<std::int32_t>& codewords,
                                        int width) {
    std::vector<int> bits(totalBits(s), 0);
    const int streamBits = static_cast<int>(codewords.size()) * width;
    for (int k = 0; k < streamBits; ++k) {
        bits[streamBits - 1 - k] = (codewords[k / width] >> (width - 1 - k % width)) & 1;
    }
    return bits;
}

// How the symbol lies in the picture: quarter turns clockwise as seen, and a left-right mirror.
struct Placement {
    int modulePixels = 4;
    int quietModules = 3;
    int quarterTurns = 0;
    bool mirrored = false;
};

// Draws the symbol's modules into a light picture, upright view row 0 at the top.
inline testing::AsciiPicture renderSymbol(const std::vector<std::vector<bool>>& dark, const Placement& p) {
    const int radius = (static_cast<int>(dark.size()) - 1) / 2;
    const int side = (2 * radius + 1 + 2 * p.quietModules) * p.modulePixels;
    testing::AsciiPicture picture(side, side);
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            if (!dark[y + radius][x + radius]) {
                continue;
            }
            int vx = p.mirrored ? -x : x;
            int vy = y;
            for (int turn = 0; turn < p.quarterTurns; ++turn) {
                std::swap(vx, vy);
                vx = -vx;
            }
            const int left = (vx + radius + p.quietModules) * p.modulePixels;
            const int top = (vy + radius + p.quietModules) * p.modulePixels;
            // Picture rows count from the bottom.
            picture.fillBox(left, side - top - p.modulePixels, left + p.modulePixels - 1, side - 1 - top, 0);
        }
    }
    return picture;
}

// Ink spread: every dark pixel grows by `pixels` in each direction (a square), or, for a negative
// count, every light pixel does.
inline void spreadInk(testing::AsciiPicture& picture, int pixels) {
    const ScanImage image = picture.image();
    const std::uint8_t grows = pixels > 0 ? 0 : 255;
    const int reach = std::abs(pixels);
    std::vector<std::uint8_t> before(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            before[static_cast<std::size_t>(y) * image.width + x] = picture.at(x, y);
        }
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x + dx;
                    const int sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < image.width && sy < image.height &&
                        before[static_cast<std::size_t>(sy) * image.width + sx] == grows) {
                        picture.set(x, y, grows);
                    }
                }
            }
        }
    }
}

}  // namespace plexore::test
