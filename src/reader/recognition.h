#pragma once
// The recognition as a value: one picture, one symbology, a list of attempts, and for each attempt
// what it tried and how it ended. Every recognition, from the console, the window or a tool, runs here.

#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <vector>

#include "imaging/scan_image.h"
#include "reader/symbology.h"
#include "symbol/attempt.h"
#include "symbol/decoded_symbol.h"

namespace plexore {

class PictureWork;
class RegionFinder;

// The classic attempts: thresholds 128, 80 and 180 in this order, every one run, the last success
// stands. Their outcomes are fixed; nothing may be added to this list.
std::span<const Attempt> classicAttempts();
// The attempts beyond the classic ones, per symbology, are its row's extended attempts (listed in its
// decoder folder, run by extended_attempts.h):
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
    // The region scan's working storage, kept by a caller that recognises picture after picture on
    // one thread (one recognition at a time); null: the recognition's own. It changes no outcome.
    RegionFinder* regionFinder = nullptr;
    // After the extended list: the symbology's detector's candidates, each tried in its own window.
    bool candidatesOn = true;
    // Whether candidate attempts may turn or mirror the picture (off: only those that keep it as it is).
    bool turnCandidates = true;
    // The work on this very picture shared with the readings of other symbologies (plain thresholds,
    // edge scans, candidates); ignored for any other picture. Null: the recognition's own. It
    // changes no outcome.
    PictureWork* work = nullptr;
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
    bool repeated = false;        // the outcome of an earlier attempt with the same picture
    DecodedSymbol symbol;         // status, corners, text bytes; meaningful when end is Decoded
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

// The engine's one way to read a picture. Recognises `picture` (8-bit, three channels blue-green-red
// or one grey channel; left unchanged) with `symbology`'s decoder (null: nothing is decoded, every
// attempt ends NoDecoder). A colour picture is converted to grey first; a caller that holds only the
// grey picture (the console frees the colour one first) gets the same attempts. An unusable picture
// (empty, another type) gives no attempts; an out-of-memory failure of the image library drops the
// remaining attempts.
Recognition recognize(const cv::Mat& picture, const SymbologyRow* symbology,
                      const AttemptPlan& attempts = {});

// The same with the symbology asked for before every attempt (the window's menu may change it during
// a recognition) and `onAttempt` told of each attempt as soon as it ends.
using SymbologyPick = std::function<const SymbologyRow*()>;
using AttemptListener = std::function<void(const AttemptRecord&)>;
Recognition recognize(const cv::Mat& picture, const SymbologyPick& pick, const AttemptPlan& attempts,
                      const AttemptListener& onAttempt);

// Copies a one-channel 8-bit image row by row into a new owned picture whose stride is the width
// rounded up to a multiple of 4; the padding bytes are set light (255). Returns an empty record
// (no data, ownsData 0) for an empty or non-grey image or when memory runs out. With
// `bottomRowFirst` the rows come in reverse order (the image's last row is row 0).
ScanImage packGreyImage(const cv::Mat& grey, bool bottomRowFirst = false);

}  // namespace plexore
