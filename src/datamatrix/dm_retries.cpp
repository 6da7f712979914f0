#include "datamatrix/dm_retries.h"

#include <array>

namespace plexore::datamatrix {

namespace {

using B = Binarisation;
using attempt_builder::extended;
using attempt_builder::inverted;
using attempt_builder::noQuietZone;
using attempt_builder::padded;
using attempt_builder::turned;

// Gated like Aztec (with the extended reach an Otsu attempt on every camera frame cost half the
// classic attempts again). Quarter turns help too (the corner search is not fully symmetric).
// Mirrored last: a mirrored picture of a damaged symbol is the likeliest source of a wrong text.
constexpr std::array kAttempts{
    noQuietZone(4),
    noQuietZone(2),
    extended(B::Otsu, 1, Gate::SmallOrEvidence),
    extended(B::Otsu, 2, Gate::SmallOrEvidence),
    extended(B::Otsu, 3, Gate::Tiny),
    extended(B::AdaptiveMean, 1, Gate::SmallOrEvidence),
    extended(B::AdaptiveMean, 2, Gate::SmallOrEvidence),
    padded(extended(B::Otsu, 2, Gate::SmallOrEvidence), 16),
    turned(extended(B::Otsu, 2, Gate::SmallOrEvidence), 1),
    turned(extended(B::AdaptiveMean, 1, Gate::SmallOrEvidence), 3),
    turned(extended(B::AdaptiveMean, 1, Gate::SmallOrEvidence), 2),
    inverted(extended(B::Otsu, 1, Gate::SmallOrEvidence)),
    turned(extended(B::Otsu, 1, Gate::SmallOrEvidence), 0, true),
};

}  // namespace

std::span<const Attempt> extendedAttempts() {
    return kAttempts;
}

bool showsSymbol(DmStatus status) {
    return status == DmStatus::Ok || status == DmStatus::OuterEdgeNotFound ||
           status == DmStatus::Uncorrectable || status == DmStatus::CodewordsFailed ||
           status == DmStatus::MessageBroken || status == DmStatus::SamplingFailed;
}

}  // namespace plexore::datamatrix
