#pragma once
// Turning corrected Aztec data codewords into text: bit unstuffing, the five character modes with
// their latches and shifts, and byte runs.

#include <cstdint>

#include "aztec/aztec_status.h"

namespace plexore {

enum class AztecMode : int { Upper = 0, Lower = 1, Mixed = 2, Punct = 3, Digit = 4 };

// Decoding state of one text; lives for one decode call.
struct AztecTextState {
    AztecMode currentMode = AztecMode::Upper;
    int pendingShift = 0;  // 0 none, 1 to Punct, 2 to Upper, for exactly one symbol
    AztecMode savedMode = AztecMode::Upper;
    int byteState = 0;  // 0 characters, 1 a 5-bit count follows, 2 an 11-bit count follows, 3 bytes follow
    int bytesLeft = 0;
    int symbolWidth = 5;  // 4, 5, 8 or 11
    int accumulator = 0;
    int accumulatedBits = 0;
};

// Decodes one text into a caller's buffer of kTextCapacity bytes.
class AztecTextDecoder {
  public:
    // Reads the first n codewords of `width` bits (6, 8 or 10; one codeword per cell whatever the
    // width) and writes the text, zero-terminated, to `text`. Returns Ok, or TextFailed when the text
    // would exceed 3999 bytes (the text then holds the first 3999 bytes, terminated) or `text` is null.
    // A stream ending inside a symbol or a byte run simply ends.
    AztecStatus decode(int n, int width, const std::int32_t* codewords, char* text) noexcept;

    // Bytes written by the last decode, terminator not counted.
    int textLength() const noexcept { return textLength_; }

  private:
    void takeBit(int bit) noexcept;
    void finishSymbol(int value) noexcept;
    void applyCharacter(AztecMode mode, int value) noexcept;
    void append(int byte) noexcept;  // sets overflow_ instead of passing 3999 bytes
    void chooseNextWidth() noexcept;

    AztecTextState state_;
    char* text_ = nullptr;
    int textLength_ = 0;
    bool overflow_ = false;
};

// Convenience wrapper: one AztecTextDecoder over (n, width, codewords) into `text`.
AztecStatus decodeAztecText(int n, int width, const std::int32_t* codewords, char* text) noexcept;

}  // namespace plexore
