#pragma once
// Outcome of one Aztec decoding attempt. The numbers are fixed: callers and logs compare them.

namespace plexore::aztec {

enum class AztecStatus : int {
    Ok = 0,
    NoBullseye = 1,                // no unique deepest region of depth 3 or more
    NoFinderRing = 2,              // no ring contour holds three of the four scan points
    NoCorners = 3,                 // corner estimate or quadrilateral refinement failed
    OrientationUnreadable = 4,     // an orientation block could not be sampled
    OrientationAmbiguous = 5,      // two corners show the same number of dark modules
    OrientationWinding = 6,        // the corners do not turn the expected way
    ModeRingUnreadable = 7,        // a side of the mode ring could not be sampled
    ModeMessageUncorrectable = 8,  // the mode message failed error correction
    DataUncorrectable = 9,         // the data codewords failed error correction (or cannot be cut)
    TextFailed = 10,               // text decoding failed (too long for its buffer, or a malformed stream)
    ConversionFailed = 11,         // an ECI names a character set the text cannot be converted from
    MessageBroken = 12,            // the corrected data breaks the stuffing or padding rules, or ends
                                   // inside a byte run
};

// The status name as it appears in diagnostics, e.g. "AztecDataUncorrectable"; "AztecUnknownStatus"
// for a value outside the table.
const char* toString(AztecStatus status) noexcept;

}  // namespace plexore::aztec

namespace plexore {
// The symbology table names the status from the enclosing namespace.
using aztec::AztecStatus;
using aztec::toString;
}  // namespace plexore
