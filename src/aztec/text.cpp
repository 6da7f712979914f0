#include "aztec/text.h"

#include "imaging/scan_image.h"

namespace plexore {
namespace {

// What one symbol value does in one mode.
enum class Action : std::uint8_t { Nothing, Byte, BytePair, Latch, PunctShift, UpperShift, ByteShift };

struct SymbolAction {
    Action action = Action::Nothing;
    std::uint8_t first = 0;   // the byte, or the first of a pair, or the latch target
    std::uint8_t second = 0;  // the second byte of a pair
};

constexpr SymbolAction byte(int b) {
    return {Action::Byte, static_cast<std::uint8_t>(b), 0};
}
constexpr SymbolAction latch(AztecMode m) {
    return {Action::Latch, static_cast<std::uint8_t>(m), 0};
}

constexpr SymbolAction upperAction(int v) {
    if (v == 0)
        return {Action::PunctShift};
    if (v == 1)
        return byte(' ');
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
    // Value 0 would announce a function character; it is not interpreted and produces nothing.
    if (v == 0)
        return {Action::Nothing};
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
    const std::int32_t head = codeword >> 1;
    const std::int32_t ones = (1 << (width - 1)) - 1;
    return head == 0 || head == ones;
}

}  // namespace

AztecStatus AztecTextDecoder::decode(int n, int width, const std::int32_t* codewords, char* text) noexcept {
    if (text == nullptr)
        return AztecStatus::TextFailed;
    state_ = AztecTextState{};
    text_ = text;
    textLength_ = 0;
    overflow_ = false;
    if (width >= 2 && width <= 16 && codewords != nullptr) {
        for (int i = 0; i < n && !overflow_; ++i) {
            const std::int32_t codeword = codewords[i] & ((1 << width) - 1);
            const int used = hasStuffedBit(codeword, width) ? width - 1 : width;
            for (int bit = width - 1; bit >= width - used && !overflow_; --bit) {
                takeBit((codeword >> bit) & 1);
            }
        }
    }
    // A partly assembled symbol at the end is dropped.
    text_[textLength_] = '\0';
    return overflow_ ? AztecStatus::TextFailed : AztecStatus::Ok;
}

void AztecTextDecoder::takeBit(int bit) noexcept {
    state_.accumulator = (state_.accumulator << 1) | bit;
    if (++state_.accumulatedBits < state_.symbolWidth)
        return;
    const int value = state_.accumulator;
    state_.accumulator = 0;
    state_.accumulatedBits = 0;
    finishSymbol(value);
}

void AztecTextDecoder::finishSymbol(int value) noexcept {
    const bool inByteRun = state_.byteState != 0;
    if (state_.byteState == 3) {
        append(value);
        if (--state_.bytesLeft == 0)
            state_.byteState = 0;
    } else if (state_.byteState == 2) {
        state_.bytesLeft = value + 31;
        state_.byteState = 3;
    } else if (state_.byteState == 1) {
        if (value != 0) {
            state_.bytesLeft = value;
            state_.byteState = 3;
        } else {
            state_.byteState = 2;
        }
    }
    if (state_.pendingShift != 0) {
        state_.savedMode = state_.currentMode;
        state_.currentMode = state_.pendingShift == 1 ? AztecMode::Punct : AztecMode::Upper;
    }
    if (!inByteRun) {
        const AztecMode mode = state_.currentMode;
        // The shift covers this one symbol: restore first, so a latch read in the shifted mode
        // replaces the restored mode.
        if (state_.pendingShift != 0) {
            state_.currentMode = state_.savedMode;
            state_.pendingShift = 0;
        }
        applyCharacter(mode, value);
    }
    chooseNextWidth();
}

void AztecTextDecoder::applyCharacter(AztecMode mode, int value) noexcept {
    const SymbolAction a = actionFor(mode, value);
    switch (a.action) {
        case Action::Nothing:
            break;
        case Action::Byte:
            append(a.first);
            break;
        case Action::BytePair:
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
            state_.byteState = 1;
            break;
    }
}

void AztecTextDecoder::append(int byte) noexcept {
    // The buffer keeps its last byte for the terminator: a text of more than 3999 bytes fails.
    if (textLength_ >= kTextCapacity - 1) {
        overflow_ = true;
        return;
    }
    text_[textLength_++] = static_cast<char>(byte);
}

void AztecTextDecoder::chooseNextWidth() noexcept {
    switch (state_.byteState) {
        case 3:
            state_.symbolWidth = 8;
            break;
        case 2:
            state_.symbolWidth = 11;
            break;
        case 1:
            state_.symbolWidth = 5;
            break;
        default:
            state_.symbolWidth = (state_.currentMode == AztecMode::Digit && state_.pendingShift == 0) ? 4 : 5;
    }
}

AztecStatus decodeAztecText(int n, int width, const std::int32_t* codewords, char* text) noexcept {
    AztecTextDecoder decoder;
    return decoder.decode(n, width, codewords, text);
}

}  // namespace plexore
