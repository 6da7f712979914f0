#include "pdf417/pdf417_decoder.h"

#include "pdf417/assembly.h"
#include "pdf417/cell_votes.h"
#include "pdf417/padding.h"
#include "pdf417/patterns.h"
#include "pdf417/row_indicators.h"

namespace plexore::pdf417 {

namespace {

// Statuses of a picture in which the patterns could not be located.
bool unlocated(Pdf417Status status) {
    return status == Pdf417Status::TooFewPatternHits || status == Pdf417Status::NoStartEdges ||
           status == Pdf417Status::NoStopEdges;
}

// Statuses of a symbol whose size the row indicators gave but whose codewords made no text. Where
// the indicators themselves fail, the grid seldom does better (measured over the photos), and
// each failing attempt would pay for a second walk.
bool sizedButUnread(Pdf417Status status) {
    return status == Pdf417Status::Uncorrectable || status == Pdf417Status::HighLevelFailed ||
           status == Pdf417Status::LengthMismatch;
}

}  // namespace

Pdf417Decoder::~Pdf417Decoder() {
    releaseScanImage(padded_);
}

void Pdf417Decoder::setPaddedImage(ScanImage padded) {
    // The old picture goes first, so the object owns one padded picture at a time.
    releaseScanImage(padded_);
    padded_ = padded;
}

Pdf417Status Pdf417Decoder::decode(ScanImage& picture, char* text, Pdf417Detection& detection,
                                   bool extended) {
    const bool usable = picture.data != nullptr && picture.format == 1 && picture.width > 0 &&
                        picture.height > 0 && picture.stride >= picture.width;
    if (!usable) {
        releaseScanImage(picture);
        return Pdf417Status::BadScanParameters;
    }
    store_.allocate();
    setPaddedImage(padScanImage(picture));
    if (padded_.data == nullptr) {
        return Pdf417Status::Uncorrectable;  // out of memory
    }
    turned_ = false;
    Pdf417Status status = readAndCorrect(detection, text, extended, LineReadingMode::Widths);
    if (extended && sizedButUnread(status)) {
        // Modules of about a pixel: the widths of one codeword no longer tell its pattern, the
        // grid of the whole line still does.
        status = readAndCorrect(detection, text, extended, LineReadingMode::ModuleGrid);
    }
    return status;
}

Pdf417Status Pdf417Decoder::readAndCorrect(Pdf417Detection& detection, char* text, bool extended,
                                           LineReadingMode mode) {
    Pdf417Status status = readSymbol(kScanStep, kLinesPerColumn, detection, extended, mode);
    if (extended && !turned_ &&
        (status == Pdf417Status::TooFewPatternHits || status == Pdf417Status::NoStartEdges) &&
        turnedStartRows() >= 2) {
        // Start patterns read backwards: the symbol stands on its head. Read it turned back.
        turnHalf(padded_);
        turned_ = true;
        status = readSymbol(kScanStep, kLinesPerColumn, detection, extended, mode);
    }
    if (extended && unlocated(status)) {
        // A start pattern was seen but too few scan lines crossed the patterns: a symbol of few,
        // low rows (blur may cost it the lines along its top and bottom). Closer scan lines.
        bool seen = startRows() >= 1;
        if (!seen && !turned_ && turnedStartRows() >= 1) {
            turnHalf(padded_);
            turned_ = true;
            seen = true;
        }
        if (seen) {
            status = readSymbol(kFineScanStep, kLinesPerColumn, detection, extended, mode);
        }
    }
    detection.turned = turned_;
    if (status == Pdf417Status::Ok) {
        status = correct(detection, text, extended);
    }
    if (extended && status != Pdf417Status::Ok && votesChanged_) {
        // The cells as first read: where damage covers most lines of a row, the line at its edge
        // may be the one that read a cell right.
        votes_ = false;
        RowWalk first = firstWalk_;
        Pdf417Status firstReadings = readExtendedSize(first, detection);
        if (firstReadings == Pdf417Status::Ok) {
            firstReadings = correct(detection, text, extended);
        }
        votes_ = true;
        if (firstReadings == Pdf417Status::Ok) {
            return firstReadings;
        }
    }
    return status;
}

Pdf417Status Pdf417Decoder::correct(Pdf417Detection& detection, char* text, bool extended) {
    const int corrected = extended
                              ? correctByLevel(detection.matrix, detection.rows, detection.dataColumns,
                                               detection.ecLevel, highLevel_, sequence_, text, kTextCapacity)
                              : assembleAndCorrect(detection.matrix, detection.rows, detection.dataColumns,
                                                   store_, highLevel_, sequence_, text, kTextCapacity);
    if (corrected >= 0) {
        return Pdf417Status::Ok;
    }
    if (corrected == -3) {
        return Pdf417Status::ConversionFailed;
    }
    if (corrected == -4) {
        return Pdf417Status::LengthMismatch;
    }
    return corrected == -2 ? Pdf417Status::HighLevelFailed : Pdf417Status::Uncorrectable;
}

Pdf417Status Pdf417Decoder::readSymbol(int scanStep, int linesPerColumn, Pdf417Detection& detection,
                                       bool extended, LineReadingMode mode) {
    detection = Pdf417Detection{};
    votesChanged_ = false;
    if (padded_.data == nullptr) {
        return Pdf417Status::BadScanParameters;
    }
    if (!store_.widths) {
        store_.allocate();
    }
    Pdf417Status status = locatePatternEdges(padded_, runs_, scanStep, linesPerColumn, detection.edges,
                                             extended, &detection.end);
    if (status != Pdf417Status::Ok) {
        return status;
    }
    BorderLines lines;
    if (!makeBorderLines(detection.edges, lines)) {
        return Pdf417Status::DegenerateStartLine;
    }
    status = findColumnBoundaries(padded_, detection.edges, lines, linesPerColumn, detection.columns);
    if (status != Pdf417Status::Ok) {
        return status;
    }
    RowWalk walk;
    status = walkRows(padded_, runs_, detection.edges, lines, detection.columns, store_, walk, mode,
                      detection.end);
    if (status != Pdf417Status::Ok) {
        return status;
    }
    if (extended) {
        status = readExtendedSize(walk, detection);
        if (status == Pdf417Status::DataColumnsOutOfRange) {
            status = readWithLooserColumns(lines, linesPerColumn, mode, detection);
        }
        return status;
    }
    status = checkLimits(walk, detection.columns.boundaryCount, detection);
    if (status != Pdf417Status::Ok) {
        return status;
    }
    giveSecondChance(detection.matrix, detection.rows, detection.dataColumns, store_);
    return Pdf417Status::Ok;
}

// The row indicators declare another number of columns than the boundaries voted: a turned,
// resampled or blurred picture moves codeword ends by more than the vote allows on too many
// search lines. The vote once more over three times the lines, each end within twice the distance;
// the indicators still have to agree.
Pdf417Status Pdf417Decoder::readWithLooserColumns(const BorderLines& lines, int linesPerColumn,
                                                  LineReadingMode mode, Pdf417Detection& detection) {
    constexpr int kMoreLines = 3;
    constexpr double kLooserVote = 2.0;
    const SymbolEnd end = detection.end;
    votesChanged_ = false;  // the first readings kept belong to the columns about to be replaced
    Pdf417Status status = findColumnBoundaries(padded_, detection.edges, lines, kMoreLines * linesPerColumn,
                                               detection.columns, kLooserVote * kBoundaryVoteDistance);
    if (status != Pdf417Status::Ok) {
        return status;
    }
    RowWalk walk;
    status = walkRows(padded_, runs_, detection.edges, lines, detection.columns, store_, walk, mode, end);
    if (status != Pdf417Status::Ok) {
        return status;
    }
    detection.end = end;
    return readExtendedSize(walk, detection);
}

// Scan rows (every kScanStep) that cross a start pattern.
int Pdf417Decoder::startRows() {
    int rows = 0;
    for (int y = kScanStep / 2; y < padded_.height; y += kScanStep) {
        collectRowRuns(padded_, runs_, y);
        for (int i = 0; i + 7 < runs_.runCount; ++i) {
            if (runs_.runDark[i] != 0 && isStartPattern(runs_, i, kScanTolerance, 0, nullptr)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// Scan rows (every kScanStep) that cross a start pattern read backwards.
int Pdf417Decoder::turnedStartRows() {
    int rows = 0;
    // With a step of 20 this samples rows 10, 30, 50 and so on, each scan overwriting the shared
    // run list.
    for (int y = kScanStep / 2; y < padded_.height; y += kScanStep) {
        collectRowRuns(padded_, runs_, y);
        for (int i = 0; i + 7 < runs_.runCount; ++i) {
            // Backwards, the pattern begins with its 3-module space.
            if (runs_.runDark[i] == 0 && isTurnedStartPattern(runs_, i, kScanTolerance)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// A cut end leaves open whether the last column read is data or the right row indicator, and how
// many columns lie beyond the picture: the indicators decide. The walked rows get their second
// chance before the indicators place them.
Pdf417Status Pdf417Decoder::readExtendedSize(RowWalk& walk, Pdf417Detection& detection) {
    if (walk.lastRow < 1 || walk.lastRow >= kMaxRows) {
        return Pdf417Status::RowCountOutOfRange;
    }
    if (votes_) {
        firstWalk_ = walk;
        votesChanged_ = takeMostReadCodewords(walk.matrix, walk.lastRow + 1, store_) > 0;
    }
    const int boundaries = detection.columns.boundaryCount;
    const bool cut = detection.end == SymbolEnd::Cut;
    detection.compact = detection.end == SymbolEnd::EndBar;
    Pdf417Status status = Pdf417Status::DataColumnsOutOfRange;
    for (const bool withoutRight : {detection.end != SymbolEnd::StopPattern, false}) {
        const int seen = withoutRight ? boundaries : boundaries - 1;
        if (seen < 1 || seen > kMaxDataColumns) {
            continue;
        }
        status = readRowIndicators(walk, seen, withoutRight, detection, cut && withoutRight);
        if (status == Pdf417Status::Ok) {
            giveSecondChance(walk.matrix, walk.lastRow + 1, seen, store_);
            return readRowIndicators(walk, seen, withoutRight, detection, cut && withoutRight);
        }
        if (!cut) {
            break;
        }
    }
    return status;
}

}  // namespace plexore::pdf417
