#pragma once
// The working object of one PDF417 decoding: its buffers (padded picture, run list, pattern store,
// text decoder) live here, so two decodings on two threads never meet. What the stages find is
// handed on as values (see detection.h).

#include <cstdint>
#include <vector>

#include "imaging/scan_image.h"
#include "pdf417/detection.h"
#include "pdf417/high_level.h"
#include "pdf417/pdf417_status.h"
#include "pdf417/run_list.h"
#include "pdf417/second_chance.h"

namespace plexore::pdf417 {

class Pdf417Decoder {
  public:
    static constexpr int kScanStep = 20;
    static constexpr int kFineScanStep = 5;  // extended reach: symbols of few, low rows
    static constexpr int kLinesPerColumn = 15;

    // Decodes the picture (which it takes over and releases) into `text` (kTextCapacity bytes);
    // `detection` holds what was located and read, as far as the decoding came. With `extended`,
    // compact symbols, symbols cut at the top or bottom and symbols turned half a
    // turn (start pattern on the right) are read too, the size comes from a
    // majority of the row indicators and correction goes by the symbol's level (see correctByLevel).
    // May throw std::bad_alloc; the entry function turns that into Uncorrectable.
    Pdf417Status decode(ScanImage& picture, char* text, Pdf417Detection& detection, bool extended = false);

    // Locates the patterns and reads the codeword matrix of an already padded picture.
    Pdf417Status readSymbol(int scanStep, int linesPerColumn, Pdf417Detection& detection,
                            bool extended = false, LineReadingMode mode = LineReadingMode::Widths);

    // The text of a successful decode with its length (zero bytes included) and content features.
    const HighLevelDecoder& highLevel() const { return highLevel_; }
    // Takes over a padded picture (tests and the entry use it).
    void setPaddedImage(ScanImage padded);
    ~Pdf417Decoder();

  private:
    Pdf417Status readAndCorrect(Pdf417Detection& detection, char* text, bool extended, LineReadingMode mode);
    Pdf417Status correct(Pdf417Detection& detection, char* text, bool extended);
    Pdf417Status readExtendedSize(RowWalk& walk, Pdf417Detection& detection);
    Pdf417Status readWithLooserColumns(const BorderLines& lines, int linesPerColumn, LineReadingMode mode,
                                       Pdf417Detection& detection);
    int startRows();
    int turnedStartRows();

    ScanImage padded_;
    RunList runs_;
    PatternStore store_;
    HighLevelDecoder highLevel_;
    std::vector<std::int32_t> sequence_;
    // With the extended reach each cell takes the codeword most lines of its row read (votes_); when
    // that changed a cell and the reading fails, the cells as first read (firstWalk_) are tried once
    // more, placed by the same row indicators' rules.
    bool votes_ = true;
    bool votesChanged_ = false;
    RowWalk firstWalk_;    // the last walk's cells as first read, before the vote
    bool turned_ = false;  // the padded picture was turned half a turn in this decoding
};

}  // namespace plexore::pdf417
