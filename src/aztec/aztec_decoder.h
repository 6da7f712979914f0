#pragma once
// One Aztec decoding: the picture, its edge regions and the bullseye, then one attempt per family
// (full-range, then compact). An attempt locates the symbol (finder ring, orientation, mode message,
// layer tracking with strip sampling) into a detection value, which the decoding stage (codeword
// correction and text decoding) consumes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "aztec/aztec_status.h"
#include "aztec/codewords.h"
#include "aztec/finder.h"
#include "aztec/layers.h"
#include "aztec/mode_message.h"
#include "aztec/orientation.h"
#include "aztec/reference_grid.h"
#include "aztec/strips.h"
#include "imaging/geometry.h"
#include "imaging/region_finder.h"
#include "imaging/run_tracer.h"
#include "imaging/scan_image.h"
#include "symbol/decoded_symbol.h"

namespace plexore::aztec {

// The innermost region of the bullseye's nested contours.
struct Bullseye {
    int region = -1;
    int depth = 0;  // nesting depth, 3 or more
    PointI centre;  // centre of the region's bounding box
};

// What locating a symbol hands to decoding it.
struct AztecDetection {
    bool compact = false;
    int layers = 0;                   // 1..4 compact, 1..32 full-range; 0 for a rune
    int dataCodewords = 0;            // from the mode message, reader-initialisation flag removed
    bool readerInit = false;          // the mode message marks a reader-initialisation symbol
    int runeValue = -1;               // 0..255 for a rune, -1 otherwise
    std::vector<std::uint8_t> bits;   // the sampled data bits, one per cell, innermost layer first
    std::array<PointI, 4> corners{};  // the symbol's outer corners, corner 0 where the first ring side starts
    bool fittedToBullseye = false;    // mode message and layers read through the grid fitted to the bullseye
    CorrectionUse modeCorrection;     // what the mode message's correction repaired
};

// The outcome of a whole decoding: the status of the attempt that ended it and, on success, the
// detection it decoded and the text (NUL bytes included).
struct AztecOutcome {
    AztecStatus status = AztecStatus::NoBullseye;
    AztecDetection detection;
    std::string text;              // zero bytes included
    ContentInfo content;           // what the text says about itself (ECI, GS1, structured append)
    CorrectionUse dataCorrection;  // on Ok: what the data codewords' correction repaired
};

// How an attempt reads the layers: tracked outward layer by layer, or through the anchored reference
// grid (full-range symbols with the extended reach), or, with the extended reach, the mode message
// and the layers both through the module grid fitted to the bullseye.
enum class LayerReading { Tracked, ReferenceGrid, BullseyeFit };

// The families in the order they are tried (is the attempt compact?): full-range first, then compact.
inline constexpr std::array<bool, 2> kCompactAttempts = {false, true};

class AztecDecoder {
  public:
    // Takes over the picture: its buffer is released when the decoder is destroyed.
    explicit AztecDecoder(ScanImage picture, DecoderOptions options = {}) noexcept
        : image_(picture),
          options_(options),
          regions_(options.regionFinder != nullptr ? options.regionFinder : &ownRegions_),
          found_(regions_) {}
    ~AztecDecoder() { releaseScanImage(image_); }
    AztecDecoder(const AztecDecoder&) = delete;
    AztecDecoder& operator=(const AztecDecoder&) = delete;

    // Edge marking, region scan and bullseye search over the rectangle (inclusive, clipped to the
    // picture), then one attempt per family until one succeeds; the outcome is that of the last
    // attempt made. With the extended reach, a symbol whose orientation marks turn the mirrored way
    // is read once more from the mirrored picture (the picture stays mirrored; corners are given
    // in the picture's own coordinates).
    AztecOutcome run(SearchRect rect) noexcept;

    // The preparation alone: edge marking, region scan and bullseye search. NoBullseye or Ok. The
    // classic search needs one deepest region; with the extended reach, of several equally deep the
    // one nearest the rectangle's middle is taken.
    AztecStatus findBullseye(SearchRect rect) noexcept;

