#pragma once
// Turning corrected Aztec data codewords into text: bit unstuffing, the five character modes with
// their latches and shifts, byte runs, the FLG(n) escape (FNC1 and ECI designators) and the
// structured-append header.

#include <cstdint>
#include <string>

#include "aztec/aztec_status.h"
#include "content/message_builder.h"
#include "symbol/decoded_symbol.h"

namespace plexore::aztec {

enum class AztecMode : int { Upper = 0, Lower = 1, Mixed = 2, Punct = 3, Digit = 4 };

// What the bits being assembled are.
enum class AztecRun : int {
    Characters,   // a character of the mode in force
    ByteCount5,   // the 5-bit count after B/S
    ByteCount11,  // the 11-bit count after a 5-bit count of 0
    Bytes,        // bytes of a byte run
    FlagCount,    // the 3-bit count after FLG(n)
    FlagDigits,   // the 4-bit digits of an ECI designator
};

// Decoding state of one text; lives for one decode call.
struct AztecTextState {
    AztecMode currentMode = AztecMode::Upper;
    int pendingShift = 0;  // 0 none, 1 to Punct, 2 to Upper, for exactly one symbol
    AztecMode savedMode = AztecMode::Upper;
    AztecRun run = AztecRun::Characters;
    int countLeft = 0;    // bytes of a byte run, or digits of an ECI designator, still to read
    int designator = 0;   // ECI digits read so far
    int symbolWidth = 5;  // 3, 4, 5, 8 or 11
    int accumulator = 0;
    int accumulatedBits = 0;
    int characters = 0;  // characters read, to spot the structured-append flag (M/L U/L first)
};

// Decodes one text into a caller's buffer of kTextCapacity bytes.
class AztecTextDecoder {
  public:
    // Reads the first n codewords of `width` bits (6, 8 or 10; one codeword per cell whatever the
    // width) and writes the text to `text`, zero-terminated after textLength() bytes (the text itself
    // may hold zero bytes). Returns Ok; TextFailed when the text would exceed 3999 bytes, when the
    // stream is malformed (FLG(7), an ECI digit outside 0..9, a broken structured-append header) or
    // `text` is null; ConversionFailed when an ECI names a character set the text cannot be
    // converted from; MessageBroken when a data codeword is all zeros or all ones (stuffing makes
    // none), when a bit after the last symbol that gave output is zero (the padding is all ones), or
    // when the stream ends inside a byte run. On failure the text is empty.
    AztecStatus decode(int n, int width, const std::int32_t* codewords, char* text) noexcept;

    // Bytes written by the last decode, terminator not counted.
    int textLength() const noexcept { return textLength_; }
    // ECI, GS1 and structured append of the last decode (reader initialisation is in the mode message).
    const ContentInfo& content() const noexcept { return content_; }

  private:
    void decodeBits(int n, int width, const std::int32_t* codewords);
    void takeBit(int bit);
    void finishSymbol(int value);
    void takeCountOrByte(int value);
    bool takeFlag(int value);
    void readCharacter(int value);
    void applyCharacter(AztecMode mode, int value, bool shifted);
    void append(int byte);
    void appendHeader(int byte);
    AztecStatus finish(char* text);
    void chooseNextWidth();

    // The structured-append header: " id " (optional) and the position and count letters.
    enum class Header { None, Flagged, Start, Id, Letters, Done };

    AztecTextState state_;
    content::MessageBuilder message_;
    Header header_ = Header::None;
    std::string headerLetters_;
    ContentInfo content_;
    int textLength_ = 0;
    bool failed_ = false;  // malformed stream or too long: stop reading
    bool broken_ = false;  // a codeword or the padding no encoder writes
    int bitsTaken_ = 0;
    int lastZeroBit_ = -1;  // index of the last zero bit taken
    int outputEnd_ = 0;     // bits taken when the last symbol that gave output ended
    int byteRunStart_ = 0;  // bits taken when the count of the current byte run ended
    bool symbolGaveOutput_ = false;
};

// Convenience wrapper: one AztecTextDecoder over (n, width, codewords) into `text`; the length (zero
// bytes included) and the content features go to `length` and `content` where given.
AztecStatus decodeAztecText(int n, int width, const std::int32_t* codewords, char* text,
                            int* length = nullptr, ContentInfo* content = nullptr) noexcept;

}  // namespace plexore::aztec
