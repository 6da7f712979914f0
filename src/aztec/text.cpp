#include "aztec/text.h"

#include <cstring>

#include "imaging/scan_image.h"

namespace plexore::aztec {
namespace {

// What one symbol value does in one mode.
enum class Action : std::uint8_t { Nothing, Byte, BytePair, Latch, PunctShift, UpperShift, ByteShift, Flag };

struct SymbolAction {
    Action action = Action::Nothing;
    std::uint8_t first = 0;   // the byte, or the first of a pair, or the latch target
    std::uint8_t second = 0;  // the second byte of a pair
};

constexpr SymbolAction byte(int b) {
    return {Action::Byte, static_cast<std::uint8_t>(b), 0};
}
// The target mode travels in the byte field first; applyCharacter casts it back to AztecMode.
constexpr SymbolAction latch(AztecMode m) {
    return {Action::Latch, static_cast<std::uint8_t>(m), 0};
}

constexpr SymbolAction upperAction(int v) {
    if (v == 0)
        return {Action::PunctShift};
    if (v == 1)
        return byte(' ');
    // Value 2 is 'A' and value 27 is 'Z'; lowerAction has the same layout.
    if (v <= 27)
        return byte('A' + v - 2);
    if (v == 28)
        return latch(AztecMode::Lower);
    if (v == 29)
        return latch(AztecMode::Mixed);
    if (v == 30)
        return latch(AztecMode::Digit);
    return {Action::ByteShift};
}

constexpr SymbolAction lowerAction(int v) {
    if (v == 0)
        return {Action::PunctShift};
    if (v == 1)
        return byte(' ');
    if (v <= 27)
        return byte('a' + v - 2);
    if (v == 28)
        return {Action::UpperShift};
    if (v == 29)
        return latch(AztecMode::Mixed);
    if (v == 30)
        return latch(AztecMode::Digit);
    return {Action::ByteShift};
}

constexpr SymbolAction mixedAction(int v) {
    constexpr std::uint8_t kHigh[] = {64, 92, '^', '_', 96, 124, '~', 127};  // values 20..27
    if (v == 0)
        return {Action::PunctShift};
    if (v == 1)
        return byte(' ');
    if (v <= 14)
        return byte(v - 1);  // control codes 1..13
    // The control codes continue after a gap: value 14 gave code 13, while 15 gives 27 and 19
    // gives 31.
    if (v <= 19)
        return byte(v + 12);  // control codes 27..31
    if (v <= 27)
        return byte(kHigh[v - 20]);
    if (v == 28)
        return latch(AztecMode::Lower);
    if (v == 29)
        return latch(AztecMode::Upper);
    if (v == 30)
        return latch(AztecMode::Punct);
    return {Action::ByteShift};
}

constexpr SymbolAction punctAction(int v) {
    constexpr std::uint8_t kBrackets[] = {'[', ']', '{', '}'};  // values 27..30
    // FLG(n): a 3-bit n follows, then n ECI digits (n = 0 is FNC1).
    if (v == 0)
        return {Action::Flag};
    if (v == 1)
        return byte(13);
    if (v == 2)
        return {Action::BytePair, 13, 10};
    if (v == 3)
        return {Action::BytePair, '.', ' '};
    if (v == 4)
        return {Action::BytePair, ',', ' '};
    if (v == 5)
        return {Action::BytePair, ':', ' '};
    // Two runs of consecutive ASCII codes follow: values 6 to 20 give 33 to 47, and values 21 to
    // 26 give 58 to 63. The digits between them have their own mode.
    if (v <= 20)
        return byte(33 + v - 6);
    if (v <= 26)
        return byte(58 + v - 21);
    if (v <= 30)
        return byte(kBrackets[v - 27]);
    return latch(AztecMode::Upper);
}

constexpr SymbolAction digitAction(int v) {
    if (v == 0)
        return {Action::PunctShift};
    if (v == 1)
        return byte(' ');
    if (v <= 11)
        return byte('0' + v - 2);
    if (v == 12)
        return byte(',');
    if (v == 13)
        return byte('.');
    if (v == 14)
        return latch(AztecMode::Upper);
    if (v == 15)
        return {Action::UpperShift};
    return {Action::Nothing};  // 4-bit symbols never carry 16..31
}

constexpr SymbolAction actionFor(AztecMode mode, int v) {
    switch (mode) {
        case AztecMode::Upper:
            return upperAction(v);
        case AztecMode::Lower:
            return lowerAction(v);
        case AztecMode::Mixed:
            return mixedAction(v);
        case AztecMode::Punct:
            return punctAction(v);
        case AztecMode::Digit:
            return digitAction(v);
    }
    return {};
}

// A codeword whose first width-1 bits are all equal carries a stuffed last bit.
bool hasStuffedBit(std::int32_t codeword, int width) {
    // With width 6, codewords 000001 and 111110 both have five equal leading bits, so their last
    // bit is filler and five bits are data. 000011 has mixed leading bits and counts in full.
    const std::int32_t head = codeword >> 1;
    const std::int32_t ones = (1 << (width - 1)) - 1;
    return head == 0 || head == ones;
}

}  // namespace

AztecStatus AztecTextDecoder::decode(int n, int width, const std::int32_t* codewords, char* text) noexcept {
    state_ = AztecTextState{};
    message_.clear();
    header_ = Header::None;
    headerLetters_.clear();
    content_ = ContentInfo{};
    textLength_ = 0;
    failed_ = false;
    broken_ = false;
    bitsTaken_ = 0;
    lastZeroBit_ = -1;
    outputEnd_ = 0;
    byteRunStart_ = 0;
    symbolGaveOutput_ = false;
    if (text == nullptr)
        return AztecStatus::TextFailed;
    text[0] = '\0';
    try {
        decodeBits(n, width, codewords);
        return finish(text);
    } catch (...) {  // out of memory
        content_ = ContentInfo{};
        return AztecStatus::TextFailed;
    }
}

void AztecTextDecoder::decodeBits(int n, int width, const std::int32_t* codewords) {
    if (width < 2 || width > 16 || codewords == nullptr)
        return;
    for (int i = 0; i < n && !failed_; ++i) {
        const std::int32_t codeword = codewords[i] & ((1 << width) - 1);
        if (codeword == 0 || codeword == (1 << width) - 1) {
            broken_ = true;
            return;
        }
        const int used = hasStuffedBit(codeword, width) ? width - 1 : width;
        for (int bit = width - 1; bit >= width - used && !failed_; --bit)
            takeBit((codeword >> bit) & 1);
    }
    // The encoder fills the last codeword with ones, and ones read on as symbols may look like a
    // latch, a shift or B/S with a cut count; anything else after the last output is no padding.
    // A byte run whose count the padding wrote ends there too; one cut after some of its bytes does not.
    const bool runCut = state_.run == AztecRun::Bytes && byteRunStart_ < outputEnd_;
    if (!failed_ && (lastZeroBit_ >= outputEnd_ || runCut))
        broken_ = true;
}

AztecStatus AztecTextDecoder::finish(char* text) {
    const bool headerOpen = header_ == Header::Start || header_ == Header::Id || header_ == Header::Letters;
    if (broken_ && !failed_) {
        content_ = ContentInfo{};
        return AztecStatus::MessageBroken;
    }
    content::RenderedMessage message;
    if (!failed_ && !headerOpen)
        message = message_.render(kTextCapacity - 1);
    if (failed_ || headerOpen || message.status != content::RenderStatus::Ok) {
        content_ = ContentInfo{};
        return message.status == content::RenderStatus::ConversionFailed ? AztecStatus::ConversionFailed
                                                                         : AztecStatus::TextFailed;
    }
    std::memcpy(text, message.bytes.data(), message.bytes.size());
    textLength_ = static_cast<int>(message.bytes.size());
    text[textLength_] = '\0';
    content_.eci = message_.hasEci();
    content_.unconverted = message.unconverted;
    content_.gs1 = message.gs1;
    return AztecStatus::Ok;
}

void AztecTextDecoder::takeBit(int bit) {
    if (bit == 0)
        lastZeroBit_ = bitsTaken_;
    ++bitsTaken_;
    state_.accumulator = (state_.accumulator << 1) | bit;
    if (++state_.accumulatedBits < state_.symbolWidth)
        return;
    const int value = state_.accumulator;
    state_.accumulator = 0;
    state_.accumulatedBits = 0;
    finishSymbol(value);
}

void AztecTextDecoder::finishSymbol(int value) {
    if (state_.run == AztecRun::Characters) {
        readCharacter(value);
    } else if (state_.run == AztecRun::FlagCount || state_.run == AztecRun::FlagDigits) {
        failed_ = !takeFlag(value);
    } else {
        takeCountOrByte(value);
    }
    if (symbolGaveOutput_) {
        outputEnd_ = bitsTaken_;
        symbolGaveOutput_ = false;
    }
    chooseNextWidth();
}

// Byte runs: the count symbols, then the bytes. A byte is never read as a character.
void AztecTextDecoder::takeCountOrByte(int value) {
    switch (state_.run) {
        case AztecRun::Bytes:
            append(value);
            if (--state_.countLeft == 0)
                state_.run = AztecRun::Characters;
            break;
        case AztecRun::ByteCount11:
            state_.countLeft = value + 31;
            state_.run = AztecRun::Bytes;
            byteRunStart_ = bitsTaken_;
            break;
        case AztecRun::ByteCount5:
            if (value != 0) {
                state_.countLeft = value;
                state_.run = AztecRun::Bytes;
                byteRunStart_ = bitsTaken_;
            } else {
                state_.run = AztecRun::ByteCount11;
            }
            break;
        default:
            break;
    }
}

// FLG(n): n = 0 is FNC1, 1..6 announce that many ECI digits, 7 is reserved. False when malformed.
bool AztecTextDecoder::takeFlag(int value) {
    const bool inHeader = header_ == Header::Start || header_ == Header::Id || header_ == Header::Letters;
    if (inHeader)
        return false;
    if (state_.run == AztecRun::FlagCount) {
        if (value == 7)
            return false;
        if (value == 0) {
            symbolGaveOutput_ = true;
            message_.fnc1();
            state_.run = AztecRun::Characters;
        } else {
            state_.countLeft = value;
            state_.designator = 0;
            state_.run = AztecRun::FlagDigits;
        }
        return true;
    }
    // Digits are the Digit mode's values 2..11 for 0..9.
    if (value < 2 || value > 11)
        return false;
    state_.designator = state_.designator * 10 + (value - 2);
    if (--state_.countLeft == 0) {
        symbolGaveOutput_ = true;
        message_.eci(state_.designator);
        state_.run = AztecRun::Characters;
    }
    return true;
}

void AztecTextDecoder::readCharacter(int value) {
    // A pending shift covers this one symbol; the latched mode stays in force, so a latch read in
    // the shifted mode replaces it.
    AztecMode mode = state_.currentMode;
    const bool shifted = state_.pendingShift != 0;
    // In Lower with an upper shift pending, value 2 gives 'A' and the symbol after it is Lower
    // again. The shift is cleared before the symbol is applied, so this symbol can set a new one.
    if (shifted) {
        state_.savedMode = state_.currentMode;
        mode = state_.pendingShift == 1 ? AztecMode::Punct : AztecMode::Upper;
        state_.pendingShift = 0;
    }
    // A symbol starting with M/L U/L (nothing an encoder writes for data) carries a structured-append
    // header in front of its data.
    if (state_.characters == 0 && mode == AztecMode::Upper && value == 29) {
        header_ = Header::Flagged;
    } else if (state_.characters == 1 && header_ == Header::Flagged) {
        header_ = (mode == AztecMode::Mixed && value == 29) ? Header::Start : Header::None;
    }
    ++state_.characters;
    applyCharacter(mode, value, shifted);
}

void AztecTextDecoder::applyCharacter(AztecMode mode, int value, bool shifted) {
    const SymbolAction a = actionFor(mode, value);
    switch (a.action) {
        case Action::Nothing:
            break;
        case Action::Byte:
            append(a.first);
            break;
        case Action::BytePair:
            // The two bytes are checked for space separately, so a pair can fail on its second
            // byte when the text is almost full.
            append(a.first);
            append(a.second);
            break;
        case Action::Latch:
            state_.currentMode = static_cast<AztecMode>(a.first);
            break;
        case Action::PunctShift:
            state_.pendingShift = 1;
            break;
        case Action::UpperShift:
            state_.pendingShift = 2;
            break;
        case Action::ByteShift:
            state_.run = AztecRun::ByteCount5;
            // B/S read in a shifted mode (U/S B/S): the text after the run continues in that mode.
            if (shifted)
                state_.currentMode = mode;
            break;
        case Action::Flag:
            state_.run = AztecRun::FlagCount;
            break;
    }
}

void AztecTextDecoder::append(int byte) {
    symbolGaveOutput_ = true;
    if (header_ == Header::Start || header_ == Header::Id || header_ == Header::Letters) {
        appendHeader(byte);
        return;
    }
    // The text buffer keeps its last byte for the terminator: a text of more than 3999 bytes fails.
    if (message_.size() >= static_cast<std::size_t>(kTextCapacity - 1)) {
        failed_ = true;
        return;
    }
    message_.data(static_cast<std::uint8_t>(byte));
}

// The header is an optional message id between two spaces, then the symbol's position and the
// symbol count as letters A (1) to Z (26).
void AztecTextDecoder::appendHeader(int byte) {
    const char c = static_cast<char>(byte);
    // Without an id the first byte is already the position letter, so it falls through to
    // headerLetters_. The leading space selects the id, which runs up to the next space and goes
    // to appendId.
    if (header_ == Header::Start) {
        header_ = c == ' ' ? Header::Id : Header::Letters;
        if (c == ' ')
            return;
    } else if (header_ == Header::Id) {
        if (c == ' ') {
            header_ = Header::Letters;
        } else if (content_.appendId.size() < static_cast<std::size_t>(kTextCapacity)) {
            content_.appendId.push_back(c);
        } else {
            failed_ = true;
        }
        return;
    }
    headerLetters_.push_back(c);
    if (headerLetters_.size() < 2)
        return;
    // The letters B and C mean symbol 2 of 3 and are stored as appendIndex 1 and appendCount 3.
    // Lower-case letters fall outside 1 to 26 and fail, as does a position above the count.
    const int position = headerLetters_[0] - 'A' + 1;
    const int count = headerLetters_[1] - 'A' + 1;
    if (position < 1 || position > 26 || count < 1 || count > 26 || position > count) {
        failed_ = true;
        return;
    }
    content_.appendIndex = position - 1;
    content_.appendCount = count;
    header_ = Header::Done;
}

void AztecTextDecoder::chooseNextWidth() {
    switch (state_.run) {
        case AztecRun::Bytes:
            state_.symbolWidth = 8;
            break;
        case AztecRun::ByteCount11:
            state_.symbolWidth = 11;
            break;
        case AztecRun::ByteCount5:
            state_.symbolWidth = 5;
            break;
        case AztecRun::FlagCount:
            state_.symbolWidth = 3;
            break;
        case AztecRun::FlagDigits:
            state_.symbolWidth = 4;
            break;
        case AztecRun::Characters:
            // Digit symbols have four bits, but a shift out of Digit borrows a mode with values up
            // to 31, so that one symbol takes five. After it the pending shift is gone and the
            // width returns to four.
            state_.symbolWidth = (state_.currentMode == AztecMode::Digit && state_.pendingShift == 0) ? 4 : 5;
            break;
    }
}

AztecStatus decodeAztecText(int n, int width, const std::int32_t* codewords, char* text, int* length,
                            ContentInfo* content) noexcept {
    AztecTextDecoder decoder;
    const AztecStatus status = decoder.decode(n, width, codewords, text);
    // length and content are optional and are also filled on failure, with 0 and an empty
    // ContentInfo.
    if (length != nullptr)
        *length = decoder.textLength();
    if (content != nullptr)
        *content = decoder.content();
    return status;
}

}  // namespace plexore::aztec
