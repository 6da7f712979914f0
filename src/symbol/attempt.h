#pragma once
// One recognition attempt as a value: how the grey picture becomes the binary picture a decoder
// reads, how far the decoder may reach on it, and (for the extended attempts) when it is worth running.
// Each decoder folder lists its own extended attempts with the builders below; the engine runs them.

#include <cstdint>

#include "symbol/decoded_symbol.h"

namespace plexore {

// How the (transformed) grey picture becomes binary.
enum class Binarisation : std::uint8_t {
    GlobalThreshold,  // grey above `threshold` is light
    Otsu,             // one threshold chosen from the picture's histogram
    AdaptiveMean,     // each pixel against the mean of a block about 1/8 of the picture, minus a small offset
    SharpenedOtsu,    // Otsu after each pixel is moved away from its block's mean (`block`): blurred modules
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
// The transforms apply in this order: window, resize, angle, polarity, mirror, turn, pad, scale, then the
// binarisation. The fields stand in that order for the reader, not packed: an attempt list is short.
struct Attempt {  // NOLINT(clang-analyzer-optin.performance.Padding)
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
    // A window of the grey picture around a candidate (width 0: the whole picture), and a resize of
    // it that brings the candidate's modules to a size the decoders read well (below 1: a
    // downscaled copy of a large picture).
    int windowX = 0;
    int windowY = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    double resize = 1.0;
    // Degrees clockwise the resized window turns about its centre onto a canvas that holds all of
    // it (ground where the window ends): a symbol seen at an angle stands upright in its own frame.
    double angle = 0.0;
    int block = 0;  // AdaptiveMean: the block's side in pixels of the prepared picture; 0 from its size
    // The border takes the picture's light level (the grey nine pixels in ten are darker than or
    // equal to) instead of white: a block threshold then sees no edge where a grey ground ends.
    bool groundPad = false;
    // Otsu only: the part of the window (in its own pixels, before any resize; width 0: all of it)
    // whose grey levels choose the threshold, which then applies to the whole picture. A symbol's own
    // pixels choose it where the ground around its quiet zone is lighter than the symbol's light
    // modules (a grey label on white paper) and the window's histogram would split the two lights.
    int histogramX = 0;
    int histogramY = 0;
    int histogramWidth = 0;
    int histogramHeight = 0;

    // Turn and mirror together (0..7): attempts of one orientation share their evidence.
    int orientation() const { return quarterTurns + (mirrored ? 4 : 0); }
    // Whether the binary picture's pixels stand where the grey picture's do.
    bool keepsGeometry() const {
        return !mirrored && quarterTurns == 0 && pad == 0 && scale == 1 && windowWidth == 0 &&
               resize == 1.0 && angle == 0.0;
    }
};

// Builders of the extended attempt lists: every extended attempt decodes with the extended reach.
namespace attempt_builder {

constexpr Attempt extended(Binarisation binarisation, int scale, Gate gate) {
    Attempt made;
    made.binarisation = binarisation;
    made.scale = scale;
    made.gate = gate;
    made.decoder.extendedReach = true;
    return made;
}

constexpr Attempt turned(Attempt made, int quarterTurns, bool mirrored = false) {
    made.quarterTurns = quarterTurns;
    made.mirrored = mirrored;
    return made;
}

constexpr Attempt inverted(Attempt made) {
    made.inverted = true;
    return made;
}

constexpr Attempt padded(Attempt made, int pad) {
    made.pad = pad;
    return made;
}

// A symbol drawn without a quiet zone a module to a pixel or two: a light border gives the finders
// the quiet zone they look for, and upscaling each pixel to a block gives the samplers modules of 4 to
// 8 pixels with sharp edges (a cubic upscaling blurs single-pixel modules together). Four times for
// pictures of up to 160 pixels (one pixel per module), two times up to 320 (two). They come first:
// on such a picture the cubic upscalings sample modules that bleed into each other, and a wrong
// sampling of a small symbol, with few check codewords, can be corrected into a wrong text.
inline constexpr int kNoQuietZonePad = 8;

constexpr Attempt noQuietZone(int scale) {
    Attempt made = padded(extended(Binarisation::Otsu, scale, Gate::NoQuietZone), kNoQuietZonePad);
    made.upscaling = Upscaling::Nearest;
    return made;
}

}  // namespace attempt_builder

}  // namespace plexore
