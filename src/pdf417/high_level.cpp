#include "pdf417/high_level.h"

#include <array>

#include "imaging/scan_image.h"

namespace plexore::pdf417 {

namespace {

// Values 0 to 899 carry data and values from 900 up are controls, which is why the readers below
// split on 900.
constexpr std::int32_t kTextMode = 900;
constexpr std::int32_t kByteMode = 901;
constexpr std::int32_t kNumericMode = 902;
constexpr std::int32_t kByteShift = 913;
constexpr std::int32_t kByteMode6 = 924;
constexpr std::int32_t kFnc1 = 920;
constexpr std::int32_t kReaderInit = 921;
constexpr std::int32_t kMacroTerminator = 922;
constexpr std::int32_t kMacroOptionalField = 923;
constexpr std::int32_t kEciUserDefined = 925;
constexpr std::int32_t kEciGeneral = 926;
constexpr std::int32_t kEciCharacterSet = 927;
constexpr std::int32_t kMacroBlock = 928;

using SubMode = TextSubMode;

// Character of a text value 0..29 in each sub-mode; 0 marks a control value.
constexpr char kMixedChars[30] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '&', '\r', '\t', ',', ':',
                                  '#', '-', '.', '$', '/', '+', '%', '*', '=', '^', 0,   ' ',  0,    0,   0};
// The 0 entries here and in the mixed table sit only at values that textAction handles as latch or
// shift before the lookup, so they are never output as characters.
constexpr char kPunctuationChars[30] = {';', '<',  '>',  '@', '[', '\\', ']', '_', '`',  '~',
                                        '!', '\r', '\t', ',', ':', '\n', '-', '.', '$',  '/',
                                        '"', '|',  '*',  '(', ')', '?',  '{', '}', '\'', 0};

// A text value interpreted in one sub-mode: a character, a latch or a one-value shift.
struct TextAction {
    // ch is output only when both flags are false; target matters only when one of them is true.
    char ch = 0;
    bool latch = false;
    bool shift = false;
    SubMode target = SubMode::Alpha;
};

// Expects 0 <= value <= 29, as the tables have 30 entries. Meanings depend on the sub-mode: 28
// goes from Alpha to Mixed but from Mixed back to Alpha, and in Punctuation it is a quote
// character.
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

// The codeword at k of the first `length`; -1 when k lies beyond the length descriptor, -2 when it
// lies beyond the sequence itself.
std::int32_t codewordAt(const std::int32_t* codewords, int n, std::int32_t length, std::int32_t k) {
    // The length is tested first, so an index beyond both limits gives -1. With length 5 and n =
    // 3, k = 4 gives -2 and k = 5 gives -1. readMacroBlock takes -1 as the normal end of its
    // block, while -2 is a failure for both control readers.
    if (k >= length)
        return -1;
    return k < n ? codewords[k] : -2;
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
        case HighLevelStatus::MalformedNumeric:
            return "malformed numeric group";
        case HighLevelStatus::TextTooLong:
            return "text too long";
        case HighLevelStatus::ConversionFailed:
            return "character set conversion failed";
        case HighLevelStatus::MalformedControl:
            return "malformed ECI or macro control block";
        case HighLevelStatus::MalformedByte:
            return "malformed byte compaction";
        case HighLevelStatus::ReservedCodeword:
            return "reserved codeword";
    }
    return "unknown";
}

