/*
 * Judges each delivered text against its manifest item and sums the judgements into printable
 * tables. An item first goes through classify(), which yields an outcome; that outcome then feeds
 * both passes(), for the verdict, and CorpusTally::add(), for the counts. Decode items are counted
 * once in each of the three tables, while nodecode and stretch items have counters of their own
 * and stay out of the read rates. Rows are kept in order of first appearance and sorted only when
 * printed.
 */
#include "corpus_tally.h"

#include <algorithm>
#include <cctype>
#include <iomanip>

namespace plexore::corpus {

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

// Orders digit runs by their value, so "L2" comes before "L10".
bool naturalLess(const std::string& a, const std::string& b) {
    // Each text has its own cursor, because digit runs of different positions or lengths move them
    // apart.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) {
                ++endA;
            }
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) {
                ++endB;
            }
            const std::string numberA = a.substr(i, endA - i);
            const std::string numberB = b.substr(j, endB - j);
            // Without leading zeros the longer run is the larger number: "2" has one digit and
            // "10" has two, so "L2" comes first. Runs of equal length compare as text in numeric
            // order. Nothing is converted, so a long run cannot overflow.
            if (numberA.size() != numberB.size()) {
                return numberA.size() < numberB.size();
            }
            if (numberA != numberB) {
                return numberA < numberB;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            return a[i] < b[j];
        }
        ++i;
        ++j;
    }
    // At least one text is used up here, and the one with less left comes first. Equal texts give
    // 0 < 0, which is false, as std::sort requires of its comparison.
    return a.size() - i < b.size() - j;
}

}  // namespace

// "blur1.3" becomes "blur" and "rot-25" joins the common rotation row, while "rot90" and names
// such as "clean" or "mirror" are returned unchanged.
std::string variantFamily(const std::string& variant) {
    for (const char* family : {"blur", "noise", "jpeg"}) {
        if (startsWith(variant, family)) {
            return family;
        }
    }
    if (startsWith(variant, "rot") && variant != "rot90" && variant != "rot180" && variant != "rot270") {
        return "rot (not a quarter turn)";
    }
    return variant;
}

const char* toString(Outcome outcome) {
    switch (outcome) {
        case Outcome::Read:
            return "read";
        case Outcome::Missed:
            return "missed";
        case Outcome::Wrong:
            return "WRONG";
        case Outcome::EmptyAsExpected:
            return "empty";
        case Outcome::FalseRead:
            return "WRONG (must give nothing)";
        case Outcome::Unloadable:
            return "image unreadable";
    }
    return "?";
}

Outcome classify(const ManifestItem& item, bool loaded, const std::string& output) {
    // This has to come first: an unloaded image has an empty output, which a nodecode item would
    // otherwise count as a success.
    if (!loaded) {
        return Outcome::Unloadable;
    }
    if (item.expect() == "nodecode") {
        return output.empty() ? Outcome::EmptyAsExpected : Outcome::FalseRead;
    }
    // Compared before the test for emptiness, so an empty output is a miss only when the label is
    // not empty.
    if (output == item.expected) {
        return Outcome::Read;
    }
    return output.empty() ? Outcome::Missed : Outcome::Wrong;
}

// Any other expectation, including a missing note, is held to the strict decode rule. An
// unloadable image passes under none of them.
bool passes(const ManifestItem& item, Outcome outcome) {
    const std::string expect = item.expect();
    if (expect == "nodecode") {
        return outcome == Outcome::EmptyAsExpected;
    }
    if (expect == "stretch") {
        return outcome == Outcome::Read || outcome == Outcome::Missed;
    }
    return outcome == Outcome::Read;
}

// Finds the row by linear search or appends a zeroed one. The reference holds only until the same
// table grows again.
CorpusTally::Count& CorpusTally::entry(Table& table, const std::string& key) {
    auto found = std::find_if(table.begin(), table.end(), [&](const auto& row) { return row.first == key; });
    if (found == table.end()) {
        table.emplace_back(key, Count{});
        return table.back().second;
    }
    return found->second;
}

void CorpusTally::add(const ManifestItem& item, Outcome outcome) {
    const std::string expect = item.expect();
    if (expect == "nodecode") {
        negatives_.total += 1;
        negatives_.read += outcome == Outcome::EmptyAsExpected ? 1 : 0;
        return;
    }
    if (expect == "stretch") {
        stretch_.total += 1;
        stretch_.read += outcome == Outcome::Read ? 1 : 0;
        return;
    }
    const int read = outcome == Outcome::Read ? 1 : 0;
    // The three pointers lead into three different tables, so a row appended to one cannot
    // invalidate the pointer into another.
    for (Count* count : {&entry(byVariant_, variantFamily(item.variant)), &entry(bySymbol_, item.symbol),
                         &entry(byTier_, item.note("tier"))}) {
        count->read += read;
        count->total += 1;
    }
}

void CorpusTally::printTable(std::ostream& out, const char* heading, const Table& table) {
    out << heading << " (symbols expected to be read)\n";
    // The table is const, so a copy is sorted and the stored order stays as it was.
    Table sorted = table;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return naturalLess(a.first, b.first); });
    for (const auto& [key, count] : sorted) {
        const double rate = count.total == 0 ? 0.0 : 100.0 * count.read / count.total;
        out << "  " << std::left << std::setw(24) << key << std::right << std::setw(5) << count.read << " /"
            << std::setw(4) << count.total << std::setw(8) << std::fixed << std::setprecision(1) << rate
            << "%\n";
    }
}

void CorpusTally::print(std::ostream& out) const {
    printTable(out, "By tier", byTier_);
    printTable(out, "By variant", byVariant_);
    printTable(out, "By symbol", bySymbol_);
    out << "Pictures that must give nothing: " << negatives_.read << " / " << negatives_.total
        << " gave nothing\n";
    out << "Beyond the reader's range (optional): " << stretch_.read << " / " << stretch_.total << " read\n";
}

}  // namespace plexore::corpus
