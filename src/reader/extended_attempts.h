#pragma once
// The extended recognition: attempts of our own that run only after every classic threshold attempt
// failed, in list order, stopping at the first success. Each attempt is a value saying how its binary
// picture is made from the grey picture (polarity, mirror, quarter turn, quiet-zone pad, cubic or
// nearest-neighbour upscaling, then a global, Otsu or adaptive threshold) and when it is worth
// running (its gate); they decode with the extended reach.

#include <cstdint>
#include <functional>
#include <span>

#include <opencv2/core.hpp>

#include "reader/attempt.h"
#include "reader/symbology_mode.h"
#include "imaging/geometry.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

// The binary picture (0 dark, 255 light, 8-bit one channel) that `attempt` makes from `grey`. A
// global threshold without transforms is exactly the classic attempt's picture.
cv::Mat prepareAttemptPicture(const cv::Mat& grey, const Attempt& attempt);

// Where a point of the attempt's binary picture (x right, y down) lies in the grey picture of
// `greySize` it was made from: scaling, pad, turn and mirror undone, rounded to the nearest pixel.
cv::Point sourcePoint(cv::Point binaryPoint, const Attempt& attempt, cv::Size greySize);

// Block size of the adaptive threshold for a picture: about 1/8 of its long side, odd, at least 3.
int adaptiveBlockSize(cv::Size size);

// Whether a decoder status says the picture holds a symbol the decoder got some way into (Aztec
// corners found, a Data Matrix grid sampled, PDF417 start and stop lines found): the evidence that
// gates the costly attempts. Chosen so that camera frames without a symbol almost never show it.
// Success counts too.
bool showsSymbol(SymbologyMode mode, int status);

// Orientations (bits as in Attempt::orientation) in which the grey picture's scan lines show
// PDF417 start or stop patterns at the classic threshold: sampled rows read left to right (the
// classic orientation and the vertically flipped symbol), right to left (turned half round or
// mirrored) and sampled columns either way (a quarter turn, mirrored or not). A cheap look that lets
// the turned PDF417 attempts run only where bars stand the other way; a false hit only costs time.
std::uint32_t barPatternEvidence(const cv::Mat& grey);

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

// The extended attempts for a symbology, in the order they run; empty for no symbology.
std::span<const Attempt> extendedAttempts(SymbologyMode mode);

// Runs one attempt (makes its picture, decodes it) and hands back the decoder's symbol; a status of
// kNotDecoded when no decoder ran.
using ExtendedDecoder = std::function<DecodedSymbol(const Attempt& attempt)>;
inline constexpr int kNotDecoded = -1000;

struct ExtendedOutcome {
    DecodedSymbol symbol;  // the first success; status of the last attempt run otherwise (-1: none ran)
    int attempt = -1;      // index of the successful attempt in `attempts`, -1 none
    int attemptsRun = 0;
};

// The evidence the classic attempts leave: bit 0 when any of their statuses shows a symbol, for
// PDF417 the bar look's orientations, and kEdgeEvidence where the edge cuts through a symbol on a
// picture small enough for the no-quiet-zone attempts.
std::uint32_t classicEvidence(SymbologyMode mode, std::span<const int> classicStatuses, const cv::Mat& grey);

// Runs `attempts` for `mode` on a grey picture of `size` in order, each whose gate is open, until
// one succeeds. Every attempt's status adds to the evidence of its orientation for those after it.
ExtendedOutcome runExtendedAttempts(std::span<const Attempt> attempts, SymbologyMode mode, cv::Size size,
                                    std::uint32_t evidence, const ExtendedDecoder& decode);

// Where a decoder's corner (x right, y up from the bottom row, as the driver hands pictures over)
// in the attempt's binary picture of `binarySize` lies in the same terms in the grey picture.
PointI sourceCorner(PointI corner, const Attempt& attempt, cv::Size binarySize, cv::Size greySize);

}  // namespace plexore
