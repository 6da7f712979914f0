#include "pdf417/patterns.h"

#include "pdf417/codeword_lookup.h"

namespace plexore::pdf417 {

namespace {

constexpr int kTurnedStartModules[8] = {3, 1, 1, 1, 1, 1, 1, 8};

// Compares widths only, so the caller must make sure that run i is dark.
bool matchesModules(const RunList& runs, int i, const int* modules, int count, double tolerance, int leadX,
                    int* trailX) {
    if (i < 0 || i + count > runs.runCount) {
        return false;
    }
    const double m = static_cast<double>(runs.runWidth[i]) / modules[0];
    int trail = leadX + runs.runWidth[i] - 1;
    for (int k = 1; k < count; ++k) {
        const double a = static_cast<double>(runs.runWidth[i + k]) / modules[k];
        // Example: a first bar of 16 pixels over 8 modules gives m = 2; with tolerance 0.49 a
        // one-module run passes at 1 to 4 pixels and fails at 5, where 2 / 5 = 0.4.
        if ((a > m && m / a < tolerance) || (a < m && a / m < tolerance)) {
            return false;
        }
        trail += runs.runWidth[i + k];
    }
    if (trailX != nullptr) {
        *trailX = trail;
    }
    return true;
}

}  // namespace

bool isStartPattern(const RunList& runs, int i, double tolerance, int leadX, int* trailX) {
    return matchesModules(runs, i, kStartPatternModules.data(), 8, tolerance, leadX, trailX);
}

bool isTurnedStartPattern(const RunList& runs, int i, double tolerance) {
    return matchesModules(runs, i, kTurnedStartModules, 8, tolerance, 0, nullptr);
}

bool isStopPattern(const RunList& runs, int i, double tolerance, int leadX, int* trailX) {
    return matchesModules(runs, i, kStopPatternModules.data(), 9, tolerance, leadX, trailX);
}

bool containsPattern(const RunList& runs, PatternKind kind, double tolerance) {
    // Every kind but Start is tested as the nine-run stop pattern, so the compact kinds cannot be
    // looked for here.
    const int length = kind == PatternKind::Start ? 8 : 9;
    for (int i = 0; i < runs.runCount - (length - 1); ++i) {
        if (runs.runDark[i] == 0) {
            continue;
        }
        const bool match = kind == PatternKind::Start ? isStartPattern(runs, i, tolerance, 0, nullptr)
                                                      : isStopPattern(runs, i, tolerance, 0, nullptr);
        if (match) {
            return true;
        }
    }
    return false;
}

namespace {

// The first light run after run `i` (which starts at `x`) that is at least 6.5 modules wide, or the
// last run of the row: where a compact symbol's codewords must have ended. Returns its index and sets
// `position` to its start; -1 when there is none.
int firstWideSpace(const RunList& runs, int i, int x, double module, int& position) {
    position = x;
    // The position advances together with r, so on return it is the first pixel of the run found.
    // A list that ends in a dark run has no light last run to fall back on.
    for (int r = i; r < runs.runCount; position += runs.runWidth[r], ++r) {
        if (runs.runDark[r] != 0 || r == i) {
            continue;
        }
        const bool last = r == runs.runCount - 1;
        if (last || runs.runWidth[r] >= 6.5 * module) {
            return r;
        }
    }
    return -1;
}

}  // namespace

int findCompactEnd(const RunList& runs, int i, int x, double module, int& barX) {
    if (module <= 0.0) {
        return -1;
    }
    int position = 0;
    const int r = firstWideSpace(runs, i, x, module, position);
    if (r < 0) {
        return -1;
    }
    // The codewords begin with a dark run, so the bar follows them at i + 8n: with i = 8 and two
    // codewords the bar is run 24 and the wide space run 25.
    const int bar = r - 1;
    const int between = bar - i;
    const int codewords = between / 8;
    if (between % 8 != 0 || codewords < 2 || codewords > 31) {
        return -1;
    }
    const int width = runs.runWidth[bar];
    const int start = position - width;
    // Measured against expected width: two codewords at module 2 should span 68 pixels, and 55 to
    // 81 are accepted.
    const double span = (start - x) / (17.0 * codewords * module);
    if (width < 0.4 * module || width > 2.5 * module || span < 0.8 || span > 1.2) {
        return -1;
    }
    barX = start;
    return bar;
}

int findCompactEndAfterCodewords(const RunList& runs, int i, int x, double module, int& barX) {
    constexpr int kFewestCodewords = 2;  // the left row indicator and a data column
    constexpr int kMostCodewords = 31;
    if (module <= 0.0 || i < 0 || runs.runDark[i] == 0) {
        return -1;
    }
    int table = 0;
    int codewords = 0;
    int position = x;
    int r = i;
    // Whole codewords of one cluster, as every codeword of a row is.
    while (codewords < kMostCodewords && r + kPatternElements <= runs.runCount) {
        const CodewordMatch match = findCodeword(&runs.runWidth[r]);
        if (match.table == 0 || (table != 0 && match.table != table)) {
            break;
        }
        int width = 0;
        for (int k = 0; k < kPatternElements; ++k) {
            width += runs.runWidth[r + k];
        }
        if (width < 0.8 * 17.0 * module || width > 1.2 * 17.0 * module) {
            break;
        }
        table = match.table;
        ++codewords;
        position += width;
        r += kPatternElements;
    }
    // The bar: a module wide, light after it for more than a module (the quiet zone's start).
    constexpr double kLeastLightAfter = 1.5;
    if (codewords < kFewestCodewords || r + 1 >= runs.runCount || runs.runDark[r] == 0 ||
        runs.runWidth[r] < 0.4 * module || runs.runWidth[r] > 2.5 * module ||
        runs.runWidth[r + 1] < kLeastLightAfter * module) {
        return -1;
    }
    barX = position;
    return r;
}

int findCompactOpenEnd(const RunList& runs, int i, int x, double module) {
    if (module <= 0.0) {
        return -1;
    }
    int position = 0;
    const int r = firstWideSpace(runs, i, x, module, position);
    if (r < 0) {
        return -1;
    }
    const int between = r - i + 1;  // the codewords' runs, the last space included
    const int codewords = between / 8;
    if (between % 8 != 0 || codewords < 2 || codewords > 31) {
        return -1;
    }
    const int end = x + static_cast<int>(17.0 * codewords * module + 0.5);
    // The last space is 1 to 6 modules wide: it starts that far before the end.
    if (end - position < 0.5 * module || end - position > 6.5 * module || position + runs.runWidth[r] < end) {
        return -1;
    }
    return end;
}

}  // namespace plexore::pdf417
