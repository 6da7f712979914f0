/*
 * Turns the sampled modules of one symbol into its message text, or into a status naming the stage
 * that stopped it. The symbol's size entry steers the work: it fixes how codewords are read from
 * the matrix, how they split into blocks and how the data is joined again. Each stage consumes the
 * previous one's result, so their order is fixed, and a failure ends the chain with empty text.
 */
#include "datamatrix/symbol_codewords.h"

#include <new>
#include <vector>

#include "datamatrix/blocks.h"
#include "datamatrix/mapping_matrix.h"
#include "datamatrix/message.h"
#include "datamatrix/placement.h"
#include "datamatrix/symbol_sizes.h"
#include "imaging/scan_image.h"

namespace plexore::datamatrix {
namespace {

// Evaluated at compile time over both size tables: the 144 x 144 entry gives 1558, so the
// assertion below compares 3116 bytes with the capacity. A larger table entry is checked without
// an edit here.
constexpr int largestDataCodewords() {
    int largest = 0;
    for (const DmSymbolSize& size : kDmSymbolSizes)
        largest = size.dataCodewords > largest ? size.dataCodewords : largest;
    for (const DmSymbolSize& size : kDmreSymbolSizes)
        largest = size.dataCodewords > largest ? size.dataCodewords : largest;
    return largest;
}

// The message decoder yields at most two bytes per data codeword, so every text fits a text buffer
// with its terminator and nothing needs cutting.
static_assert(2 * largestDataCodewords() < kTextCapacity);

SymbolCodewordsResult failed(DmCodewordStatus status) {
    return {std::string(), status, ContentInfo{}, CorrectionUse{}};
}

std::vector<std::uint8_t> readPlacedCodewords(const DmSymbolSize& size, const ModuleMatrix& matrix) {
    std::vector<std::uint8_t> sequence;
    sequence.reserve(static_cast<std::size_t>(size.totalCodewords()));
    readCodewordPlacement(extractMappingMatrix(size, matrix), sequence);
    return sequence;
}

SymbolCodewordsResult correctAndDecode(const DmSymbolSize& size, const std::vector<std::uint8_t>& sequence) {
    std::vector<std::vector<std::uint8_t>> blocks = splitIntoBlocks(size, sequence);
    const BlockCorrection correction = correctBlocks(size, blocks);
    if (correction.status != RsStatus::Clean && correction.status != RsStatus::Corrected)
        return failed(DmCodewordStatus::BlockUncorrectable);
    const std::vector<std::uint8_t> data = joinDataCodewords(size, blocks);
    datamatrix::DataMatrixMessage message =
        datamatrix::decodeDataMatrixMessage(data.data(), static_cast<int>(data.size()));
    if (message.status == datamatrix::MessageStatus::ConversionFailed)
        return failed(DmCodewordStatus::ConversionFailed);
    if (message.status == datamatrix::MessageStatus::PaddingBroken ||
        message.status == datamatrix::MessageStatus::SchemeBroken)
        return failed(DmCodewordStatus::MessageBroken);
    // Catches every remaining status other than Ok, so one without its own branch above still ends
    // as a failure.
    if (message.status != datamatrix::MessageStatus::Ok)
        return failed(DmCodewordStatus::MessageRejected);
    return {std::move(message.bytes), DmCodewordStatus::Ok, std::move(message.content),
            CorrectionUse{correction.mostInOneBlock, correction.checkCodewords}};
}

}  // namespace

SymbolCodewordsResult decodeSymbolCodewords(const DmDetection& detection,
                                            const DecoderOptions& options) noexcept {
    const ModuleMatrix& matrix = detection.modules;
    // Columns go first here, although the table entries start with rows: 8 rows by 18 columns is
    // looked up as (18, 8), and swapped arguments would find no entry.
    const DmSymbolSize* size = findSymbolSize(detection.columns, detection.rows, options.extendedReach);
    if (size == nullptr || matrix.rows() != detection.rows || matrix.columns() != detection.columns) {
        return failed(DmCodewordStatus::UnknownSize);
    }
    std::vector<std::uint8_t> sequence;
    // The function is noexcept, so an escaping std::bad_alloc would terminate the program. Two
    // separate try blocks let running out of memory while reading codewords keep its own status.
    try {
        sequence = readPlacedCodewords(*size, matrix);
    } catch (const std::bad_alloc&) {
        return failed(DmCodewordStatus::CodewordBufferFailed);
    }
    // The walk yields exactly data + check codewords for every size; anything else is a defect.
    if (static_cast<int>(sequence.size()) != size->totalCodewords())
        return failed(DmCodewordStatus::BufferFailed);
    try {
        return correctAndDecode(*size, sequence);
    } catch (const std::bad_alloc&) {
        return failed(DmCodewordStatus::BufferFailed);
    }
}

}  // namespace plexore::datamatrix
