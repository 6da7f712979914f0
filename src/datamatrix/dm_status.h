#pragma once
// Outcomes of the Data Matrix decoder and of its codeword stage. The numbers are fixed.

namespace plexore::datamatrix {

// Result of the decoder pipeline and of decodeDataMatrix.
enum class DmStatus : int {
    Exception = -1,  // an exception left the pipeline (for example a failed allocation)
    Ok = 0,
    NoRegion = 1,           // no region with more than 80 points
    WrongTurn = 2,          // the corners do not turn the required way in either role assignment
    NotASymbolSize = 3,     // a module count above 144, or a pair that is no symbol size
    OuterEdgeNotFound = 4,  // the outer edge of the symbol was not found along a timing edge
    Uncorrectable = 5,      // a Reed-Solomon block is uncorrectable
    CodewordsFailed = 6,    // any other failure of the codeword stage
    RegionTooSmall = 7,     // bounding box of the chosen region under 20 pixels wide or high
    CornersFailed = 8,      // the four-corner estimate failed
    CornersCollinear = 9,   // both remaining corners lie almost on the line through the first two
    NoSolidCorner = 10,     // the sides do not leave exactly two adjacent solid edges
    SamplingFailed = 11,    // the grid sampler failed
    ConversionFailed = 12,  // an ECI names a character set the message cannot be converted from
    MessageBroken = 13,     // the corrected data breaks the pad, latch or field-length rules
};

// Result of decodeSymbolCodewords (its own numbering; see toDmStatus).
enum class DmCodewordStatus : int {
    Ok = 0,
    UnknownSize = 1,           // the column and row counts are not a symbol size
    CodewordBufferFailed = 2,  // the codeword buffer could not be allocated
    BlockUncorrectable = 4,    // an interleaved block is uncorrectable
    BufferFailed = 5,          // another buffer could not be allocated
    MessageRejected = 11,      // the message decoder rejected the data
    ConversionFailed = 12,     // an ECI names a character set the message cannot be converted from
    MessageBroken = 13,        // the corrected data breaks the pad, latch or field-length rules
};

// "DmOk", "DmNoRegion", ...; "DmUnknownStatus" outside the table.
const char* toString(DmStatus status) noexcept;
// "DmCodewordsOk", "DmUnknownSize", ...; "DmUnknownStatus" outside the table.
const char* toString(DmCodewordStatus status) noexcept;

// How the pipeline reports its codeword stage: Ok stays Ok, BlockUncorrectable becomes Uncorrectable,
// ConversionFailed and MessageBroken stay as they are, every other failure CodewordsFailed.
DmStatus toDmStatus(DmCodewordStatus status) noexcept;

}  // namespace plexore::datamatrix
