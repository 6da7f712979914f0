/*
 * Passes a reading at once, rejects it, or holds it until a later one agrees. The held list is
 * never cleared, so each recognition needs its own object.
 */
#include "reader/reading_margin.h"

#include "aztec/aztec_status.h"
#include "datamatrix/dm_status.h"

namespace plexore {

namespace {

constexpr int kSmallAztecLayers = 2;

bool smallBlockPastHalf(const CorrectionUse& use) {
    return use.checkCodewords <= kSmallBlockCheckCodewords && use.pastHalfBudget();
}

}  // namespace

bool needsAgreeingReading(SymbologyMode mode, const DecodedSymbol& symbol) noexcept {
    switch (mode) {
        case SymbologyMode::DataMatrix:
            return smallBlockPastHalf(symbol.dataCorrection);
        case SymbologyMode::Aztec: {
            // 6-bit codewords of 1-2 layers, compact or full-range: few check codewords however the
            // level was chosen.
            const bool smallData = symbol.symbol.layers <= kSmallAztecLayers;
            // The mode message counts at any number of layers, the data only up to two.
            return symbol.modeCorrection.pastHalfBudget() ||
                   (smallData && smallBlockPastHalf(symbol.dataCorrection));
        }
        default:
            return false;
    }
}

bool ReadingMargin::stands(SymbologyMode mode, const DecodedSymbol& symbol) {
    // Checked first, so a reading beyond capacity is never held and cannot confirm a later one.
    if (symbol.dataCorrection.beyondCapacity() || symbol.modeCorrection.beyondCapacity()) {
        return false;
    }
    if (!needsAgreeingReading(mode, symbol)) {
        return true;
    }
    // Only the total is compared: 3 + 1 and 2 + 2 both give 4 and do not confirm each other.
    const int corrected = symbol.dataCorrection.corrected + symbol.modeCorrection.corrected;
    for (const Held& earlier : held_) {
        if (earlier.bytes == symbol.bytes && earlier.corrected != corrected) {
            return true;
        }
    }
    // A repeat with an equal count is held again, which changes no later answer.
    held_.push_back(Held{symbol.bytes, corrected});
    return false;
}

int unconfirmedStatus(SymbologyMode mode) noexcept {
    return mode == SymbologyMode::Aztec ? static_cast<int>(AztecStatus::DataUncorrectable)
                                        : static_cast<int>(datamatrix::DmStatus::Uncorrectable);
}

}  // namespace plexore
