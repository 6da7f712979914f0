#include "pdf417/high_level.h"

namespace plexore {

namespace {

constexpr std::int32_t kTextMode = 900;
constexpr std::int32_t kByteMode = 901;
constexpr std::int32_t kNumericMode = 902;
constexpr std::int32_t kByteShift = 913;
constexpr std::int32_t kByteMode6 = 924;

enum class SubMode { Alpha, Lower, Mixed, Punctuation };

// Character of a text value 0..29 in each sub-mode; 0 marks a control value.
constexpr char kMixedChars[30] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '&', '\r', '\t', ',', ':',
                                  '#', '-', '.', '$', '/', '+', '%', '*', '=', '^', 0,   ' ',  0,    0,   0};
constexpr char kPunctuationChars[30] = {';', '<',  '>',  '@', '[', '\\', ']', '_', '`',  '~',
                                        '!', '\r', '\t', ',', ':', '\n', '-', '.', '$',  '/',
                                        '"', '|',  '*',  '(', ')', '?',  '{', '}', '\'', 0};

// A text value interpreted in one sub-mode: a character, a latch or a one-value shift.
struct TextAction {
    char ch = 0;
    bool latch = false;
    bool shift = false;
    SubMode target = SubMode::Alpha;
};

TextAction textAction(SubMode mode, int value) {
    switch (mode) {
        case SubMode::Alpha:
        case SubMode::Lower:
            if (value < 26) {
                return {static_cast<char>((mode == SubMode::Alpha ? 'A' : 'a') + value)};
            }
            if (value == 26) {
                return {' '};
            }
            if (value == 27) {
                // Alpha latches Lower; Lower shifts to Alpha for one value.
                return mode == SubMode::Alpha ? TextAction{0, true, false, SubMode::Lower}
                                              : TextAction{0, false, true, SubMode::Alpha};
            }
            if (value == 28) {
                return {0, true, false, SubMode::Mixed};
            }
            return {0, false, true, SubMode::Punctuation};
        case SubMode::Mixed:
            if (value == 25) {
                return {0, true, false, SubMode::Punctuation};
            }
            if (value == 27) {
                return {0, true, false, SubMode::Lower};
            }
            if (value == 28) {
                return {0, true, false, SubMode::Alpha};
            }
            if (value == 29) {
                return {0, false, true, SubMode::Punctuation};
            }
            return {kMixedChars[value]};
        case SubMode::Punctuation:
            if (value == 29) {
                return {0, true, false, SubMode::Alpha};
            }
            return {kPunctuationChars[value]};
    }
    return {};
}

}  // namespace

const char* toString(HighLevelStatus status) {
    switch (status) {
        case HighLevelStatus::Ok:
            return "ok";
        case HighLevelStatus::NoCodewords:
            return "no codewords";
        case HighLevelStatus::EmptyLengthDescriptor:
            return "length descriptor 0";
        case HighLevelStatus::LengthPastEnd:
            return "length descriptor past the end";
        case HighLevelStatus::DataAfterMalformedNumeric:
            return "data after a malformed numeric group";
        case HighLevelStatus::TextTooLong:
            return "text too long";
    }
    return "unknown";
}

void HighLevelDecoder::clearText() {
    length_ = 0;
    text_[0] = 0;
    overflow_ = false;
}

void HighLevelDecoder::append(char ch) {
    if (length_ + 1 >= kBufferSize) {
        overflow_ = true;
        return;
    }
    text_[length_++] = ch;
    text_[length_] = 0;
}

void HighLevelDecoder::append(const char* s) {
    for (; *s != 0; ++s) {
        append(*s);
    }
}

void HighLevelDecoder::appendHexByte(unsigned value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    append(kHex[(value >> 4) & 0xF]);
    append(kHex[value & 0xF]);
}