    // The locating stages of one attempt, after findBullseye: finder ring, mode message, layers.
    // On Ok `detection` holds everything the decoding stage needs. With the extended reach, a
    // full-range symbol of more than 11 layers is always read through its reference grid, a
    // compact mode message that fails correction is tried as a rune's, and a mode ring that cannot
    // be read around the finder ring is read through the module grid fitted to the bullseye.
    AztecStatus detect(bool compact, AztecDetection& detection,
                       LayerReading reading = LayerReading::Tracked) noexcept;

    const ScanImage& picture() const noexcept { return image_; }
    const RegionFinder& edgeRegions() const noexcept { return *found_; }
    const Bullseye& bullseye() const noexcept { return bullseye_; }
    const SearchRect& searchRect() const noexcept { return rect_; }

  private:
    // One attempt per family (full-range, then compact) after findBullseye, until one succeeds.
    AztecOutcome readFamilies() noexcept;
    // Mirrors the picture left to right in place.
    void mirrorPicture() noexcept;
    // Mode-ring square, orientation, mode-ring bits and mode message of the fitted finder ring.
    AztecStatus readModeMessage(const FinderRing& ring, bool compact, ModeRingSquare& square,
                                ModeRing& modeRing, ModeMessage& message) noexcept;
    // Follows the layers outward, sampling each into the detection's bits, and sets its corners.
    // DataUncorrectable when the symbol has more layers than are tracked or its geometry degenerates.
    AztecStatus traceLayers(LayerFrame& frame, AztecDetection& detection) noexcept;
    // Under the extended reach: fits the module grid to the bullseye inside the finder ring, reads
    // the mode ring module by module and, when its message corrects, samples the layers through the
    // reference grid anchored on that fit. NoCorners when the fit fails, OrientationAmbiguous or
    // ModeMessageUncorrectable from the mode ring, else the status of the layers' reading.
    AztecStatus detectThroughBullseyeFit(const FinderRing& ring, AztecDetection& detection) noexcept;
    // Anchors the reference grid from the mode ring's square and samples every layer through it.
    AztecStatus readThroughGrid(const LayerFrame& frame, AztecDetection& detection) noexcept;
    // The same from a map of the upright core (module coordinates around the centre to the picture),
    // each module sampled at its centre and four points `sampleOffset` modules away.
    AztecStatus readThroughMap(const PerspectiveMap& core, AztecDetection& detection,
                               double sampleOffset) noexcept;
    // Under the extended reach: a mode message over more codewords than the symbol holds carries
    // the reader-initialisation flag in its top bit.
    void takeReaderInitFlag(AztecDetection& detection) const noexcept;

    ScanImage image_;
    DecoderOptions options_;
    RegionFinder ownRegions_;
    RegionFinder* regions_;  // the caller's finder (DecoderOptions) or ownRegions_
    // The regions read: regions_ once scanned, or those the caller scanned (DecoderOptions).
    const RegionFinder* found_;
    Bullseye bullseye_;
    SearchRect rect_{};
    RunTable runs_;            // working storage of the grid-line direction search
    bool mirrorSeen_ = false;  // an orientation read in this run turned the mirrored way
};

// Modules per side of the detected symbol: 11 for a rune, 11 + 4 * layers compact, the full-range
// side with its grid lines otherwise; 0 for a layer count outside the family.
int symbolSide(const AztecDetection& detection) noexcept;

// Share of the symbol's codewords that are check codewords, in whole per cent rounded to nearest
// (the Aztec way of stating the error correction level); -1 for a rune or an unusable count.
int checkSharePercent(const AztecDetection& detection) noexcept;

// The decoding stage: cuts the detection's bits into codewords, corrects them and decodes the text.
// Ok with `text` (and `content`, where given) filled, or the status of the step that failed.
// The corrections made and the check codewords go to `use` where given.
AztecStatus decodeDetection(const AztecDetection& detection, std::string& text,
                            ContentInfo* content = nullptr, CorrectionUse* use = nullptr) noexcept;

}  // namespace plexore::aztec
