// The result's fields that the library derives from what the decoder read: variant, symbology
// identifier, content type, orientation and mirror, the error correction share.

#include <cmath>
#include <cstddef>

#include "datamatrix/symbol_sizes.h"
#include "reader/result_access.h"

namespace plexore {

namespace {

Variant variantOf(Symbology symbology, const SymbolInfo& info) {
    switch (symbology) {
        case Symbology::Aztec:
            if (!info.compact) {
                return Variant::AztecFullRange;
            }
            return info.layers == 0 ? Variant::AztecRune : Variant::AztecCompact;
        case Symbology::DataMatrix:
            if (info.rows == info.columns) {
                return Variant::DataMatrixSquare;
            }
            return datamatrix::findSymbolSize(info.columns, info.rows) != nullptr
                       ? Variant::DataMatrixRectangular
                       : Variant::DataMatrixDmre;
        case Symbology::Pdf417:
            return info.compact ? Variant::CompactPdf417 : Variant::Pdf417;
    }
    return Variant::Unknown;
}

// The modifier characters: Aztec counts GS1 (1), ECI (+3), structured append (+6), C a rune; Data
// Matrix 1 plain, 2 GS1, +3 ECI; PDF417 2 for the basic channel, 1 with an ECI, 3 for GS1 data.
std::string identifierOf(Variant variant, Symbology symbology, const ContentInfo& content) {
    switch (symbology) {
        case Symbology::Aztec: {
            if (variant == Variant::AztecRune) {
                return "]zC";
            }
            const int modifier =
                (content.gs1 ? 1 : 0) + (content.eci ? 3 : 0) + (content.appendIndex >= 0 ? 6 : 0);
            return std::string("]z") + "0123456789AB"[modifier];
        }
        case Symbology::DataMatrix: {
            const int modifier = (content.gs1 ? 2 : 1) + (content.eci ? 3 : 0);
            return std::string("]d") + static_cast<char>('0' + modifier);
        }
        case Symbology::Pdf417:
            if (content.gs1) {
                return "]L3";
            }
            return content.eci ? "]L1" : "]L2";
    }
    return "";
}

bool isTextByte(std::uint8_t byte) {
    return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r';
}

ContentType contentTypeOf(const std::vector<std::uint8_t>& bytes, bool gs1) {
    if (gs1) {
        return ContentType::Gs1;
    }
    static constexpr std::uint8_t kEnvelope[] = {'[', ')', '>', 0x1E};
    if (bytes.size() >= 4 && std::equal(std::begin(kEnvelope), std::end(kEnvelope), bytes.begin())) {
        return ContentType::Iso15434;
    }
    std::size_t other = 0;
    for (const std::uint8_t byte : bytes) {
        other += isTextByte(byte) ? 0 : 1;
    }
    if (other == 0) {
        return ContentType::Text;
    }
    return other * 2 > bytes.size() ? ContentType::Binary : ContentType::Mixed;
}

// Error correction codewords over all codewords, rounded.
int ecPercentOf(Symbology symbology, const SymbolInfo& info) {
    switch (symbology) {
        case Symbology::Aztec: {
            // The decoder gives its check share as "23%".
            if (info.ecLevel.empty() || info.ecLevel.back() != '%') {
                return -1;
            }
            return std::atoi(info.ecLevel.c_str());
        }
        case Symbology::DataMatrix: {
            const datamatrix::DmSymbolSize* size = datamatrix::findSymbolSize(info.columns, info.rows, true);
            if (size == nullptr) {
                return -1;
            }
            return static_cast<int>(std::lround(100.0 * size->checkCodewords / size->totalCodewords()));
        }
        case Symbology::Pdf417: {
            const int total = info.rows * info.columns;
            if (info.ecLevel.empty() || total <= 0) {
                return -1;
            }
            const int level = std::atoi(info.ecLevel.c_str());
            if (level < 0 || level > 8) {
                return -1;
            }
            const int check = 2 << level;
            return check >= total ? -1 : static_cast<int>(std::lround(100.0 * check / total));
        }
    }
    return -1;
}

bool anyCorner(const std::array<PointI, 4>& corners) {
    for (const PointI& corner : corners) {
        if (corner.x != 0 || corner.y != 0) {
            return true;
        }
    }
    return false;
}

// The Data Matrix decoder's corners are those of the area it samples, the finder and the data without
// the timing row and column: the L's corner, the ends of its two edges short of the timing patterns,
// and the inner corner beside the far one. The symbol reaches a module further on the timing sides:
// each edge is `modules - 1` modules long there.
std::array<PointI, 4> dataMatrixSymbolCorners(const std::array<PointI, 4>& sampled, int rows, int columns) {
    if (rows < 2 || columns < 2) {
        return sampled;
    }
    const auto point = [](const PointI& p) { return std::array<double, 2>{double(p.x), double(p.y)}; };
    const auto rounded = [](double x, double y) {
        return PointI{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    };
    const auto [k0x, k0y] = point(sampled[0]);  // on the edge along the rows, below the timing row
    const auto [k1x, k1y] = point(sampled[1]);  // the inner corner beside the far corner
    const auto [k2x, k2y] = point(sampled[2]);  // on the edge along the columns, beside the timing column
    const auto [cx, cy] = point(sampled[3]);    // the L's corner
    const double alongRows = 1.0 / (rows - 1);
    const double alongColumns = 1.0 / (columns - 1);
    return {rounded(k0x + (k0x - cx) * alongRows, k0y + (k0y - cy) * alongRows),
            rounded(k1x + (k1x - k0x) * alongColumns + (k1x - k2x) * alongRows,
                    k1y + (k1y - k0y) * alongColumns + (k1y - k2y) * alongRows),
            rounded(k2x + (k2x - cx) * alongColumns, k2y + (k2y - cy) * alongColumns), sampled[3]};
}

// The turn of the top edge in whole degrees (0..359), from corners in callers' rows (top-left first).
// A Data Matrix's top edge is its timing row, whose ends the decoder places least surely (from the
// first marks along the timing patterns: a pixel there turns a small symbol by degrees). Its turn is
// taken from all four sides: the top and bottom edges as they run, the left and right edges turned a
// quarter towards them (the other way round for a mirrored symbol), each weighing by its length.
int orientationOf(const std::array<Point, 4>& corners, Symbology symbology, bool mirrored) {
    const Point& p0 = corners[0];
    const Point& p1 = corners[1];
    const Point& p2 = corners[2];
    const Point& p3 = corners[3];
    double dx = p1.x - p0.x;
    double dy = p1.y - p0.y;
    if (symbology == Symbology::DataMatrix) {
        const double sign = mirrored ? -1.0 : 1.0;
        // Bottom edge, then the left and right edges (upwards) turned onto the top edge's direction.
        const double upX = (p0.x - p3.x) + (p1.x - p2.x);
        const double upY = (p0.y - p3.y) + (p1.y - p2.y);
        dx += (p2.x - p3.x) - sign * upY;
        dy += (p2.y - p3.y) + sign * upX;
    }
    const double angle = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
    return (static_cast<int>(std::lround(angle)) + 360) % 360;
}

const char* kindMessage(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Checksum:
            return "error correction failed";
        case ErrorKind::Format:
            return "the data breaks the symbology's rules";
        default:
            return "";
    }
}

}  // namespace

Result detail::ResultAccess::invalid(Symbology symbology, ImageError error) {
    Result result;
    result.symbology_ = symbology;
    result.error_ = error;
    result.errorKind_ = error == ImageError::None ? ErrorKind::NotFound : ErrorKind::Image;
    result.errorMessage_ = error == ImageError::None ? "no symbol found" : toString(error);
    return result;
}

Result detail::ResultAccess::from(const Recognition& recognition, Symbology symbology, int height,
                                  TextMode textMode) {
    Result result;
    result.symbology_ = symbology;
    result.textMode_ = textMode;
    for (const AttemptRecord& record : recognition.attempts) {
        AttemptReport report;
        report.threshold = record.attempt.threshold;
        report.extended = record.attempt.decoder.extendedReach;
        report.success = record.ok();
        report.repeated = record.repeated;
        report.status = record.end == AttemptEnd::Decoded ? record.symbol.status : -1;
        report.stage = record.statusName != nullptr ? record.statusName : "";
        result.attempts_.push_back(std::move(report));
    }
    result.chosen_ = recognition.chosen;
    const DecodedSymbol* symbol = recognition.result();
    if (symbol == nullptr) {
        result.errorKind_ = ErrorKind::NotFound;
        result.errorMessage_ = "no symbol found";
        return result;
    }
    result.valid_ = true;
    result.bytes_ = symbol->data;
    result.classicText_ = symbol->bytes;
    // The decoders count rows from the bottom of the picture; callers count them from the top.
    std::array<PointI, 4> corners = anyCorner(symbol->corners) ? symbol->corners : symbol->outline;
    if (symbology == Symbology::DataMatrix && anyCorner(symbol->corners)) {
        corners = dataMatrixSymbolCorners(corners, symbol->symbol.rows, symbol->symbol.columns);
    }
    if (anyCorner(corners)) {
        result.hasPosition_ = true;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            result.position_[i] = Point{corners[i].x, height - 1 - corners[i].y};
        }
        const Point& p0 = result.position_[0];
        const Point& p1 = result.position_[1];
        const Point& p3 = result.position_[3];
        // Top edge turned towards the left edge against the clock (rows downwards): mirrored.
        const long long cross = static_cast<long long>(p1.x - p0.x) * (p3.y - p0.y) -
                                static_cast<long long>(p1.y - p0.y) * (p3.x - p0.x);
        result.mirrored_ = cross < 0;
        result.orientation_ = orientationOf(result.position_, symbology, result.mirrored_);
    }
    result.inverted_ = recognition.attempts[static_cast<std::size_t>(recognition.chosen)].attempt.inverted;
    result.rows_ = symbol->symbol.rows;
    result.columns_ = symbol->symbol.columns;
    result.layers_ = symbol->symbol.layers;
    result.compact_ = symbol->symbol.compact;
    result.ecLevel_ = symbol->symbol.ecLevel;
    result.eci_ = symbol->content.eci;
    result.gs1_ = symbol->content.gs1;
    result.readerInit_ = symbol->content.readerInit;
    result.appendIndex_ = symbol->content.appendIndex;
    result.appendCount_ = symbol->content.appendCount;
    result.appendId_ = symbol->content.appendId;
    result.variant_ = variantOf(symbology, symbol->symbol);
    result.symbologyIdentifier_ = identifierOf(result.variant_, symbology, symbol->content);
    // Data under an ECI of no character set is no text, whatever its bytes look like.
    result.contentType_ = symbol->content.unconverted && !result.gs1_
                              ? ContentType::Binary
                              : contentTypeOf(result.bytes_, result.gs1_);
    result.ecPercent_ = ecPercentOf(symbology, symbol->symbol);
    return result;
}

