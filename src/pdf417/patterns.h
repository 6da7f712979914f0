#pragma once
// Start and stop pattern tests on a run list.

#include <array>

#include "pdf417/run_list.h"

namespace plexore::pdf417 {

// Run widths in modules, dark first.
inline constexpr std::array<int, 8> kStartPatternModules{8, 1, 1, 1, 1, 1, 1, 3};
inline constexpr std::array<int, 9> kStopPatternModules{7, 1, 1, 3, 1, 1, 1, 2, 1};

inline constexpr double kScanTolerance = 0.49;   // horizontal search
inline constexpr double kFollowTolerance = 0.3;  // following a found pattern along its edges

// Runs i .. i+7 against the start pattern 8,1,1,1,1,1,1,3 modules. Each run is compared with the
// module size of the first bar only: a run passes when the smaller of the two module estimates is
// at least `tolerance` times the larger. On a match, *trailX (if given) is the last pixel of the
// pattern for a pattern whose first pixel lies at leadX. Needs i + 7 < runCount.
bool isStartPattern(const RunList& runs, int i, double tolerance, int leadX, int* trailX);

// Runs i .. i+7 against the start pattern read from right to left, 3,1,1,1,1,1,1,8 modules, as a
// symbol turned half a turn shows it; as isStartPattern.
bool isTurnedStartPattern(const RunList& runs, int i, double tolerance);

// Runs i .. i+8 against the stop pattern 7,1,1,3,1,1,1,2,1 modules; as isStartPattern.
bool isStopPattern(const RunList& runs, int i, double tolerance, int leadX, int* trailX);

// CompactEnd: the single bar that ends every row of a compact symbol, in place of the stop pattern;
// CompactOpenEnd: where the rows of a compact symbol cut off just before that bar end;
// CompactWalkedEnd: that bar found after whole codewords where little quiet zone follows it.
enum class PatternKind : int {
    Start = 0,
    Stop = 1,
    CompactEnd = 2,
    CompactOpenEnd = 3,
    CompactWalkedEnd = 4
};

// Whether some dark run of the list starts the pattern (only dark runs with the whole pattern
// inside the list are tried).
bool containsPattern(const RunList& runs, PatternKind kind, double tolerance);

// The end bar of a compact symbol after a start pattern of module size `module` whose last run is
// i - 1: the dark run before the first light run of at least 6.5 modules (or before the last run
// of the list, light, where the row leaves the picture), when the runs between come in whole
// codewords (8 runs each, 2 to 31 of them, 17 modules each within a fifth) and the bar is 0.4 to
// 2.5 modules wide. Returns its run index and its first pixel (`x` is where run i starts), or -1.
int findCompactEnd(const RunList& runs, int i, int x, double module, int& barX);

// The end bar of a compact symbol whose quiet zone is narrower than findCompactEnd needs (clutter
// close by): the runs from i on read as whole codewords of one cluster (2 to 31, 17 modules each
// within a fifth), and the run after the last of them is a bar 0.4 to 2.5 modules wide with more
// than 1.5 modules of light after it. Returns its run index and first pixel as findCompactEnd.
int findCompactEndAfterCodewords(const RunList& runs, int i, int x, double module, int& barX);

// The end of a compact symbol whose end bar is missing (the picture cut it off): the runs from i on
// are whole codewords whose last space runs into the first light run of at least 6.5 modules, or
// into the last run of the list. Returns the end estimated from the codeword count (17 modules
// each from `x`), where that light run must lie, or -1.
int findCompactOpenEnd(const RunList& runs, int i, int x, double module);

}  // namespace plexore::pdf417
