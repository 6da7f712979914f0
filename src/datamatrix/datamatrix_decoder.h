#pragma once
// One Data Matrix ECC 200 recognition: finds the L-shaped finder, the timing edges and the symbol size
// in a binarised picture and samples the modules into a detection; the decoding stages then read the
// detection alone.

#include <string>

#include "datamatrix/detection.h"
#include "datamatrix/dm_finder.h"
#include "datamatrix/dm_status.h"
#include "datamatrix/sampling.h"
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
    // left alone. The rectangular extension sizes count only with options.extendedReach.
    DmStatus detect(SearchRect rect, const DecoderOptions& options, DmDetection& out);

    // The locating stages after the region scan of a detect call, with the finder of the given shape.
    DmStatus detectWith(const FinderShape& shape, const DecoderOptions& options, DmDetection& out);

    // The symbol of the latest Ok detection sampled again with the timing edges drawn parallel to the
    // solid edges (see parallelTimingEdges), for the decoding to try when the first sampling's
    // codewords fail. Taken only when asked: the picture does not change after a detection, so this
    // is the sampling the detection would have made. `out` keeps rows 0 when that sampling fails or
    // the latest detection was not Ok.
    void sampleWithParallelTiming(DmDetection& out);

    // The symbol of the latest Ok detection sampled region by region with the grid aligned to each
    // region's borders (see sampleRegionsAligned), extended reach only; taken only when asked, as
    // above. `out` keeps rows 0 when that sampling fails or the latest detection was not Ok.
    void sampleAlignedToRegions(DmDetection& out);

  private:
    bool clipToPicture(SearchRect& rect, bool scanned) const noexcept;

    ScanImage image_;
    RegionFinder ownRegions_;
    RegionFinder* regions_ = &ownRegions_;  // the caller's finder (DecoderOptions) or ownRegions_
    // The regions read: regions_ once scanned, or those the caller scanned (DecoderOptions).
    const RegionFinder* found_ = &ownRegions_;
    RunTable runs_;
    bool detected_ = false;  // the latest detectWith call was Ok: its edges and counts follow
    TimingEdges detectedEdges_;
    ModuleCounts detectedCounts_;
    DataArea detectedArea_;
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
