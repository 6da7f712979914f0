/*
 * Turns the two status enums into fixed text through switches that return string literals, so
 * callers own nothing and need not free the result, and folds the codeword stage's result into the
 * pipeline's by comparing names, not numbers.
 */
#include "datamatrix/dm_status.h"

namespace plexore::datamatrix {

const char* toString(DmStatus status) noexcept {
    switch (status) {
        case DmStatus::Exception:
            return "DmException";
        case DmStatus::Ok:
            return "DmOk";
        case DmStatus::NoRegion:
            return "DmNoRegion";
        case DmStatus::WrongTurn:
            return "DmWrongTurn";
        case DmStatus::NotASymbolSize:
            return "DmNotASymbolSize";
        case DmStatus::OuterEdgeNotFound:
            return "DmOuterEdgeNotFound";
        case DmStatus::Uncorrectable:
            return "DmUncorrectable";
        case DmStatus::CodewordsFailed:
            return "DmCodewordsFailed";
        case DmStatus::RegionTooSmall:
            return "DmRegionTooSmall";
        case DmStatus::CornersFailed:
            return "DmCornersFailed";
        case DmStatus::CornersCollinear:
            return "DmCornersCollinear";
        case DmStatus::NoSolidCorner:
            return "DmNoSolidCorner";
        case DmStatus::SamplingFailed:
            return "DmSamplingFailed";
        case DmStatus::ConversionFailed:
            return "DmConversionFailed";
        case DmStatus::MessageBroken:
            return "DmMessageBroken";
    }
    // Reached only by a value cast from a number with no enumerator, such as 14; without a default
    // label, compilers can warn when a new enumerator lacks its case.
    return "DmUnknownStatus";
}

const char* toString(DmCodewordStatus status) noexcept {
    switch (status) {
        case DmCodewordStatus::Ok:
            return "DmCodewordsOk";
        case DmCodewordStatus::UnknownSize:
            return "DmUnknownSize";
        case DmCodewordStatus::CodewordBufferFailed:
            return "DmCodewordBufferFailed";
        case DmCodewordStatus::BlockUncorrectable:
            return "DmBlockUncorrectable";
        case DmCodewordStatus::BufferFailed:
            return "DmBufferFailed";
        case DmCodewordStatus::MessageRejected:
            return "DmMessageRejected";
        // The text differs from the enumerator here and for Ok and MessageBroken, because DmStatus
        // has the same names and a log line must show which stage spoke.
        case DmCodewordStatus::ConversionFailed:
            return "DmMessageConversionFailed";
        case DmCodewordStatus::MessageBroken:
            return "DmCodewordsMessageBroken";
    }
    return "DmUnknownStatus";
}

// A plain cast would mislead, since the numberings differ: BlockUncorrectable is 4, which is
// OuterEdgeNotFound in DmStatus, and MessageRejected is 11, which is SamplingFailed.
DmStatus toDmStatus(DmCodewordStatus status) noexcept {
    if (status == DmCodewordStatus::Ok)
        return DmStatus::Ok;
    if (status == DmCodewordStatus::BlockUncorrectable)
        return DmStatus::Uncorrectable;
    if (status == DmCodewordStatus::ConversionFailed)
        return DmStatus::ConversionFailed;
    if (status == DmCodewordStatus::MessageBroken)
        return DmStatus::MessageBroken;
    // Unknown sizes, failed buffers, rejected messages and unlisted values all end here, so the
    // exact cause is lost to the caller; showsSymbol counts this result as evidence of a symbol.
    return DmStatus::CodewordsFailed;
}

}  // namespace plexore::datamatrix