Result detail::ResultAccess::failure(Symbology symbology, ErrorKind kind, const std::string& message,
                                     const std::vector<AttemptReport>& attempts) {
    Result result;
    result.symbology_ = symbology;
    result.errorKind_ = kind;
    result.errorMessage_ = std::string(kindMessage(kind)) + (message.empty() ? "" : " (" + message + ")");
    result.attempts_ = attempts;
    return result;
}

void detail::ResultAccess::place(Result& result, const std::array<Point, 4>& corners) {
    result.position_ = corners;
    result.hasPosition_ = true;
}

Result detail::ResultAccess::incomplete(Symbology symbology, std::string message) {
    Result result;
    result.symbology_ = symbology;
    result.errorKind_ = ErrorKind::Incomplete;
    result.errorMessage_ = std::move(message);
    return result;
}

Result detail::ResultAccess::merged(const Result& first, std::vector<std::uint8_t> bytes) {
    Result result = first;
    result.classicText_ = bytes;
    result.bytes_ = std::move(bytes);
    result.appendIndex_ = -1;
    result.contentType_ = contentTypeOf(result.bytes_, result.gs1_);
    return result;
}

void detail::ResultAccess::movePosition(Result& result, double scale, int dx, int dy) {
    if (!result.hasPosition_) {
        return;
    }
    for (Point& corner : result.position_) {
        corner.x = static_cast<int>(std::lround(corner.x * scale)) + dx;
        corner.y = static_cast<int>(std::lround(corner.y * scale)) + dy;
    }
}

}  // namespace plexore
