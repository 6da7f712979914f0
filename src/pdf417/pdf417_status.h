#pragma once
// Results of decodePdf417 and of its stages.

namespace plexore::pdf417 {

enum class Pdf417Status : int {
    Ok = 0,
    BadScanParameters = 1,       // scan step or line count out of range for the picture
    TooFewPatternHits = 2,       // fewer than 2 start hits or fewer than 2 stop hits
    NoStartEdges = 3,            // no accepted line pair for the start pattern
    NoStopEdges = 4,             // no accepted line pair for the stop pattern
    EmptyColumnScan = 5,         // a column-search scan line has no runs
    RowCountOutOfRange = 7,      // row count outside 1..90
    DegenerateStartLine = 9,     // the start pattern's two ends share the walking coordinate
    TooManyScanLines = 10,       // more scan lines than the pattern store holds
    EccLevelOutOfRange = 11,     // error correction level outside 0..8
    TooFewRows = 12,             // fewer than 3 rows
    DataColumnsOutOfRange = 13,  // data columns outside 1..30
    StopLineUnsolvable = 14,     // the walk cannot place its point on the stop line
    Uncorrectable = -1,          // uncorrectable, too many corrections, or out of memory
                                 // (more than 5; with the extended reach, beyond the level's budget)
    HighLevelFailed = -2,        // the data codewords do not decode into a text
    ConversionFailed = -3,       // an ECI names a character set the data cannot be converted from
    LengthMismatch = -4,         // the corrected length descriptor leaves no valid number of check
                                 // codewords, or one the corrected sequence does not fit
};

const char* toString(Pdf417Status status);

}  // namespace plexore::pdf417

namespace plexore {
// The symbology table names the status from the enclosing namespace.
using pdf417::Pdf417Status;
using pdf417::toString;
}  // namespace plexore
