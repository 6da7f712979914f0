#pragma once
// Expected content information for the text-stage feature tables of every symbology, and its
// comparison.

#include <string>

#include "symbol/decoded_symbol.h"

namespace plexore::testing {

// The fields in which `actual` differs from `expected`, each as "name actual (expected)"; empty when
// they agree, so that EXPECT_EQ(contentDifference(...), "") names every field that is off.
inline std::string contentDifference(const ContentInfo& actual, const ContentInfo& expected) {
    std::string differences;
    const auto note = [&differences](const char* field, const std::string& got, const std::string& wanted) {
        if (got != wanted) {
            differences +=
                std::string(differences.empty() ? "" : ", ") + field + " " + got + " (" + wanted + ")";
        }
    };
    note("eci", std::to_string(actual.eci), std::to_string(expected.eci));
    note("gs1", std::to_string(actual.gs1), std::to_string(expected.gs1));
    note("readerInit", std::to_string(actual.readerInit), std::to_string(expected.readerInit));
    note("appendIndex", std::to_string(actual.appendIndex), std::to_string(expected.appendIndex));
    note("appendCount", std::to_string(actual.appendCount), std::to_string(expected.appendCount));
    note("appendId", '"' + actual.appendId + '"', '"' + expected.appendId + '"');
    return differences;
}

inline ContentInfo withEci() {
    ContentInfo c;
    c.eci = true;
    return c;
}

inline ContentInfo withGs1() {
    ContentInfo c;
    c.gs1 = true;
    return c;
}

inline ContentInfo withReaderInit() {
    ContentInfo c;
    c.readerInit = true;
    return c;
}

// Structured append (macro PDF417): symbol `index` of `count`, file id `id`.
inline ContentInfo appended(int index, int count, const char* id, bool gs1 = false) {
    ContentInfo c;
    c.gs1 = gs1;
    c.appendIndex = index;
    c.appendCount = count;
    c.appendId = id;
    return c;
}

}  // namespace plexore::testing