HighLevelStatus HighLevelDecoder::decodeHighLevel(const std::int32_t* codewords, int n) {
    text_.clear();
    data_.clear();
    message_.clear();
    content_ = ContentInfo{};
    pending_.clear();
    latchedSubMode_ = SubMode::Alpha;
    currentSubMode_ = SubMode::Alpha;
    if (n <= 0) {
        return HighLevelStatus::NoCodewords;
    }
    const std::int32_t length = codewords[0];
    if (length == 0) {
        return HighLevelStatus::EmptyLengthDescriptor;
    }
    HighLevelStatus status = readCodewords(codewords, n, length);
    if (status == HighLevelStatus::Ok) {
        const content::RenderedMessage message = message_.render(kBufferSize - 1);
        if (message.status == content::RenderStatus::ConversionFailed) {
            status = HighLevelStatus::ConversionFailed;
        } else if (message.status == content::RenderStatus::TooLong) {
            status = HighLevelStatus::TextTooLong;
        } else {
            text_ = message.bytes;
            // Never longer than the text and converted from the same runs, so it renders too.
            data_ = message_.render(kBufferSize - 1, content::RenderForm::Data).bytes;
            content_.eci = message_.hasEci();
            content_.unconverted = message.unconverted;
            content_.gs1 = message.gs1;
        }
    }
    message_.clear();
    if (status != HighLevelStatus::Ok) {
        content_ = ContentInfo{};
    }
    return status;
}

HighLevelStatus HighLevelDecoder::readCodewords(const std::int32_t* codewords, int n, std::int32_t length) {
    latchedMode_ = kTextMode;
    currentMode_ = kTextMode;
    for (std::int32_t j = 1; j < length; ++j) {
        if (j >= n) {
            return HighLevelStatus::LengthPastEnd;
        }
        const std::int32_t v = codewords[j];
        if (v < 0 || v > kMacroBlock) {
            return HighLevelStatus::ReservedCodeword;
        }
        if (v == kMacroBlock) {
            // The control block runs to the end of the data; what precedes it is decoded first.
            const HighLevelStatus status = readControl(v);
            return status != HighLevelStatus::Ok ? status : readMacroBlock(codewords, n, length, j + 1);
        }
        HighLevelStatus status = HighLevelStatus::Ok;
        if (v < 900) {
            status = readData(v);
        } else if (v == kEciUserDefined || v == kEciGeneral || v == kEciCharacterSet) {
            if (latchedMode_ == kByteMode && currentMode_ == latchedMode_ &&
                byteDataFollowsEci(codewords, n, length, j)) {
                // An ECI does not end byte compaction: five codewords before it are a full group
                // when the bytes go on after it.
                status = flushPending(kByteMode6);
            }
            status = status != HighLevelStatus::Ok ? status : readControl(v);
            status = status != HighLevelStatus::Ok ? status : readEci(codewords, n, length, j);
        } else {
            status = readControl(v);
            if (v == kFnc1 && j == 1) {
                message_.fnc1();  // GS1 data; elsewhere 920 is no function character and is dropped
            }
        }
        if (status != HighLevelStatus::Ok) {
            return status;
        }
    }
    if (currentMode_ != latchedMode_) {
        return HighLevelStatus::MalformedByte;  // a byte shift with nothing after it
    }
    return flushPending(latchedMode_);
}

// A data codeword joins the pending segment; under a byte shift it is decoded at once, alone.
HighLevelStatus HighLevelDecoder::readData(std::int32_t v) {
    pending_.push_back(v);
    if (currentMode_ == latchedMode_) {
        return HighLevelStatus::Ok;
    }
    const HighLevelStatus status = flushPending(currentMode_);
    currentMode_ = latchedMode_;
    return status;
}

// A control codeword ends the pending segment and a shift left over in text compaction; latches
// and the byte shift set the modes, 921 marks reader initialisation. The codewords that take
// parameters (ECI, macro block) are read by the caller.
HighLevelStatus HighLevelDecoder::readControl(std::int32_t v) {
    if (currentMode_ != latchedMode_) {
        return HighLevelStatus::MalformedByte;  // the byte shift's codeword is a control codeword
    }
    const HighLevelStatus flushed = flushPending(latchedMode_);
    if (flushed != HighLevelStatus::Ok) {
        return flushed;
    }
    currentSubMode_ = latchedSubMode_;  // a pending shift is the padding of the text run
    if (v == kTextMode || v == kByteMode || v == kNumericMode || v == kByteMode6) {
        latchedMode_ = v;
        currentMode_ = v;
        if (v == kTextMode) {
            latchedSubMode_ = SubMode::Alpha;
            currentSubMode_ = SubMode::Alpha;
        }
    } else if (v == kByteShift) {
        currentMode_ = v;
    } else if (v == kReaderInit) {
        content_.readerInit = true;
    } else if (v == kMacroTerminator || v == kMacroOptionalField) {
        return HighLevelStatus::MalformedControl;  // these belong inside a control block
    } else if (v != kFnc1 && v != kEciUserDefined && v != kEciGeneral && v != kEciCharacterSet &&
               v != kMacroBlock) {
        return HighLevelStatus::ReservedCodeword;  // 903 to 912, 914 to 919
    }
    return HighLevelStatus::Ok;
}

