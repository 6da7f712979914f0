#include "pdf417/pdf417_retries.h"

#include <array>

namespace plexore::pdf417 {

namespace {

using B = Binarisation;
using attempt_builder::extended;
using attempt_builder::turned;

constexpr Attempt global128(Gate gate) {
    return extended(B::GlobalThreshold, 1, gate);  // the threshold's default, 128
}

// The scan reads start patterns left to right only: turn (and mirror) the picture where the bar look
// or an earlier attempt shows patterns standing that way, then upscale what was found.
constexpr std::array kAttempts{
    turned(global128(Gate::Evidence), 3),
    turned(global128(Gate::Evidence), 1),
    turned(global128(Gate::Evidence), 2),
    turned(global128(Gate::Evidence), 0, true),
    turned(global128(Gate::Evidence), 2, true),
    turned(global128(Gate::Evidence), 1, true),
    turned(global128(Gate::Evidence), 3, true),
    extended(B::Otsu, 1, Gate::Evidence),
    extended(B::Otsu, 2, Gate::Evidence),
    turned(extended(B::Otsu, 2, Gate::Evidence), 3),
    turned(extended(B::Otsu, 2, Gate::Evidence), 1),
    turned(extended(B::Otsu, 2, Gate::Evidence), 2),
    turned(extended(B::Otsu, 2, Gate::Evidence), 0, true),
    turned(extended(B::Otsu, 2, Gate::Evidence), 2, true),
};

}  // namespace

std::span<const Attempt> extendedAttempts() {
    return kAttempts;
}

bool showsSymbol(Pdf417Status status) {
    const int value = static_cast<int>(status);
    return status == Pdf417Status::Ok || status == Pdf417Status::Uncorrectable ||
           status == Pdf417Status::HighLevelFailed || status == Pdf417Status::LengthMismatch ||
           (value > static_cast<int>(Pdf417Status::NoStopEdges) &&
            value <= static_cast<int>(Pdf417Status::StopLineUnsolvable));
}

}  // namespace plexore::pdf417
