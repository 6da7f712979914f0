#include "aztec/reference_grid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plexore::aztec {

namespace {

// Modules of the core (bullseye and mode ring) around the centre: no reference grid runs there.
constexpr int kCoreRadius = 7;
// Arm modules either way of a crossing that its match compares.
constexpr int kArmModules = 5;

// Position from the centre of the c-th module (c >= 1) counted without the grid lines: the grid
// takes every 16th position, so every 15 data positions skip one.
int withGridLines(int c) noexcept {
    // Positions 1 to 15 stay as they are and 16 becomes 17, which leaves 16 free for the grid
    // line; likewise 30 becomes 31 and 31 becomes 33. Negative positions must go through
    // signedWithGridLines, because this formula would turn -15 into -16.
    return c + (c - 1) / 15;
}

int signedWithGridLines(int c) noexcept {
    return c > 0 ? withGridLines(c) : c < 0 ? -withGridLines(-c) : 0;
}

PointD along(PointD p, PointD u, double s, PointD v, double t) noexcept {
    return {p.x + s * u.x + t * v.x, p.y + s * u.y + t * v.y};
}

// Solves the 8 x 8 system a * x = b in place by elimination with partial pivoting.
bool solveEight(std::array<std::array<double, 9>, 8>& a, std::array<double, 8>& x) noexcept {
    // Each column is cleared above as well as below its pivot, so the matrix ends up diagonal and
    // one division per row gives the solution. Column 8 is the right-hand side b.
    for (int col = 0; col < 8; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 8; ++row) {
            if (std::abs(a[row][col]) > std::abs(a[pivot][col])) {
                pivot = row;
            }
        }
        // The negated comparison also rejects a NaN pivot; a plain <= test would be false for NaN
        // and let it into the divisions below.
        if (!(std::abs(a[pivot][col]) > 1e-12)) {
            return false;
        }
        std::swap(a[col], a[pivot]);
        for (int row = 0; row < 8; ++row) {
            if (row == col) {
                continue;
            }
            const double factor = a[row][col] / a[col][col];
            for (int k = col; k < 9; ++k) {
                a[row][k] -= factor * a[col][k];
            }
        }
    }
    for (int row = 0; row < 8; ++row) {
        x[row] = a[row][8] / a[row][row];
    }
    return true;
}

}  // namespace

bool isDark(const ScanImage& image, PointD p) noexcept {
    const int x = roundHalfUp(p.x);
    const int y = roundHalfUp(p.y);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return false;
    }
    // Only the byte 0 is dark. The row is widened before it is multiplied by the stride, so the
    // offset in a large picture does not overflow int.
    return image.data[static_cast<std::size_t>(y) * image.stride + x] == 0;
}

int fullRangeRadius(int layers) noexcept {
    if (layers < 1 || layers > 32) {
        return 0;
    }
    return withGridLines(kCoreRadius + 2 * layers);
}

std::vector<ModulePoint> dataModules(int layers, bool compact) {
    std::vector<ModulePoint> order;
    if (compact ? layers < 1 || layers > 4 : fullRangeRadius(layers) == 0) {
        return order;
    }
    // Compact symbols have a core of radius 5 and no grid lines.
    const int core = compact ? 5 : kCoreRadius;
    auto place = [compact](int c) { return compact ? c : signedWithGridLines(c); };
    for (int layer = 0; layer < layers; ++layer) {
        // The layer's two rows, counted without grid lines; a grid line may run between them.
        const int innerRow = core + 1 + 2 * layer;
        // Layer 11 of a full-range symbol shows the split: its rows count as 30 and 31 but lie at
        // 31 and 33, on either side of the grid line at 32.
        const int rows[2] = {place(innerRow), place(innerRow + 1)};
        for (int side = 0; side < 4; ++side) {
            // Along the top strip from just inside the previous corner to the outer row's end; the
            // other strips are quarter turns of it.
            for (int position = -(innerRow - 1); position <= innerRow + 1; ++position) {
                if (position == 0 && !compact) {
                    continue;  // the central column is a grid line
                }
                for (const int row : rows) {
                    int x = place(position);
                    int y = -row;
                    // One turn takes (x, y) to (-y, x), which is clockwise with y pointing down:
                    // the top module (3, -8) becomes (8, 3) on the right.
                    for (int turn = 0; turn < side; ++turn) {
                        std::swap(x, y);
                        x = -x;
                    }
                    order.push_back({x, y});
                }
            }
        }
    }
    return order;
}