// True when the ECIs from `j` on are followed by a data codeword.
bool HighLevelDecoder::byteDataFollowsEci(const std::int32_t* codewords, int n, std::int32_t length,
                                          std::int32_t j) {
    std::int32_t c = codewordAt(codewords, n, length, j);
    while (c == kEciUserDefined || c == kEciGeneral || c == kEciCharacterSet) {
        j += c == kEciGeneral ? 3 : 2;
        c = codewordAt(codewords, n, length, j);
    }
    return c >= 0 && c < 900;
}

// 927 c: character set c (0..899); 926 c1 c2: 900 (c1 + 1) + c2; 925 c: 810900 + c.
HighLevelStatus HighLevelDecoder::readEci(const std::int32_t* codewords, int n, std::int32_t length,
                                          std::int32_t& j) {
    const std::int32_t kind = codewords[j];
    const int parameters = kind == kEciGeneral ? 2 : 1;
    std::int32_t values[2] = {};
    for (int k = 0; k < parameters; ++k) {
        const std::int32_t c = codewordAt(codewords, n, length, j + 1 + k);
        if (c == -2) {
            return HighLevelStatus::LengthPastEnd;
        }
        // A parameter must be a data codeword. The -1 for a descriptor that ends inside the ECI is
        // caught here too.
        if (c < 0 || c >= 900) {
            return HighLevelStatus::MalformedControl;
        }
        values[k] = c;
    }
    j += parameters;
    if (kind == kEciCharacterSet) {
        message_.eci(values[0]);
    } else if (kind == kEciGeneral) {
        // The three ranges join without overlap: 926 0 0 gives 900, 926 899 899 gives 900 * 900 +
        // 899 = 810899, and 925 0 gives 810900.
        message_.eci(900 * (values[0] + 1) + values[1]);
    } else {
        message_.eci(810900 + values[0]);
    }
    return HighLevelStatus::Ok;
}

// The control block closes the data: a segment index of two codewords (five digits in numeric
// compaction), the file id up to the next control codeword, then optional fields (923, a designator
// and at least one codeword; 1 is the segment count, in numeric compaction) and, in the last
// segment, the terminator 922 as the block's last codeword. The index is 0-based.
HighLevelStatus HighLevelDecoder::readMacroBlock(const std::int32_t* codewords, int n, std::int32_t length,
                                                 std::int32_t j) {
    std::int32_t index[2] = {};
    for (int k = 0; k < 2; ++k) {
        const std::int32_t c = codewordAt(codewords, n, length, j + k);
        if (c == -2) {
            return HighLevelStatus::LengthPastEnd;
        }
        if (c < 0 || c >= 900) {
            return HighLevelStatus::MalformedControl;
        }
        index[k] = c;
    }
    std::string digits;
    if (!numericGroupDigits(index, 2, digits) || digits.size() != 5) {
        return HighLevelStatus::MalformedControl;
    }
    content_.appendIndex = std::stoi(digits);
    j += 2;
    std::string fileId;
    for (std::int32_t c = codewordAt(codewords, n, length, j); c >= 0 && c < 900;
         c = codewordAt(codewords, n, length, ++j)) {
        // Each file id codeword as three digits, the form the symbol gives it in.
        const char triple[3] = {static_cast<char>('0' + c / 100), static_cast<char>('0' + c / 10 % 10),
                                static_cast<char>('0' + c % 10)};
        fileId.append(triple, 3);
    }
    bool last = false;
    while (true) {
        const std::int32_t c = codewordAt(codewords, n, length, j);
        if (c == -2) {
            return HighLevelStatus::LengthPastEnd;
        }
        if (c == -1) {
            break;
        }
        if (c == kMacroTerminator) {
            const std::int32_t after = codewordAt(codewords, n, length, j + 1);
            if (after != -1) {
                return after == -2 ? HighLevelStatus::LengthPastEnd : HighLevelStatus::MalformedControl;
            }
            last = true;
            break;
        }
        if (c != kMacroOptionalField) {
            return HighLevelStatus::MalformedControl;
        }
        const HighLevelStatus status = readMacroField(codewords, n, length, j);
        if (status != HighLevelStatus::Ok) {
            return status;
        }
    }
    content_.appendId = fileId;
    if (last && content_.appendCount < 0) {
        content_.appendCount = content_.appendIndex + 1;
    }
    // A count that does not cover the index is not the symbol's: it is dropped, the text stands.
    if (content_.appendCount >= 0 && content_.appendCount <= content_.appendIndex) {
        content_.appendCount = -1;
    }
    return HighLevelStatus::Ok;
}

