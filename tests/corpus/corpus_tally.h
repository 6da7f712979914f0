#pragma once
// How each corpus item came out, and the read/total tables per variant and per symbol.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "manifest.h"

namespace plexore::corpus {

enum class Outcome {
    Read,             // the expected bytes exactly
    Missed,           // nothing delivered where a symbol was expected
    Wrong,            // a non-empty text that differs from the expected bytes
    EmptyAsExpected,  // nothing delivered for a picture that must give nothing
    FalseRead,        // a text delivered for a picture that must give nothing
    Unloadable,       // the image file could not be read
};

const char* toString(Outcome outcome);

// Compares the delivered text with what the item expects.
Outcome classify(const ManifestItem& item, bool loaded, const std::string& output);

// Whether the outcome is acceptable: decode items must be read exactly, nodecode items must give
// nothing, stretch items (beyond what the reader is built for) may be read exactly or give nothing.
bool passes(const ManifestItem& item, Outcome outcome);

// Groups degradations with a strength parameter ("blur1.3", "rot-25") under one name; exact quarter
// turns and the others keep their own.
std::string variantFamily(const std::string& variant);

class CorpusTally {
  public:
    void add(const ManifestItem& item, Outcome outcome);
    void print(std::ostream& out) const;

  private:
    struct Count {
        int read = 0;
        int total = 0;
    };
    using Table = std::vector<std::pair<std::string, Count>>;  // in order of first appearance

    static Count& entry(Table& table, const std::string& key);
    static void printTable(std::ostream& out, const char* heading, const Table& table);

    Table byVariant_;
    Table bySymbol_;
    Table byTier_;
    Count negatives_;  // read = gave nothing
    Count stretch_;    // read = read exactly
};

}  // namespace plexore::corpus
