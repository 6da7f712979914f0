#pragma once
// One Data Matrix ECC 200 recognition: finds the L-shaped finder, the timing edges and the symbol size
// in a binarised picture and samples the modules into a detection; the decoding stages then read the
// detection alone.

#include <string>

#include "datamatrix/detection.h"
#include "datamatrix/dm_finder.h"
#include "datamatrix/dm_status.h"
#include "datamatrix/timing.h"
#include "imaging/geometry.h"
#include "imaging/region_finder.h"
#include "imaging/run_tracer.h"
#include "imaging/scan_image.h"
#include "symbol/decoded_symbol.h"

namespace plexore::datamatrix {

// The locating half. Created for one call and destroyed before it returns; large, so it lives on the
// heap. Holds every working table of the locating stages, so two decoders on two threads never meet.
class DataMatrixDecoder {
  public:
    DataMatrixDecoder() noexcept = default;
    ~DataMatrixDecoder();
    DataMatrixDecoder(const DataMatrixDecoder&) = delete;
    DataMatrixDecoder& operator=(const DataMatrixDecoder&) = delete;

    // Takes over the picture: the caller's record is left empty, and the decoder releases the buffer
    // when it is destroyed.
    void adoptPicture(ScanImage& picture) noexcept;

    // Locates and samples a symbol on the adopted picture inside `rect` (inclusive): finder, timing
    // edges, module counts, data area, modules. On Ok `out` holds the detection; on a failure it is
    // left alone. The rectangular extension sizes count only with options.extendedReach. With it, and
    // `second` given, `second` receives the same symbol sampled with the timing edges drawn parallel
    // to the solid edges (see parallelTimingEdges), for the decoding to try when the first fails; its
    // rows stay 0 when that sampling fails.
    DmStatus detect(SearchRect rect, const DecoderOptions& options, DmDetection& out,
                    DmDetection* second = nullptr);

    // The locating stages after the region scan of a detect call, with the finder of the given shape.
    DmStatus detectWith(const FinderShape& shape, const DecoderOptions& options, DmDetection& out,
                        DmDetection* second = nullptr);

  private:
    bool clipToPicture(SearchRect& rect, bool scanned) const noexcept;
    void sampleWithParallelTiming(const TimingEdges& edges, const ModuleCounts& counts, DmDetection& out);

    ScanImage image_;
    RegionFinder ownRegions_;
    RegionFinder* regions_ = &ownRegions_;  // the caller's finder (DecoderOptions) or ownRegions_
    // The regions read: regions_ once scanned, or those the caller scanned (DecoderOptions).
    const RegionFinder* found_ = &ownRegions_;
    RunTable runs_;
};

// The outcome of one whole recognition.
struct DmReading {
    DmStatus status = DmStatus::NoRegion;
    DmDetection detection;     // meaningful once the locating stages passed (status Ok or a codeword failure)
    std::string text;          // the message bytes on Ok (may hold a zero byte)
    ContentInfo content;       // what the message says about itself (ECI, GS1, structured append, ...)
    CorrectionUse correction;  // on Ok: the corrections of the block that needed the most
};

// Locating, sampling and decoding on `picture`, which it takes over and releases (the caller's record
// is left empty). Failed allocations throw std::bad_alloc.
DmReading readDataMatrix(ScanImage& picture, SearchRect rect, const DecoderOptions& options);

}  // namespace plexore::datamatrix
