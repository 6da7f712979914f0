#pragma once
// One recognition attempt as a value: how the grey picture becomes the binary picture a decoder
// reads, how far the decoder may reach on it, and (for the extended attempts) when it is worth running.

#include <cstdint>

#include "symbol/decoded_symbol.h"

namespace plexore {

// How the (transformed) grey picture becomes binary.
enum class Binarisation : std::uint8_t {
    GlobalThreshold,  // grey above `threshold` is light
    Otsu,             // one threshold chosen from the picture's histogram
    AdaptiveMean,     // each pixel against the mean of a block about 1/8 of the picture, minus a small offset
};

// When an extended attempt runs. Cheap attempts always run; costly ones only where a picture shows a
// symbol, or is small enough that the attempt costs little. The classic attempts always run.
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

// The driver hands the decoder the whole binary picture, rows reversed (row 0 is its bottom row).
// The transforms apply in this order: polarity, mirror, turn, pad, scale, then the binarisation.
struct Attempt {
    Binarisation binarisation = Binarisation::GlobalThreshold;
    double threshold = 128.0;  // GlobalThreshold only
    DecoderOptions decoder{};
    bool inverted = false;  // light symbol on a dark ground: grey values reversed first
    bool mirrored = false;  // mirrored left to right
    int quarterTurns = 0;   // 0..3, clockwise
    int pad = 0;            // light border in pixels around the turned picture, before scaling
    int scale = 1;          // 1..3: cubic upscaling before binarising
    Gate gate = Gate::Always;

    // Turn and mirror together (0..7): attempts of one orientation share their evidence.
    int orientation() const { return quarterTurns + (mirrored ? 4 : 0); }
    // Whether the binary picture's pixels stand where the grey picture's do.
    bool keepsGeometry() const { return !mirrored && quarterTurns == 0 && pad == 0 && scale == 1; }
};

}  // namespace plexore
