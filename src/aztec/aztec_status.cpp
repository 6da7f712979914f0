/*
 * Maps each decoding status to a constant diagnostic name through a single switch, with no state
 * and no allocation.
 */
#include "aztec/aztec_status.h"

namespace plexore::aztec {

// The result points to a string literal, so it stays valid for the whole program and must not be
// freed.
const char* toString(AztecStatus status) noexcept {
    switch (status) {
        // There is no default label, so a compiler that checks enum switches can warn when a new
        // status lacks a case.
        case AztecStatus::Ok:
            return "AztecOk";
        case AztecStatus::NoBullseye:
            return "AztecNoBullseye";
        case AztecStatus::NoFinderRing:
            return "AztecNoFinderRing";
        case AztecStatus::NoCorners:
            return "AztecNoCorners";
        case AztecStatus::OrientationUnreadable:
            return "AztecOrientationUnreadable";
        case AztecStatus::OrientationAmbiguous:
            return "AztecOrientationAmbiguous";
        case AztecStatus::OrientationWinding:
            return "AztecOrientationWinding";
        case AztecStatus::ModeRingUnreadable:
            return "AztecModeRingUnreadable";
        case AztecStatus::ModeMessageUncorrectable:
            return "AztecModeMessageUncorrectable";
        case AztecStatus::DataUncorrectable:
            return "AztecDataUncorrectable";
        case AztecStatus::TextFailed:
            return "AztecTextFailed";
        case AztecStatus::ConversionFailed:
            return "AztecConversionFailed";
        case AztecStatus::MessageBroken:
            return "AztecMessageBroken";
    }
    // Reached by a number cast to the enum without a matching case, such as 13.
    return "AztecUnknownStatus";
}

}  // namespace plexore::aztec