// One optional field at j (its 923): the designator 0..6 and its codewords up to the next control
// codeword, at least one. The numeric fields (1 segment count, 2 time stamp, 5 file size, 6
// checksum) are well-formed numeric groups; the segment count has at most five digits.
HighLevelStatus HighLevelDecoder::readMacroField(const std::int32_t* codewords, int n, std::int32_t length,
                                                 std::int32_t& j) {
    const std::int32_t designator = codewordAt(codewords, n, length, j + 1);
    if (designator == -2) {
        return HighLevelStatus::LengthPastEnd;
    }
    if (designator < 0 || designator > 6) {
        return HighLevelStatus::MalformedControl;
    }
    const std::int32_t start = j + 2;
    std::int32_t end = start;
    for (std::int32_t c = codewordAt(codewords, n, length, end); c >= 0 && c < 900;
         c = codewordAt(codewords, n, length, ++end)) {
    }
    if (end == start) {
        return codewordAt(codewords, n, length, end) == -2 ? HighLevelStatus::LengthPastEnd
                                                           : HighLevelStatus::MalformedControl;
    }
    const bool numeric = designator == 1 || designator == 2 || designator == 5 || designator == 6;
    std::string digits;
    for (std::int32_t group = start; numeric && group < end; group += 15) {
        const int size = end - group < 15 ? end - group : 15;
        if (!numericGroupDigits(codewords + group, size, digits)) {
            return HighLevelStatus::MalformedControl;
        }
    }
    if (designator == 1) {
        if (end - start > 2 || digits.empty() || digits.size() > 5) {
            return HighLevelStatus::MalformedControl;
        }
        content_.appendCount = std::stoi(digits);
    }
    j = end;
    return HighLevelStatus::Ok;
}

HighLevelStatus HighLevelDecoder::flushPending(std::int32_t mode) {
    HighLevelStatus status = HighLevelStatus::Ok;
    const int count = static_cast<int>(pending_.size());
    if (count == 0) {
        return status;
    }
    if (mode == kTextMode) {
        decodeTextSegment(pending_.data(), count);
    } else if (mode == kByteMode || mode == kByteShift || mode == kByteMode6) {
        status = decodeByteSegment(pending_.data(), count, mode);
    } else if (mode == kNumericMode) {
        status = decodeNumericSegment(pending_.data(), count);
    }
    pending_.clear();
    return status;
}

void HighLevelDecoder::decodeTextSegment(const std::int32_t* codewords, int count) {
    for (int i = 0; i < 2 * count; ++i) {
        // Each codeword holds two values, high * 30 + low. In Lower, 812 splits into 27 and 2: a
        // shift to Alpha, then 'C', after which the sub-mode is Lower again.
        const int value = (i % 2 == 0) ? codewords[i / 2] / 30 : codewords[i / 2] % 30;
        const TextAction action = textAction(currentSubMode_, value);
        if (action.latch) {
            latchedSubMode_ = action.target;
            currentSubMode_ = latchedSubMode_;
        } else if (action.shift) {
            // latchedSubMode_ stays as it is, so the next character can return to it. A shift at
            // the end of a segment outputs nothing and still applies to the next text flush. The
            // value 29 gives no character in any sub-mode, only a shift or a latch.
            currentSubMode_ = action.target;
        } else {
            message_.data(static_cast<std::uint8_t>(action.ch));
            currentSubMode_ = latchedSubMode_;
        }
    }
}

