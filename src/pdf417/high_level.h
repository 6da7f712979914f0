#pragma once
// Turns corrected PDF417 data codewords into text: text compaction as characters, byte compaction
// as two uppercase hex digits per byte, numeric compaction framed by "Number $$$ " and "$$$".

#include <array>
#include <cstdint>
#include <vector>

namespace plexore {

enum class HighLevelStatus : int {
    Ok = 0,
    NoCodewords = 1,                // n = 0
    EmptyLengthDescriptor = 2,      // codeword 0 is 0
    LengthPastEnd = 3,              // the length descriptor reaches past the sequence
    DataAfterMalformedNumeric = 4,  // a data codeword follows a malformed numeric group
    TextTooLong = 5,                // the text does not fit the working buffer
};

const char* toString(HighLevelStatus status);

class HighLevelDecoder {
  public:
    static constexpr int kBufferSize = 9096;  // working text, terminating zero included

    // Decodes codewords[0 .. n-1]; codeword 0 is the symbol length descriptor L (data codewords
    // including itself). Anything read at or past index n counts as the end of the sequence.
    HighLevelStatus decodeHighLevel(const std::int32_t* codewords, int n);

    // The zero-terminated text of the last decodeHighLevel call.
    const char* text() const { return text_.data(); }
    int textLength() const { return length_; }

  private:
    void decodeSegment(const std::int32_t* codewords, int count, std::int32_t mode);
    void decodeTextSegment(const std::int32_t* codewords, int count);
    void decodeByteSegment(const std::int32_t* codewords, int count, std::int32_t mode);
    void decodeNumericSegment(const std::int32_t* codewords, int count);
    void decodeNumericGroup(const std::int32_t* codewords, int count);
    void clearText();
    void append(char ch);
    void append(const char* s);
    void appendHexByte(unsigned value);

    std::array<char, kBufferSize> text_{};
    int length_ = 0;
    bool overflow_ = false;  // an append did not fit: the text is incomplete
    bool numericError_ = false;
    std::vector<std::int32_t> pending_;
};

}  // namespace plexore
