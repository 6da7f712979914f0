#include "pdf417/pdf417_decoder.h"

#include "pdf417/assembly.h"
#include "pdf417/padding.h"

namespace plexore {

Pdf417Decoder::~Pdf417Decoder() {
    releaseScanImage(padded_);
}

void Pdf417Decoder::setPaddedImage(ScanImage padded) {
    releaseScanImage(padded_);
    padded_ = padded;
}

Pdf417Status Pdf417Decoder::decode(ScanImage& picture, char* text) {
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
    const Pdf417Status status = readSymbol(kScanStep, kLinesPerColumn);
    if (status != Pdf417Status::Ok) {
        return status;
    }
    const int corrected =
        assembleAndCorrect(matrix_, rowCount_, dataColumns_, highLevel_, sequence_, text, kTextCapacity);
    if (corrected >= 0) {
        return Pdf417Status::Ok;
    }
    if (corrected == -3) {
        return Pdf417Status::ConversionFailed;
    }
    return corrected == -2 ? Pdf417Status::HighLevelFailed : Pdf417Status::Uncorrectable;
}

Pdf417Status Pdf417Decoder::readSymbol(int scanStep, int linesPerColumn) {
    if (padded_.data == nullptr) {
        return Pdf417Status::BadScanParameters;
    }
    if (!store_.widths) {
        store_.allocate();
    }
    const Pdf417Status status = locatePatternEdges(scanStep, linesPerColumn);
    if (status != Pdf417Status::Ok) {
        return status;
    }
    return readCodewordMatrix(linesPerColumn);
}

}  // namespace plexore