PointD PerspectiveMap::map(double x, double y) const noexcept {
    const double w = h[6] * x + h[7] * y + h[8];
    return {(h[0] * x + h[1] * y + h[2]) / w, (h[3] * x + h[4] * y + h[5]) / w};
}

// These are the partial derivatives of map by the quotient rule, so they are exact at (x, y) and
// only approximate further away.
void PerspectiveMap::moduleVectors(double x, double y, PointD& u, PointD& v) const noexcept {
    const double w = h[6] * x + h[7] * y + h[8];
    const PointD p = map(x, y);
    u = {(h[0] - p.x * h[6]) / w, (h[3] - p.y * h[6]) / w};
    v = {(h[1] - p.x * h[7]) / w, (h[4] - p.y * h[7]) / w};
}

bool perspectiveFromPoints(const PointD modules[4], const PointD picture[4], PerspectiveMap& out) noexcept {
    // Both quadrilaterals must be convex, or the map folds the plane (picture rows run bottom-up, so
    // the two may wind opposite ways).
    auto winding = [](const PointD q[4]) {
        int sign = 0;
        for (int k = 0; k < 4; ++k) {
            const PointD a = q[k];
            const PointD b = q[(k + 1) % 4];
            const PointD c = q[(k + 2) % 4];
            const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
            const int s = cross > 1e-9 ? 1 : cross < -1e-9 ? -1 : 0;
            if (s == 0 || (sign != 0 && s != sign)) {
                return 0;
            }
            sign = s;
        }
        return sign;
    };
    if (winding(modules) == 0 || winding(picture) == 0) {
        return false;
    }
    // Multiplying px = (h0 x + h1 y + h2) / (h6 x + h7 y + 1) by its denominator makes it linear
    // in the eight unknowns, so every point pair gives one row for px and one for py. Fixing h[8]
    // at 1 removes the free scale of the map.
    std::array<std::array<double, 9>, 8> a{};
    for (int i = 0; i < 4; ++i) {
        const double x = modules[i].x;
        const double y = modules[i].y;
        const double px = picture[i].x;
        const double py = picture[i].y;
        a[2 * i] = {x, y, 1, 0, 0, 0, -x * px, -y * px, px};
        a[2 * i + 1] = {0, 0, 0, x, y, 1, -x * py, -y * py, py};
    }
    std::array<double, 8> solution{};
    if (!solveEight(a, solution)) {
        return false;
    }
    for (int k = 0; k < 8; ++k) {
        if (!std::isfinite(solution[k])) {
            return false;
        }
        out.h[k] = solution[k];
    }
    out.h[8] = 1.0;
    return true;
}

bool refineCrossing(const ScanImage& image, int cx, int cy, int radius, PointD guess, PointD u, PointD v,
                    PointD& found) noexcept {
    // The arm modules (as offsets from the crossing) inside the symbol and outside its core.
    std::array<ModulePoint, 4 * kArmModules + 1> arm{};
    int armCount = 0;
    auto take = [&](int dx, int dy) {
        const int x = cx + dx;
        const int y = cy + dy;
        const bool inCore = std::abs(x) <= kCoreRadius && std::abs(y) <= kCoreRadius;
        if (std::abs(x) <= radius && std::abs(y) <= radius && !inCore) {
            arm[armCount++] = {dx, dy};
        }
    };
    take(0, 0);
    for (int k = 1; k <= kArmModules; ++k) {
        take(k, 0);
        take(-k, 0);
        take(0, k);
        take(0, -k);
    }
    if (armCount < 8) {
        return false;
    }
    constexpr int kSteps = 6;  // quarter modules either way
    int best = -1;
    double sumS = 0;
    double sumT = 0;
    int ties = 0;
    for (int si = -kSteps; si <= kSteps; ++si) {
        for (int ti = -kSteps; ti <= kSteps; ++ti) {
            const PointD base = along(guess, u, si / 4.0, v, ti / 4.0);
            int matches = 0;
            // A shift that cannot reach the best count even if every arm module left matched neither
            // wins nor ties: its count is not finished.
            for (int i = 0; i < armCount && matches + (armCount - i) >= best; ++i) {
                const bool expectDark = ((cx + arm[i].x + cy + arm[i].y) & 1) == 0;
                matches += isDark(image, along(base, u, arm[i].x, v, arm[i].y)) == expectDark ? 1 : 0;
            }
            if (matches > best) {
                best = matches;
                sumS = sumT = 0;
                ties = 0;
            }
            if (matches == best) {
                sumS += si / 4.0;
                sumT += ti / 4.0;
                ++ties;
            }
        }
    }
    if (5 * best < 4 * armCount) {
        return false;
    }
    found = along(guess, u, sumS / ties, v, sumT / ties);
    return true;
}

