#pragma once
// The extended recognition: attempts of our own that run only after every classic threshold attempt
// failed, in list order, stopping at the first success, each when its gate is open. Each symbology
// lists its attempts in its decoder folder; how an attempt's picture is made is attempt_picture.h.

#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <span>

#include "imaging/geometry.h"
#include "reader/attempt_picture.h"
#include "reader/symbology.h"
#include "symbol/attempt.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

// Whether `row`'s decoder status shows a symbol the decoder got some way into (the row's own
// judgement; false for a row without one).
bool showsSymbol(const SymbologyRow& row, int status);

// Evidence bit (above the eight orientations) for a picture whose edge cuts through a symbol, as
// where a symbol fills the picture without a quiet zone.
inline constexpr std::uint32_t kEdgeEvidence = 1U << 8;

// Whether the outermost ring of pixels, or the ring inside it, changes between dark and light (at
// the classic threshold) at least once per 8 pixels on average, as where the edge runs through a
// symbol's modules of a pixel or two.
bool symbolCutByEdge(const cv::Mat& grey);

// Whether `attempt` runs on a picture of `size` given the evidence seen so far per orientation
// (bit `orientation()` set: an earlier attempt of that orientation showed a symbol, or the bar look
// found patterns standing that way).
bool gateOpen(const Attempt& attempt, cv::Size size, std::uint32_t evidence);

// The extended attempts of a symbology's row, in the order they run; empty for no row.
std::span<const Attempt> extendedAttempts(const SymbologyRow* row);

// Runs one attempt (makes its picture, decodes it) and hands back the decoder's symbol; a status of
// kNotDecoded when no decoder ran.
using ExtendedDecoder = std::function<DecodedSymbol(const Attempt& attempt)>;
inline constexpr int kNotDecoded = -1000;

struct ExtendedOutcome {
    DecodedSymbol symbol;  // the first success; status of the last attempt run otherwise (-1: none ran)
    int attempt = -1;      // index of the successful attempt in `attempts`, -1 none
    int attemptsRun = 0;
    bool interludeRan = false;  // the interlude ran
    // and read the symbol (the run ended there)
    bool interludeRead = false;
};

// A whole-picture attempt whose picture (upscaled or not) has more than this many pixels costs more
// than the candidate stage, which reads windows around what its detectors find (a 12-megapixel photo
// is 48 megapixels upscaled twice): on so large a picture the candidates are tried first.
inline constexpr double kCostlyPicturePixels = 4.0e6;

// Whether `attempt` makes a whole picture of more than kCostlyPicturePixels from one of `size`.
bool costlyPicture(const Attempt& attempt, cv::Size size);

// Runs once, before the first costly attempt; true when it read the symbol (the run then ends).
using ExtendedInterlude = std::function<bool()>;

// The evidence the classic attempts leave: bit 0 when any of their statuses shows a symbol, the
// orientations of the row's pattern evidence (PDF417's bar look), and kEdgeEvidence where the edge
// cuts through a symbol on a picture small enough for the no-quiet-zone attempts.
std::uint32_t classicEvidence(const SymbologyRow& row, std::span<const int> classicStatuses,
                              const cv::Mat& grey);

// Runs `attempts` for `row` on a grey picture of `size` in order, each whose gate is open, until
// one succeeds. Every attempt's status adds to the evidence of its orientation for those after it.
// `interlude`, when given, runs before the first attempt whose gate is open and that is costly.
ExtendedOutcome runExtendedAttempts(std::span<const Attempt> attempts, const SymbologyRow& row, cv::Size size,
                                    std::uint32_t evidence, const ExtendedDecoder& decode,
                                    const ExtendedInterlude& interlude = {});

}  // namespace plexore
