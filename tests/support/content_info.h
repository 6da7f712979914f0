#pragma once
// Expected content information for the text-stage feature tables of every symbology.

#include "symbol/decoded_symbol.h"

namespace plexore::testing {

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
