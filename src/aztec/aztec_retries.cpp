#include "aztec/aztec_retries.h"

#include <array>

namespace plexore::aztec {

namespace {

using B = Binarisation;
using attempt_builder::extended;
using attempt_builder::inverted;
using attempt_builder::noQuietZone;
using attempt_builder::turned;

// Measured on the real photos: Otsu first, then upscaling (the largest lever), then polarity and
// mirror. Everything is gated: a camera frame without a symbol shows no evidence and is too large
// for the size gate, so it pays for nothing (an Otsu attempt with the extended reach can cost more
// than the three classic attempts on a textured frame). Aztec has no adaptive attempt: on a turned
// corpus symbol it gave a miscorrected text, and it read no photo that another attempt did not.
constexpr std::array kAttempts{
    noQuietZone(4),
    noQuietZone(2),
    extended(B::Otsu, 1, Gate::SmallOrEvidence),
    extended(B::Otsu, 2, Gate::SmallOrEvidence),
    extended(B::Otsu, 3, Gate::Tiny),
    inverted(extended(B::Otsu, 1, Gate::SmallOrEvidence)),
    turned(extended(B::Otsu, 1, Gate::SmallOrEvidence), 0, true),
};

}  // namespace

std::span<const Attempt> extendedAttempts() {
    return kAttempts;
}

bool showsSymbol(AztecStatus status) {
    return status == AztecStatus::Ok || static_cast<int>(status) >= static_cast<int>(AztecStatus::NoCorners);
}

}  // namespace plexore::aztec
