#pragma once
// The extended recognition: attempts of our own that run only after every classic threshold attempt
// failed, in list order, stopping at the first success. Each attempt is a value saying how its binary
// picture is made from the grey picture (polarity, mirror, quarter turn, quiet-zone pad, cubic
// upscaling, then a global, Otsu or adaptive threshold) and when it is worth running (its gate).

#include <cstdint>
#include <functional>
#include <span>

#include <opencv2/core.hpp>

#include "app/symbology_mode.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

// How the (transformed) grey picture becomes binary.
enum class Binarisation : std::uint8_t {
    Global,        // fixed threshold, like the classic attempts
    Otsu,          // one threshold chosen from the picture's histogram
    AdaptiveMean,  // each pixel against the mean of a block about 1/8 of the picture, minus a small offset
};

// When an attempt runs. Cheap attempts always run; costly ones only where a picture shows a symbol,
// or is small enough that the attempt costs little.
enum class Gate : std::uint8_t {
    Always,
    Evidence,         // the picture showed a symbol in this orientation (see gateOpen)
    SmallOrEvidence,  // as Evidence, or the picture's long side is at most kSmallPictureSide
    Tiny,             // the picture's long side is at most kTinyPictureSide
};

// Pictures up to this long side get the costly attempts without further evidence: the photos the
// upscaling recovers are mostly this size or smaller, and a camera frame (640x480) stays outside.
inline constexpr int kSmallPictureSide = 600;
// Pictures up to this long side are also upscaled three times.
inline constexpr int kTinyPictureSide = 300;

struct ExtendedAttempt {
    Binarisation binarisation = Binarisation::Otsu;
    double threshold = 128.0;  // Global only: values above it become light
    bool inverted = false;     // light symbol on a dark ground: grey values reversed first
    bool mirrored = false;     // mirrored left to right (after inverting, before turning)
    int quarterTurns = 0;      // 0..3, clockwise
    int pad = 0;               // light border in pixels around the turned picture, before scaling
    int scale = 1;             // 1..3: cubic upscaling before binarising
    Gate gate = Gate::Always;

    // Turn and mirror together: attempts of one orientation share their evidence.
    int orientation() const { return quarterTurns + (mirrored ? 4 : 0); }
};

// The binary picture (0 dark, 255 light, 8-bit one channel) that `attempt` makes from `grey`.
cv::Mat prepareExtendedPicture(const cv::Mat& grey, const ExtendedAttempt& attempt);

// Where a point of the attempt's binary picture (x right, y down) lies in the grey picture of
// `greySize` it was made from: scaling, pad, turn and mirror undone, rounded to the nearest pixel.
cv::Point sourcePoint(cv::Point binaryPoint, const ExtendedAttempt& attempt, cv::Size greySize);

// Block size of the adaptive threshold for a picture: about 1/8 of its long side, odd, at least 3.
int adaptiveBlockSize(cv::Size size);

// Whether a decoder status says the picture holds a symbol the decoder got some way into (Aztec
// corners found, a Data Matrix grid sampled, PDF417 start and stop lines found): the evidence that
// gates the costly attempts. Chosen so that camera frames without a symbol almost never show it.
// Success counts too.
bool showsSymbol(SymbologyMode mode, int status);

// Orientations (bits as in ExtendedAttempt::orientation) in which the grey picture's scan lines show
// PDF417 start or stop patterns at the classic threshold: sampled rows read left to right (the
// classic orientation and the vertically flipped symbol), right to left (turned half round or
// mirrored) and sampled columns either way (a quarter turn, mirrored or not). A cheap look that lets
// the turned PDF417 attempts run only where bars stand the other way; a false hit only costs time.
std::uint32_t barPatternEvidence(const cv::Mat& grey);

// Whether `attempt` runs on a picture of `size` given the evidence seen so far per orientation
// (bit `orientation()` set: an earlier attempt of that orientation showed a symbol, or the bar look
// found patterns standing that way).
bool gateOpen(const ExtendedAttempt& attempt, cv::Size size, std::uint32_t evidence);

// The extended attempts for a symbology, in the order they run; empty for no symbology.
std::span<const ExtendedAttempt> extendedAttempts(SymbologyMode mode);

// Decodes one binary picture (0 dark, 255 light, rows top first) with the reach switched on.
using ExtendedDecoder = std::function<DecodedSymbol(const cv::Mat& binary)>;

struct ExtendedOutcome {
    DecodedSymbol symbol;  // the first success; status of the last attempt run otherwise (-1: none ran)
    int attempt = -1;      // index of the successful attempt in extendedAttempts(mode), -1 none
    int attemptsRun = 0;
};

// The evidence the classic attempts leave: bit 0 when any of their statuses shows a symbol, and for
// PDF417 the bar look's orientations.
std::uint32_t classicEvidence(SymbologyMode mode, std::span<const int> classicStatuses, const cv::Mat& grey);

// Runs the extended attempts for `mode` on `grey` in order, each whose gate is open, until one
// succeeds. Every attempt's status adds to the evidence of its orientation for the attempts after it.
ExtendedOutcome runExtendedAttempts(const cv::Mat& grey, SymbologyMode mode, std::uint32_t evidence,
                                    const ExtendedDecoder& decode);

}  // namespace plexore
