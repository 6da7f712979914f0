// Structured-append sequences joined back into one message.

#include <algorithm>
#include <string>

#include "reader/result_access.h"

namespace plexore {

namespace {

// Index 0 counts as inside a sequence, being its first symbol; a negative index means the symbol
// stands alone.
bool inSequence(const Result& result) {
    return result.valid() && result.appendIndex() >= 0;
}

// All three values must agree. Two symbols with the same id but different counts, say 3 and -1 for
// not known, are treated as belonging to different sequences.
bool sameSequence(const Result& a, const Result& b) {
    return a.symbology() == b.symbology() && a.appendId() == b.appendId() &&
           a.appendCount() == b.appendCount();
}

// Lists the empty slots as 1-based positions: with slots 0 and 2 of four empty it gives "1, 3". An
// empty string means the sequence is complete, which is what the caller tests.
std::string missingOf(const std::vector<const Result*>& byIndex) {
    std::string missing;
    for (std::size_t i = 0; i < byIndex.size(); ++i) {
        if (byIndex[i] == nullptr) {
            missing += (missing.empty() ? "" : ", ") + std::to_string(i + 1);
        }
    }
    return missing;
}

}  // namespace

// Sorts the symbols into one slot per position, then joins the slots. Every check that fails ends
// the merge with an incomplete result carrying its reason, so no partial text is delivered as
// merged.
Result mergeStructuredAppend(const std::vector<Result>& results) {
    if (results.empty()) {
        return detail::ResultAccess::incomplete(Symbology::Aztec, "no symbols");
    }
    const Result& first = results.front();
    for (const Result& result : results) {
        if (!inSequence(result)) {
            return detail::ResultAccess::incomplete(result.symbology(),
                                                    "a symbol outside a structured-append sequence");
        }
        if (!sameSequence(result, first)) {
            return detail::ResultAccess::incomplete(result.symbology(), "symbols of more than one sequence");
        }
    }
    const int count = first.appendCount();
    if (count <= 0) {
        return detail::ResultAccess::incomplete(
            first.symbology(), "the length of the sequence is not known (its last symbol is missing)");
    }
    // The slots point into `results` rather than copying its elements, which holds because the
    // caller's vector outlives this call.
    std::vector<const Result*> byIndex(static_cast<std::size_t>(count), nullptr);
    for (const Result& result : results) {
        const auto index = static_cast<std::size_t>(result.appendIndex());
        // inSequence has already ruled out negative indices, so the cast cannot wrap. A count of 3
        // accepts indices 0 to 2.
        if (index >= byIndex.size()) {
            return detail::ResultAccess::incomplete(first.symbology(),
                                                    "a symbol beyond the sequence's length");
        }
        if (byIndex[index] != nullptr) {
            if (byIndex[index]->bytes() != result.bytes()) {
                return detail::ResultAccess::incomplete(
                    first.symbology(), "two different symbols at position " + std::to_string(index + 1));
            }
            continue;  // the same symbol read twice
        }
        byIndex[index] = &result;
    }
    const std::string missing = missingOf(byIndex);
    if (!missing.empty()) {
        return detail::ResultAccess::incomplete(first.symbology(),
                                                "missing symbol " + missing + " of " + std::to_string(count));
    }
    std::vector<std::uint8_t> bytes;
    for (const Result* part : byIndex) {
        bytes.insert(bytes.end(), part->bytes().begin(), part->bytes().end());
    }
    // A positive count with no slot missing guarantees that the front slot exists. The bytes
    // follow the index order, whatever order the symbols were found in.
    return detail::ResultAccess::merged(*byIndex.front(), std::move(bytes));
}

// Symbols outside a sequence pass through unchanged, and a sequence's result takes the place of
// its first symbol found: part 2 of A, a lone X, part 1 of A gives merged A, then X.
std::vector<Result> mergeStructuredAppends(const std::vector<Result>& results) {
    std::vector<Result> out;
    std::vector<bool> taken(results.size(), false);
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (taken[i]) {
            continue;
        }
        if (!inSequence(results[i])) {
            out.push_back(results[i]);
            continue;
        }
        std::vector<Result> sequence;
        // Starting at i is enough, since an earlier member of this sequence would already have
        // taken this one. The symbol at i matches itself, so `sequence` is never empty.
        for (std::size_t j = i; j < results.size(); ++j) {
            if (!taken[j] && inSequence(results[j]) && sameSequence(results[i], results[j])) {
                sequence.push_back(results[j]);
                taken[j] = true;
            }
        }
        out.push_back(mergeStructuredAppend(sequence));
    }
    return out;
}

}  // namespace plexore