// A cell is numbered by its lower crossing, so the cells within ring run from -ring to ring - 1.
// For crossing 2 and ring 1 the result is cell 0, spanning crossings 0 to 1; for crossing -2 it is
// cell -1, spanning -1 to 0.
int ReferenceGrid::cellIndexToward(int i, int ring) noexcept {
    return i > 0 ? std::min(i - 1, ring - 1) : std::max(i, -ring);
}

bool ReferenceGrid::cellMap(int a, int b, PerspectiveMap& out) const noexcept {
    const PointD modules[4] = {{16.0 * a, 16.0 * b},
                               {16.0 * (a + 1), 16.0 * b},
                               {16.0 * (a + 1), 16.0 * (b + 1)},
                               {16.0 * a, 16.0 * (b + 1)}};
    const PointD picture[4] = {crossing(a, b), crossing(a + 1, b), crossing(a + 1, b + 1),
                               crossing(a, b + 1)};
    return perspectiveFromPoints(modules, picture, out);
}

bool ReferenceGrid::anchor(const ScanImage& image, const PerspectiveMap& core, int radius) noexcept {
    core_ = core;
    rings_ = std::max(radius, 0) / 16;
    const int side = 2 * rings_ + 1;
    try {
        points_.assign(static_cast<std::size_t>(side) * side, PointD{});
        cells_.assign(static_cast<std::size_t>(2 * rings_) * (2 * rings_), PerspectiveMap{});
    } catch (...) {
        return false;
    }
    points_[index(0, 0)] = core.map(0, 0);
    for (int ring = 1; ring <= rings_; ++ring) {
        for (int j = -ring; j <= ring; ++j) {
            for (int i = -ring; i <= ring; ++i) {
                if (std::max(std::abs(i), std::abs(j)) != ring) {
                    continue;
                }
                // Predicted from the nearest cell of the rings inside, or from the core for the first.
                PerspectiveMap predictor = core;
                if (ring > 1 &&
                    !cellMap(cellIndexToward(i, ring - 1), cellIndexToward(j, ring - 1), predictor)) {
                    return false;
                }
                const double mx = 16.0 * i;
                const double my = 16.0 * j;
                PointD u;
                PointD v;
                predictor.moduleVectors(mx, my, u, v);
                PointD found;
                if (!refineCrossing(image, 16 * i, 16 * j, radius, predictor.map(mx, my), u, v, found)) {
                    return false;
                }
                points_[index(i, j)] = found;
            }
        }
    }
    for (int b = -rings_; b < rings_; ++b) {
        for (int a = -rings_; a < rings_; ++a) {
            if (!cellMap(a, b, cells_[static_cast<std::size_t>(b + rings_) * (2 * rings_) + (a + rings_)])) {
                return false;
            }
        }
    }
    return true;
}

PointD ReferenceGrid::locate(double x, double y) const noexcept {
    if (rings_ == 0) {
        return core_.map(x, y);
    }
    // floor matters for the negative half: x = -0.25 belongs to cell -1, while truncation would
    // give cell 0. The clamp makes the outermost cells extrapolate: with one ring, x = 18 would be
    // cell 1 and goes through cell 0.
    const int a = std::clamp(static_cast<int>(std::floor(x / 16)), -rings_, rings_ - 1);
    const int b = std::clamp(static_cast<int>(std::floor(y / 16)), -rings_, rings_ - 1);
    return cells_[static_cast<std::size_t>(b + rings_) * (2 * rings_) + (a + rings_)].map(x, y);
}

std::vector<std::uint8_t> sampleThroughGrid(const ScanImage& image, const ReferenceGrid& grid, int layers,
                                            bool compact, double offset) {
    const std::vector<ModulePoint> modules = dataModules(layers, compact);
    std::vector<std::uint8_t> bits(modules.size(), 0);
    for (std::size_t k = 0; k < modules.size(); ++k) {
        const double x = modules[k].x;
        const double y = modules[k].y;
        // The majority of five points; the sampling ends once three agree.
        int dark = 0;
        int light = 0;
        for (const PointD d : {PointD{0, 0}, PointD{-offset, -offset}, PointD{offset, -offset},
                               PointD{offset, offset}, PointD{-offset, offset}}) {
            (isDark(image, grid.locate(x + d.x, y + d.y)) ? dark : light) += 1;
            if (dark == 3 || light == 3) {
                break;
            }
        }
        bits[k] = dark >= 3 ? 1 : 0;
    }
    return bits;
}

}  // namespace plexore::aztec
