#pragma once
// Turning corrected Data Matrix data codewords into message bytes: ASCII, C40, Text, X12, EDIFACT and
// Base 256, with FNC1, ECI, structured append, reader programming and the two macros.

#include <cstdint>
#include <string>

#include "symbol/decoded_symbol.h"

namespace plexore::datamatrix {

enum class MessageStatus {
    Ok,
    Rejected,          // a codeword ASCII does not allow where it stands (0, 242..253, 255, a function
                       // codeword that must come first but does not, a cut or malformed parameter), or
                       // a text longer than 3999 bytes
    ConversionFailed,  // an ECI names a character set the data cannot be converted from
    PaddingBroken,     // after the first pad comes a codeword that is not the pad of its position
    SchemeBroken,      // a C40/Text/X12 pair or shift value outside its set, a Base 256 field reaching
                       // past the data, or a shift or length cut at the end of the data
};

struct DataMatrixMessage {
    MessageStatus status = MessageStatus::Ok;
    std::string bytes;  // the message on Ok; zero bytes are data
    ContentInfo content;
};

// The message of `count` data codewords. Without an ECI the bytes are the data as they are (at most
// 2 per codeword, plus the macro header and trailer); with one they are UTF-8. A leading FNC1 marks
// GS1 data and is dropped, a later one gives 0x1D; structured append and reader programming go to
// the content information; macro 05/06 frame the data with "[)>" RS "05"/"06" GS ... RS EOT.
DataMatrixMessage decodeDataMatrixMessage(const std::uint8_t* codewords, int count);

// Base 256 unrandomising of codeword c (0..255) at 1-based position p (>= 1):
// (c - ((149 * p) mod 255) - 1) mod 256.
int unrandomize255(int c, int position) noexcept;

}  // namespace plexore::datamatrix
