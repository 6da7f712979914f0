#pragma once
// The recognition as a value: one picture, one symbology, a list of attempts, and for each attempt
// what it tried and how it ended. Every recognition, from the console, the window or a tool, runs here.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <opencv2/core.hpp>

#include "reader/attempt.h"
#include "reader/symbology.h"
#include "imaging/scan_image.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

// The classic attempts: thresholds 128, 80 and 180 in this order, every one run, the last success
// stands. Their outcomes are fixed; nothing may be added to this list.
std::span<const Attempt> classicAttempts();
// The attempts beyond the classic ones, per symbology, are extendedAttempts(mode) (extended_attempts.h):
// tried in order only when no classic attempt succeeded, each whose gate is open, until the first
// success.

struct AttemptPlan {
    std::span<const Attempt> classic = classicAttempts();
    bool extendedOn = false;  // the classic recognition leaves the extended attempts out
    // In place of the symbology's own extended list (tests, tools); the gates still apply.
    std::optional<std::span<const Attempt>> extended;
    // An attempt whose binary picture, decoder and options equal an earlier attempt's repeats that
    // attempt's outcome instead of decoding the same picture again (decoders are deterministic).
    bool reuseSamePicture = true;
};

// Where an attempt ended.
enum class AttemptEnd : std::uint8_t {
    Decoded,    // the decoder ran (or its earlier outcome was repeated); symbol.status tells how
    NoDecoder,  // the symbology has no decoder: nothing was tried
    NoPicture,  // the binary picture could not be built (out of memory)
    Failed,     // an exception left the decoder
};

struct AttemptRecord {
    Attempt attempt;
    AttemptEnd end = AttemptEnd::NoDecoder;
    bool repeated = false;  // the outcome of an earlier attempt with the same picture
    DecodedSymbol symbol;   // status, corners, text bytes; meaningful when end is Decoded
    const char* statusName = "";  // the end or the decoder status as diagnostics name it

    bool ok() const { return end == AttemptEnd::Decoded && symbol.ok(); }
};

struct Recognition {
    std::vector<AttemptRecord> attempts;  // in the order they ran
    int chosen = -1;                      // the attempt whose text stands; -1 when none succeeded

    bool found() const { return chosen >= 0; }
    // The chosen attempt's symbol; null when none succeeded.
    const DecodedSymbol* result() const;
};

// Recognises `source` (three-channel 8-bit, blue-green-red; left unchanged) with `symbology`'s decoder
// (null: nothing is decoded, every attempt ends NoDecoder). An unusable source (empty, another type)
// gives no attempts; an out-of-memory failure of the image library drops the remaining attempts.
Recognition recognize(const cv::Mat& source, const SymbologyRow* symbology, const AttemptPlan& attempts = {});

// The same for the grey picture that `source`'s grey conversion gives (one 8-bit channel; left
// unchanged): a caller holding only that (the console frees the colour picture first) gets the same
// attempts. Any other picture gives no attempts.
Recognition recognizeGrey(const cv::Mat& grey, const SymbologyRow* symbology, const AttemptPlan& attempts = {});

// The same with the symbology asked for before every attempt (the window's menu may change it during
// a recognition) and `onAttempt` told of each attempt as soon as it ends.
using SymbologyPick = std::function<const SymbologyRow*()>;
using AttemptListener = std::function<void(const AttemptRecord&)>;
Recognition recognize(const cv::Mat& source, const SymbologyPick& pick, const AttemptPlan& attempts,
                      const AttemptListener& onAttempt);

// Copies a one-channel 8-bit image row by row into a new owned picture whose stride is the width
// rounded up to a multiple of 4; the padding bytes are set light (255). Returns an empty record
// (no data, ownsData 0) for an empty or non-grey image or when memory runs out.
ScanImage packGreyImage(const cv::Mat& grey);

}  // namespace plexore
