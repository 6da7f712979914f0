#include "reader/gs1.h"

#include <array>
#include <cstddef>

namespace plexore {

namespace {

// One row per two-digit prefix of the identifiers it covers: how many digits the identifier has, and
// the length of its data when that is fixed by the prefix (0: variable, ended by a group separator or
// the end of the data). Prefixes absent here are not assigned.
struct PrefixRule {
    char first;
    char second;
    int identifierDigits;
    int fixedDataLength;
};

constexpr std::array<PrefixRule, 60> kPrefixRules{{
    {'0', '0', 2, 18}, {'0', '1', 2, 14}, {'0', '2', 2, 14}, {'0', '3', 2, 14}, {'0', '4', 2, 16},
    {'1', '0', 2, 0},  {'1', '1', 2, 6},  {'1', '2', 2, 6},  {'1', '3', 2, 6},  {'1', '4', 2, 6},
    {'1', '5', 2, 6},  {'1', '6', 2, 6},  {'1', '7', 2, 6},  {'1', '8', 2, 6},  {'1', '9', 2, 6},
    {'2', '0', 2, 2},  {'2', '1', 2, 0},  {'2', '2', 2, 0},  {'2', '3', 3, 0},  {'2', '4', 3, 0},
    {'2', '5', 3, 0},  {'3', '0', 2, 0},  {'3', '1', 4, 6},  {'3', '2', 4, 6},  {'3', '3', 4, 6},
    {'3', '4', 4, 6},  {'3', '5', 4, 6},  {'3', '6', 4, 6},  {'3', '7', 2, 0},  {'3', '9', 4, 0},
    {'4', '0', 3, 0},  {'4', '1', 3, 13}, {'4', '2', 3, 0},  {'4', '3', 4, 0},  {'7', '0', 4, 0},
    {'7', '1', 3, 0},  {'7', '2', 4, 0},  {'8', '0', 4, 0},  {'8', '1', 4, 0},  {'8', '2', 4, 0},
    {'9', '0', 2, 0},  {'9', '1', 2, 0},  {'9', '2', 2, 0},  {'9', '3', 2, 0},  {'9', '4', 2, 0},
    {'9', '5', 2, 0},  {'9', '6', 2, 0},  {'9', '7', 2, 0},  {'9', '8', 2, 0},  {'9', '9', 2, 0},
    {'2', '6', 3, 0},  {'4', '4', 4, 0},  {'7', '3', 4, 0},  {'7', '4', 4, 0},  {'7', '5', 4, 0},
    {'7', '6', 4, 0},  {'7', '7', 4, 0},  {'7', '8', 4, 0},  {'7', '9', 4, 0},  {'8', '3', 4, 0},
}};

const PrefixRule* ruleFor(char first, char second) {
    for (const PrefixRule& rule : kPrefixRules) {
        if (rule.first == first && rule.second == second) {
            return &rule;
        }
    }
    return nullptr;
}

bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// The characters element strings may hold (GS1's invariant set and its extension), space excluded.
bool isElementCharacter(std::uint8_t c) {
    return c > 0x20 && c < 0x7F;
}

}  // namespace

std::optional<std::string> gs1Hri(std::span<const std::uint8_t> data) {
    std::string hri;
    std::size_t at = 0;
    while (at < data.size()) {
        if (data.size() - at < 2 || !isDigit(data[at]) || !isDigit(data[at + 1])) {
            return std::nullopt;
        }
        const PrefixRule* rule = ruleFor(static_cast<char>(data[at]), static_cast<char>(data[at + 1]));
        const std::size_t digits = rule != nullptr ? static_cast<std::size_t>(rule->identifierDigits) : 0;
        if (rule == nullptr || data.size() - at < digits) {
            return std::nullopt;
        }
        for (std::size_t k = 0; k < digits; ++k) {
            if (!isDigit(data[at + k])) {
                return std::nullopt;
            }
        }
        hri += '(';
        hri.append(data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + digits));
        hri += ')';
        at += digits;
        std::size_t end = at;
        if (rule->fixedDataLength > 0) {
            end = at + static_cast<std::size_t>(rule->fixedDataLength);
            if (end > data.size()) {
                return std::nullopt;
            }
        } else {
            while (end < data.size() && data[end] != kGroupSeparator) {
                ++end;
            }
        }
        if (end == at) {
            return std::nullopt;
        }
        for (std::size_t k = at; k < end; ++k) {
            if (!isElementCharacter(data[k])) {
                return std::nullopt;
            }
            hri += static_cast<char>(data[k]);
        }
        at = end;
        // A separator may also follow a fixed-length element string.
        if (at < data.size() && data[at] == kGroupSeparator) {
            ++at;
        }
    }
    if (hri.empty()) {
        return std::nullopt;
    }
    return hri;
}

}  // namespace plexore
