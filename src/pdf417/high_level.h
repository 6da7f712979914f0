#pragma once
// Turns corrected PDF417 data codewords into text: text compaction as characters, byte compaction
// as two uppercase hex digits per byte, numeric compaction framed by "Number $$$ " and "$$$". A
// symbol with an ECI gives UTF-8 instead, its bytes converted from the character sets the ECIs name
// (numeric frames stay). FNC1 first (920), reader initialisation (921) and the macro control block
// (928 with 922/923) go to the content information.

#include <cstdint>
#include <string>
#include <vector>

#include "content/message_builder.h"
#include "symbol/decoded_symbol.h"

namespace plexore::pdf417 {

enum class HighLevelStatus : int {
    Ok = 0,
    NoCodewords = 1,            // n = 0
    EmptyLengthDescriptor = 2,  // codeword 0 is 0
    LengthPastEnd = 3,          // the length descriptor reaches past the sequence
    MalformedNumeric = 4,       // a numeric group whose value does not start with a 1
    TextTooLong = 5,            // the text does not fit the working buffer
    ConversionFailed = 6,       // an ECI names a character set the data cannot be converted from
    MalformedControl = 7,       // an ECI or a macro control block with missing or malformed fields, a
                                // macro field codeword (922, 923) outside a control block
    MalformedByte = 8,          // a byte codeword above 255, a group of five above six bytes, or a
                                // byte shift with no data codeword after it
    ReservedCodeword = 9,       // a codeword no message holds: 903 to 912, 914 to 919, above 928
};

const char* toString(HighLevelStatus status);

// The sub-modes of text compaction.
enum class TextSubMode { Alpha, Lower, Mixed, Punctuation };

class HighLevelDecoder {
  public:
    static constexpr int kBufferSize = 9096;  // working text, terminating zero included

    // Decodes codewords[0 .. n-1]; codeword 0 is the symbol length descriptor L (data codewords
    // including itself). Anything read at or past index n counts as the end of the sequence.
    HighLevelStatus decodeHighLevel(const std::int32_t* codewords, int n);

    // The text of the last decodeHighLevel call (empty after a failure), zero-terminated after
    // textLength() bytes; with an ECI it may hold zero bytes.
    const char* text() const { return text_.c_str(); }
    int textLength() const { return static_cast<int>(text_.size()); }
    // The data of the last call (empty after a failure): byte compaction as the bytes themselves,
    // numeric compaction as its digits, without the hexadecimal digits and frames of text(). With
    // an ECI it is UTF-8 as text() is.
    const std::string& data() const { return data_; }
    // ECI, GS1, reader initialisation and macro information of the last call.
    const ContentInfo& content() const { return content_; }

  private:
    HighLevelStatus readCodewords(const std::int32_t* codewords, int n, std::int32_t length);
    HighLevelStatus readData(std::int32_t v);
    HighLevelStatus readControl(std::int32_t v);
    HighLevelStatus readEci(const std::int32_t* codewords, int n, std::int32_t length, std::int32_t& j);
    HighLevelStatus readMacroBlock(const std::int32_t* codewords, int n, std::int32_t length, std::int32_t j);
    HighLevelStatus readMacroField(const std::int32_t* codewords, int n, std::int32_t length,
                                   std::int32_t& j);
    HighLevelStatus flushPending(std::int32_t mode);
    static bool byteDataFollowsEci(const std::int32_t* codewords, int n, std::int32_t length, std::int32_t j);
    void decodeTextSegment(const std::int32_t* codewords, int count);
    HighLevelStatus decodeByteSegment(const std::int32_t* codewords, int count, std::int32_t mode);
    HighLevelStatus decodeNumericSegment(const std::int32_t* codewords, int count);

    content::MessageBuilder message_;
    std::string text_;
    std::string data_;
    ContentInfo content_;
    // The latched text sub-mode runs on across a byte shift and an ECI; a text latch restarts Alpha. A shift
    // (to Alpha or Punctuation) never crosses a codeword of 900 or more: a shift left over at the end of a
    // text run is its padding.
    TextSubMode latchedSubMode_ = TextSubMode::Alpha;
    TextSubMode currentSubMode_ = TextSubMode::Alpha;
    std::vector<std::int32_t> pending_;
    // The compaction modes as codeword values (900 text, 901 and 924 byte, 902 numeric); the current
    // one is 913 for the one codeword a byte shift covers.
    std::int32_t latchedMode_ = 900;
    std::int32_t currentMode_ = 900;
};

// The digits of one numeric compaction group (1..15 codewords below 900) after its leading 1, or
// false when the group's value does not start with a 1.
bool numericGroupDigits(const std::int32_t* codewords, int count, std::string& out);

}  // namespace plexore::pdf417
