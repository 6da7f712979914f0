/*
 * Turns eight measured pixel widths into a codeword by exact match against the pattern tables.
 * normalizeWidths scales the widths to modules, patternKey packs them into one integer, and a
 * binary search finds that integer in a sorted index shared by both lookups. The index is built on
 * the first search that needs it; widths that give no key are turned away before that.
 */
#include "pdf417/codeword_lookup.h"

#include <algorithm>
#include <vector>

namespace plexore::pdf417 {

namespace {

// Packs elements 1..6 into 3 bits each; -1 when an element is outside that range (no pattern).
std::int32_t patternKey(const ModuleWidths& e) {
    std::int32_t key = 0;
    for (int i = 0; i < kPatternElements; ++i) {
        if (e[i] < 1 || e[i] > 6) {
            return -1;
        }
        // Each width less one is 0..5 and fits 3 bits, so eight take 24 bits and a valid key is
        // never negative. Widths 2,1,1,1,1,1,1,1 give 1; 1,2,1,1,1,1,1,1 give 8.
        key |= (e[i] - 1) << (3 * i);
    }
    return key;
}

struct IndexEntry {
    std::int32_t key;
    std::int16_t table;
    std::int16_t value;
};

// All 3 x 929 patterns sorted by key; built once, read-only afterwards.
const std::vector<IndexEntry>& patternIndex() {
    // A function-local static is initialised once even when several threads make the first call.
    static const std::vector<IndexEntry> index = [] {
        std::vector<IndexEntry> entries;
        entries.reserve(kPatternTableCount * kCodewordCount);
        for (int t = 0; t < kPatternTableCount; ++t) {
            for (int v = 0; v < kCodewordCount; ++v) {
                const CodewordPattern& p = kCodewordPatterns[t * kCodewordCount + v];
                ModuleWidths e{};
                for (int i = 0; i < kPatternElements; ++i) {
                    e[i] = p[i];
                }
                // Tables are numbered from 1 here: array entry 934 has t = 1 and v = 5, and is
                // stored as table 2, value 5.
                entries.push_back(
                    {patternKey(e), static_cast<std::int16_t>(t + 1), static_cast<std::int16_t>(v)});
            }
        }
        // Stable: should a pattern ever repeat, the earlier table and entry stay first.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
        return entries;
    }();
    return index;
}

}  // namespace

ModuleWidths normalizeWidths(const std::int32_t* widths) {
    ModuleWidths e{};
    std::int64_t total = 0;
    for (int i = 0; i < kPatternElements; ++i) {
        total += widths[i];
    }
    if (total <= 0) {
        // Returning here also avoids dividing by zero; patternKey rejects the zeros.
        e.fill(0);  // matches nothing
        return e;
    }
    float f[kPatternElements];
    int s = 0;
    for (int i = 0; i < kPatternElements; ++i) {
        f[i] = static_cast<float>(kPatternModules * widths[i]) / static_cast<float>(total);
        e[i] = static_cast<std::int32_t>(kPatternModules * static_cast<std::int64_t>(widths[i]) / total);
        if (e[i] == 0) {
            e[i] = 1;
        }
        s += e[i];
    }
    // Pixel widths 5,1,1,1,2,2,4,4 total 20 and start as 4,1,1,1,1,1,3,3, sum 15. The fifth and
    // sixth elements have the largest gaps, 0.7 each, so two rounds raise them to 2 and the sum
    // reaches 17.
    for (int round = 0; round < kPatternElements && s != kPatternModules; ++round) {
        int best = -1;
        float bestGap = 0.0f;
        for (int i = 0; i < kPatternElements; ++i) {
            const float gap = f[i] - static_cast<float>(e[i]);
            if (gap > bestGap) {
                bestGap = gap;
                best = i;
            }
        }
        if (best >= 0) {
            ++e[best];
        }
        // The sum counts up even when no element had a remainder left, so the loop always ends.
        ++s;
    }
    return e;
}

CodewordMatch findCodeword(const std::int32_t* widths) {
    const std::int32_t key = patternKey(normalizeWidths(widths));
    if (key < 0) {
        return {};
    }
    const std::vector<IndexEntry>& index = patternIndex();
    auto it = std::lower_bound(index.begin(), index.end(), key,
                               [](const IndexEntry& entry, std::int32_t k) { return entry.key < k; });
    // lower_bound stops at the first key not below the wanted one, so equality must still be
    // checked.
    if (it == index.end() || it->key != key) {
        return {};
    }
    return {it->table, it->value};
}

int lookupCodeword(int table, const std::int32_t* widths) {
    if (table < 1 || table > kPatternTableCount) {
        return -2;
    }
    const std::int32_t key = patternKey(normalizeWidths(widths));
    if (key < 0) {
        return -1;
    }
    const std::vector<IndexEntry>& index = patternIndex();
    auto it = std::lower_bound(index.begin(), index.end(), key,
                               [](const IndexEntry& entry, std::int32_t k) { return entry.key < k; });
    // Entries with equal keys lie side by side, so this visits each table holding the pattern; one
    // found only in another table gives -1.
    for (; it != index.end() && it->key == key; ++it) {
        if (it->table == table) {
            return it->value;
        }
    }
    return -1;
}

}  // namespace plexore::pdf417
