#pragma once
// Scripted stand-in decoders for the tests of the recognition and of what the window publishes of it:
// they record every picture a decoder gets and answer from a script.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "reader/symbology.h"

namespace plexore::testing {

// What a stand-in decoder saw in one call.
struct SeenPicture {
    std::int32_t width = 0;
    std::int32_t stride = 0;
    std::int32_t height = 0;
    std::uint8_t ownsData = 0;
    std::uint8_t format = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<std::uint8_t> rows;  // the first `width` bytes of each row, row 0 first
    bool holdsDark() const { return std::find(rows.begin(), rows.end(), 0) != rows.end(); }
    std::uint8_t at(int x, int y) const { return rows[static_cast<std::size_t>(y * width + x)]; }
};

// One scripted answer: a status and a text, or an exception.
struct Answer {
    int status = 1;
    std::string text;
    bool raise = false;
};

// A decoder that records every picture and answers from a script (or by a rule when the script is
// empty: success with "dark" when the picture holds a dark pixel). It releases each picture it gets.
class ScriptedDecoder {
  public:
    explicit ScriptedDecoder(std::vector<Answer> script = {}) : script_(std::move(script)) {}

    SymbolDecoder entry() {
        return [this](ScanImage picture, SearchRect rect, const DecoderOptions& options) {
            options_.push_back(options);
            return decode(picture, rect.x0, rect.y0, rect.x1, rect.y1);
        };
    }
    const std::vector<DecoderOptions>& options() const { return options_; }
    const std::vector<SeenPicture>& seen() const { return seen_; }

  private:
    DecodedSymbol decode(ScanImage picture, int x0, int y0, int x1, int y1) {
        ScanImageGuard guard(picture);
        seen_.push_back(record(picture, x0, y0, x1, y1));
        Answer answer{1, "", false};
        if (script_.empty()) {
            answer = seen_.back().holdsDark() ? Answer{0, "dark", false} : Answer{1, "", false};
        } else if (seen_.size() <= script_.size()) {
            answer = script_[seen_.size() - 1];
        }
        if (answer.raise) {
            throw std::runtime_error("stand-in failure");
        }
        DecodedSymbol symbol;
        symbol.status = answer.status;
        symbol.corners[0] = PointI{x0 + 1, y0 + 2};
        symbol.bytes.assign(answer.text.begin(), answer.text.end());
        return symbol;
    }

    static SeenPicture record(const ScanImage& picture, int x0, int y0, int x1, int y1) {
        SeenPicture seen{picture.width,
                         picture.stride,
                         picture.height,
                         picture.ownsData,
                         picture.format,
                         x0,
                         y0,
                         x1,
                         y1,
                         {}};
        for (int y = 0; y < picture.height; ++y) {
            const std::uint8_t* row = picture.data + static_cast<std::ptrdiff_t>(y) * picture.stride;
            seen.rows.insert(seen.rows.end(), row, row + picture.width);
        }
        return seen;
    }

    std::vector<Answer> script_;
    std::vector<SeenPicture> seen_;
    std::vector<DecoderOptions> options_;
};

// The standard rows with the given decoders in place of the real ones (none: the row has no decoder).
inline std::vector<SymbologyRow> tableWith(SymbolDecoder aztec, SymbolDecoder dataMatrix = {},
                                           SymbolDecoder pdf417 = {}) {
    const SymbologyTable standard = standardSymbologies();
    std::vector<SymbologyRow> table(standard.begin(), standard.end());
    table[0].decode = std::move(aztec);
    table[1].decode = std::move(dataMatrix);
    table[2].decode = std::move(pdf417);
    return table;
}

inline std::vector<SymbologyRow> aztecOnly(ScriptedDecoder& decoder) {
    return tableWith(decoder.entry());
}

inline SymbolDecoder failingDecoder(std::function<void()> sideEffect) {
    return [sideEffect](ScanImage picture, SearchRect, const DecoderOptions&) {
        releaseScanImage(picture);
        sideEffect();
        DecodedSymbol symbol;
        symbol.status = 1;
        return symbol;
    };
}

// Greys the two bottom-right pixels to 100 and 150, so that the attempts at 128, 80 and 180 see
// three different binary pictures and each of them reaches the decoder.
inline cv::Mat withDistinctAttempts(cv::Mat image) {
    image.at<cv::Vec3b>(image.rows - 1, image.cols - 1) = cv::Vec3b(100, 100, 100);
    image.at<cv::Vec3b>(image.rows - 1, image.cols - 2) = cv::Vec3b(150, 150, 150);
    return image;
}

}  // namespace plexore::testing
