/*
 * Turns each decoding status into a short fixed English phrase, through one switch that keeps no
 * state.
 */
#include "pdf417/pdf417_status.h"

namespace plexore::pdf417 {

// The result points to a string literal, so it stays valid for the whole run and the caller must
// not free it.
const char* toString(Pdf417Status status) {
    switch (status) {
        case Pdf417Status::Ok:
            return "ok";
        case Pdf417Status::BadScanParameters:
            // Also what decode() gives for a picture it cannot use, such as one whose stride is
            // less than its width.
            return "scan step or line count out of range";
        case Pdf417Status::TooFewPatternHits:
            return "too few start or stop pattern hits";
        case Pdf417Status::NoStartEdges:
            return "no start pattern edges";
        case Pdf417Status::NoStopEdges:
            return "no stop pattern edges";
        case Pdf417Status::EmptyColumnScan:
            return "column scan line without runs";
        case Pdf417Status::RowCountOutOfRange:
            return "row count out of range";
        case Pdf417Status::DegenerateStartLine:
            return "degenerate start line";
        case Pdf417Status::TooManyScanLines:
            return "too many scan lines";
        case Pdf417Status::EccLevelOutOfRange:
            return "error correction level out of range";
        case Pdf417Status::TooFewRows:
            return "too few rows";
        case Pdf417Status::DataColumnsOutOfRange:
            return "data columns out of range";
        case Pdf417Status::StopLineUnsolvable:
            return "stop line cannot be followed";
        case Pdf417Status::Uncorrectable:
            // Covers running out of memory too: decode() returns this status when the padded
            // picture has no data.
            return "uncorrectable";
        case Pdf417Status::HighLevelFailed:
            return "high-level decoding failed";
        case Pdf417Status::ConversionFailed:
            return "character set conversion failed";
        case Pdf417Status::LengthMismatch:
            return "length descriptor does not fit the check codewords";
    }
    // Reached by values without an enumerator, such as 6 or 8 cast to the enum; with no default
    // label above, compilers can warn when a new status lacks its case.
    return "unknown";
}

}  // namespace plexore::pdf417
