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

// How an attempt upscales its picture.
enum class Upscaling : std::uint8_t {
    Cubic,    // smooth: for photos, where edges fall between pixels
    Nearest,  // each pixel becomes a block: for pictures drawn a module to one or two pixels, where a
              // smooth upscaling blurs single-pixel modules into their neighbours
};

// When an extended attempt runs. Cheap attempts always run; costly ones only where a picture shows a
// symbol, or is small enough that the attempt costs little. The classic attempts always run.
enum class Gate : std::uint8_t {
    Always,
    Evidence,         // the picture showed a symbol in this orientation (see gateOpen)
    SmallOrEvidence,  // as Evidence, or the picture's long side is at most kSmallPictureSide
    Tiny,             // the picture's long side is at most kTinyPictureSide
    NoQuietZone,      // the picture's edge cuts through a symbol (kEdgeEvidence), as where it is drawn
                      // without a quiet zone, and the upscaled picture's long side is at most
                      // kNoQuietZoneUpscaledSide
};

// Pictures up to this long side get the costly attempts without further evidence: the photos the
// upscaling recovers are mostly this size or smaller, and a camera frame (640x480) stays outside.
inline constexpr int kSmallPictureSide = 600;
// Pictures up to this long side are also upscaled three times.
inline constexpr int kTinyPictureSide = 300;

// Pictures of a symbol alone drawn a module to a pixel or two are at most this long once upscaled
// (a symbol of 151 modules at 4 px), and a camera frame without a symbol stays outside.
inline constexpr int kNoQuietZoneUpscaledSide = 640;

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
    int scale = 1;          // 1..4: upscaling before binarising
    Upscaling upscaling = Upscaling::Cubic;
    Gate gate = Gate::Always;

    // Turn and mirror together (0..7): attempts of one orientation share their evidence.
    int orientation() const { return quarterTurns + (mirrored ? 4 : 0); }
    // Whether the binary picture's pixels stand where the grey picture's do.
    bool keepsGeometry() const { return !mirrored && quarterTurns == 0 && pad == 0 && scale == 1; }
};

}  // namespace plexore