HighLevelStatus HighLevelDecoder::decodeByteSegment(const std::int32_t* codewords, int count,
                                                    std::int32_t mode) {
    // Byte mode 901 keeps its last five codewords as single bytes (a length not a multiple of 6);
    // the shift and the six-byte mode group every full five.
    constexpr std::uint64_t kSixBytes = std::uint64_t{1} << 48;
    const int minimum = (mode == kByteMode) ? 6 : 5;
    while (count >= minimum) {
        std::uint64_t value = 0;
        for (int i = 0; i < 5; ++i) {
            value = value * 900 + static_cast<std::uint64_t>(codewords[i]);
        }
        if (value >= kSixBytes) {
            return HighLevelStatus::MalformedByte;
        }
        for (int shift = 40; shift >= 0; shift -= 8) {
            message_.binary(static_cast<std::uint8_t>((value >> shift) & 0xFF));
        }
        codewords += 5;
        count -= 5;
    }
    for (int i = 0; i < count; ++i) {
        if (codewords[i] > 255) {
            return HighLevelStatus::MalformedByte;
        }
        message_.binary(static_cast<std::uint8_t>(codewords[i]));
    }
    return HighLevelStatus::Ok;
}

HighLevelStatus HighLevelDecoder::decodeNumericSegment(const std::int32_t* codewords, int count) {
    // Every numeric segment ends in "$$$\r": the line feed of its last group is left out.
    std::string digits;
    for (int start = 0; start < count; start += 15) {
        const int size = (count - start < 15) ? count - start : 15;
        // The leading 1 marks the group's start; anything else is no numeric group.
        if (!numericGroupDigits(codewords + start, size, digits)) {
            return HighLevelStatus::MalformedNumeric;
        }
        message_.literal("Number $$$ ");
        message_.digits(digits);
        message_.literal(start + size >= count ? "$$$\r" : "$$$\r\n");
    }
    return HighLevelStatus::Ok;
}

// Converts base 900 to decimal digit by digit, since 15 codewords do not fit in 64 bits. The
// codewords 1 and 223 go 1, 9, 900, 1123, and dropping the leading 1 leaves "123". That 1
// preserves leading zeros: 1 and 107 make 1007, so "007". Needs 1 to 15 codewords. Returns false
// with out empty when the leading digit is not 1.
bool numericGroupDigits(const std::int32_t* codewords, int count, std::string& out) {
    constexpr int kDigits = 45;         // 900^15 < 10^45
    std::array<int, kDigits> digits{};  // digits[0] is the least significant
    auto addValue = [&digits](int value) {
        // value doubles as the carry: adding 17 to a lowest digit of 5 gives 22, which stores 2
        // and carries 2. The loop ends once nothing is left to carry.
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
        // Moves from the top down so that each digit is read before it is overwritten; going
        // upwards would repeat the lowest two digits through the whole array.
        for (int i = kDigits - 1; i >= 2; --i) {  // then times 100
            digits[i] = digits[i - 2];
        }
        digits[1] = 0;
        digits[0] = 0;
        addValue(codewords[c]);
    }
    out.clear();
    int i = kDigits - 1;
    while (i >= 0 && digits[i] == 0) {
        --i;
    }
    // A group value of 0 leaves i at -1; it passes as valid with no digits, so callers that need a
    // number also check for an empty result.
    if (i >= 0 && digits[i] != 1) {
        return false;
    }
    for (--i; i >= 0; --i) {
        out.push_back(static_cast<char>('0' + digits[i]));
    }
    return true;
}

}  // namespace plexore::pdf417
