#pragma once
// Test pictures of whole Data Matrix symbols: a module matrix (row 0 the top row as seen) drawn with a
// number of pixels per module and a light quiet zone, optionally turned by quarter turns or mirrored.
// The picture comes out in the decoders' bottom-up row order.

#include <cstdint>
#include <string>
#include <vector>

#include "datamatrix/module_matrix.h"
#include "imaging/ascii_picture.h"

namespace plexore::datamatrix::test {

// The matrix turned counter-clockwise as seen by `quarterTurns` quarter turns, after an optional
// left-right mirror.
inline ModuleMatrix transformModules(const ModuleMatrix& m, int quarterTurns, bool mirror) {
    ModuleMatrix current(m.rows(), m.columns());
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.columns(); ++c) {
            current.set(r, mirror ? m.columns() - 1 - c : c, m.at(r, c));
        }
    }
    for (int t = 0; t < ((quarterTurns % 4) + 4) % 4; ++t) {
        ModuleMatrix turned(current.columns(), current.rows());
        for (int r = 0; r < current.rows(); ++r) {
            for (int c = 0; c < current.columns(); ++c) {
                turned.set(current.columns() - 1 - c, r, current.at(r, c));
            }
        }
        current = turned;
    }
    return current;
}

// Draws the modules with `scale` pixels per module and `quiet` light modules around them.
inline testing::AsciiPicture renderModules(const ModuleMatrix& m, int scale, int quiet) {
    const int width = (m.columns() + 2 * quiet) * scale;
    const int height = (m.rows() + 2 * quiet) * scale;
    testing::AsciiPicture picture(width, height);
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.columns(); ++c) {
            if (m.at(r, c) == 0) {
                continue;
            }
            const int x0 = (c + quiet) * scale;
            const int yTopSeen = (r + quiet) * scale;
            // Seen row s is picture row height - 1 - s.
            picture.fillBox(x0, height - yTopSeen - scale, x0 + scale - 1, height - 1 - yTopSeen, 0);
        }
    }
    return picture;
}

// A module matrix drawn from rows of '#' (dark) and '.' (light), top row first.
inline ModuleMatrix modulesFromArt(const std::vector<std::string>& art) {
    ModuleMatrix m(static_cast<int>(art.size()), art.empty() ? 0 : static_cast<int>(art[0].size()));
    for (int r = 0; r < m.rows(); ++r) {
        for (int c = 0; c < m.columns(); ++c) {
            m.set(r, c, art[r][c] == '#' ? 1 : 0);
        }
    }
    return m;
}

// The finder and timing pattern of a symbol of `rows` x `columns` modules with an empty data area.
inline ModuleMatrix symbolFrame(int rows, int columns) {
    ModuleMatrix m(rows, columns);
    for (int r = 0; r < rows; ++r) {
        m.set(r, 0, 1);
        m.set(r, columns - 1, static_cast<std::uint8_t>((rows - 1 - r) % 2 == 0 ? 1 : 0));
    }
    for (int c = 0; c < columns; ++c) {
        m.set(rows - 1, c, 1);
        m.set(0, c, static_cast<std::uint8_t>(c % 2 == 0 ? 1 : 0));
    }
    return m;
}

}  // namespace plexore::datamatrix::test