HighLevelStatus HighLevelDecoder::decodeHighLevel(const std::int32_t* codewords, int n) {
    clearText();
    numericError_ = false;
    pending_.clear();
    if (n <= 0) {
        return HighLevelStatus::NoCodewords;
    }
    const std::int32_t length = codewords[0];
    if (length == 0) {
        return HighLevelStatus::EmptyLengthDescriptor;
    }
    std::int32_t latched = kTextMode;
    std::int32_t current = kTextMode;
    for (std::int32_t j = 1; j < length; ++j) {
        if (j >= n) {
            return HighLevelStatus::LengthPastEnd;
        }
        const std::int32_t v = codewords[j];
        if (v < 900) {
            if (numericError_) {
                return HighLevelStatus::DataAfterMalformedNumeric;
            }
            pending_.push_back(v);
            if (current != latched) {  // a byte shift covers this one codeword
                decodeSegment(pending_.data(), static_cast<int>(pending_.size()), current);
                pending_.clear();
                current = latched;
            }
            continue;
        }
        if (!pending_.empty()) {
            decodeSegment(pending_.data(), static_cast<int>(pending_.size()), latched);
            pending_.clear();
        }
        if (v == kTextMode || v == kByteMode || v == kNumericMode || v == kByteMode6) {
            latched = v;
            current = v;
        } else if (v == kByteShift) {
            current = v;
        }
        // Other control codewords change nothing; the codewords after them are read as data.
    }
    if (!pending_.empty()) {
        decodeSegment(pending_.data(), static_cast<int>(pending_.size()), latched);
        pending_.clear();
    }
    return overflow_ ? HighLevelStatus::TextTooLong : HighLevelStatus::Ok;
}

void HighLevelDecoder::decodeSegment(const std::int32_t* codewords, int count, std::int32_t mode) {
    if (mode == kTextMode) {
        decodeTextSegment(codewords, count);
    } else if (mode == kByteMode || mode == kByteShift || mode == kByteMode6) {
        decodeByteSegment(codewords, count, mode);
    } else if (mode == kNumericMode) {
        decodeNumericSegment(codewords, count);
    }
}

void HighLevelDecoder::decodeTextSegment(const std::int32_t* codewords, int count) {
    SubMode latched = SubMode::Alpha;
    SubMode current = SubMode::Alpha;
    for (int i = 0; i < 2 * count; ++i) {
        const int value = (i % 2 == 0) ? codewords[i / 2] / 30 : codewords[i / 2] % 30;
        const TextAction action = textAction(current, value);
        if (action.latch) {
            latched = action.target;
            current = action.target;
        } else if (action.shift) {
            current = action.target;
        } else {
            append(action.ch);
            current = latched;
        }
    }
}

void HighLevelDecoder::decodeByteSegment(const std::int32_t* codewords, int count, std::int32_t mode) {
    // Byte mode 901 keeps its last five codewords as single bytes (a length not a multiple of 6);
    // the shift and the six-byte mode group every full five.
    const int minimum = (mode == kByteMode) ? 6 : 5;
    while (count >= minimum) {
        std::uint64_t value = 0;
        for (int i = 0; i < 5; ++i) {
            value = value * 900 + static_cast<std::uint64_t>(codewords[i]);
        }
        for (int shift = 40; shift >= 0; shift -= 8) {
            appendHexByte(static_cast<unsigned>((value >> shift) & 0xFF));
        }
        codewords += 5;
        count -= 5;
    }
    for (int i = 0; i < count; ++i) {
        appendHexByte(static_cast<unsigned>(codewords[i]) & 0xFF);
    }
}

void HighLevelDecoder::decodeNumericSegment(const std::int32_t* codewords, int count) {
    for (int start = 0; start < count; start += 15) {
        const int size = (count - start < 15) ? count - start : 15;
        decodeNumericGroup(codewords + start, size);
    }
    // Every numeric segment ends in "$$$\r": the line feed of its last group is dropped.
    if (length_ > 0) {
        text_[--length_] = 0;
    }
}

void HighLevelDecoder::decodeNumericGroup(const std::int32_t* codewords, int count) {
    constexpr int kDigits = 45;         // 900^15 < 10^45
    std::array<int, kDigits> digits{};  // digits[0] is the least significant
    auto addValue = [&digits](int value) {
        for (int i = 0; i < kDigits && value != 0; ++i) {
            value += digits[i];
            digits[i] = value % 10;
            value /= 10;
        }
    };
    addValue(codewords[0]);
    for (int c = 1; c < count; ++c) {
        int carry = 0;
        for (int i = 0; i < kDigits; ++i) {  // times 9
            const int v = digits[i] * 9 + carry;
            digits[i] = v % 10;
            carry = v / 10;
        }
        for (int i = kDigits - 1; i >= 2; --i) {  // then times 100
            digits[i] = digits[i - 2];
        }
        digits[1] = 0;
        digits[0] = 0;
        addValue(codewords[c]);
    }
    append("Number $$$ ");
    int i = kDigits - 1;
    while (i >= 0 && digits[i] == 0) {
        --i;
    }
    if (i >= 0 && digits[i] != 1) {
        // The leading 1 marks the group's start; anything else means the group is damaged.
        append("<xxx>");
        numericError_ = true;
    } else {
        for (--i; i >= 0; --i) {
            append(static_cast<char>('0' + digits[i]));
        }
    }
    append("$$$\r\n");
}

}  // namespace plexore
