#include "app/recognition.h"

#include <cstring>
#include <exception>

#include "app/extended_attempts.h"
#include "app/opencv_adapter.h"
#include "imaging/image_prep.h"

namespace plexore {

namespace {

constexpr std::uint8_t kPaddingValue = 255;

constexpr Attempt globalThreshold(double threshold) {
    Attempt attempt;
    attempt.threshold = threshold;
    return attempt;
}

constexpr Attempt kClassicAttempts[] = {globalThreshold(128.0), globalThreshold(80.0), globalThreshold(180.0)};

// The attempt's picture: the packed binary image with its rows reversed so that row 0 is the last
// row in memory (the bottom row of a picture read from a file). Empty on failure. The packed picture
// is a fresh buffer of its own, so it is turned in place rather than copied first.
ScanImage buildAttemptPicture(const cv::Mat& binary) {
    ScanImage picture = packGreyImage(binary);
    if (picture.data != nullptr) {
        flipRows(picture);
    }
    return picture;
}

bool samePixels(const cv::Mat& a, const cv::Mat& b) {
    if (a.size() != b.size() || a.type() != b.type()) {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(a.cols) * a.elemSize();
    for (int y = 0; y < a.rows; ++y) {
        if (std::memcmp(a.ptr(y), b.ptr(y), rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

// What an earlier attempt of the same recognition gave its decoder, and the record it produced.
struct Decoded {
    cv::Mat binary;
    const SymbologyRow* symbology = nullptr;
    DecoderOptions options;
    std::size_t record = 0;
};

const char* nameOf(AttemptEnd end) {
    switch (end) {
        case AttemptEnd::Decoded:
            return "Decoded";
        case AttemptEnd::NoDecoder:
            return "NoDecoder";
        case AttemptEnd::NoPicture:
            return "NoPicture";
        case AttemptEnd::Failed:
            return "DecoderFailed";
    }
    return "";
}

class AttemptRunner {
  public:
    AttemptRunner(const cv::Mat& grey, bool reuse, Recognition& recognition)
        : grey_(grey), reuse_(reuse), recognition_(recognition) {}

    const AttemptRecord& run(const Attempt& attempt, const SymbologyRow* symbology) {
        AttemptRecord record;
        record.attempt = attempt;
        if (symbology == nullptr || !symbology->decode) {
            return finish(std::move(record), AttemptEnd::NoDecoder);
        }
        // A picture of its own for each attempt, so that the history can keep it without a copy.
        const cv::Mat binary = prepareAttemptPicture(grey_, attempt);
        if (const Decoded* same = findSame(binary, symbology, attempt.decoder)) {
            const AttemptRecord& earlier = recognition_.attempts[same->record];
            record.end = earlier.end;
            record.symbol = earlier.symbol;
            record.statusName = earlier.statusName;
            record.repeated = true;
            recognition_.attempts.push_back(std::move(record));
            return recognition_.attempts.back();
        }
        ScanImage picture = buildAttemptPicture(binary);
        if (picture.data == nullptr) {
            return finish(std::move(record), AttemptEnd::NoPicture);
        }
        if (reuse_) {
            history_.push_back(Decoded{binary, symbology, attempt.decoder, recognition_.attempts.size()});
        }
        const SearchRect whole{0, 0, picture.width - 1, picture.height - 1};
        try {
            record.symbol = symbology->decode(picture, whole, attempt.decoder);
        } catch (...) {
            // The picture is not released here: the decoder may already have released it, and a leak
            // is the lesser harm than a second release.
            return finish(std::move(record), AttemptEnd::Failed);
        }
        if (record.symbol.ok() && !attempt.keepsGeometry()) {
            // Corners as they lie in the picture recognised, not in the turned or scaled one.
            for (PointI& corner : record.symbol.corners) {
                corner = sourceCorner(corner, attempt, binary.size(), grey_.size());
            }
        }
        record.end = AttemptEnd::Decoded;
        record.statusName = symbology->statusName != nullptr ? symbology->statusName(record.symbol.status) : "";
        recognition_.attempts.push_back(std::move(record));
        return recognition_.attempts.back();
    }

  private:
    const AttemptRecord& finish(AttemptRecord record, AttemptEnd end) {
        record.end = end;
        record.statusName = nameOf(end);
        record.symbol = DecodedSymbol{};
        recognition_.attempts.push_back(std::move(record));
        return recognition_.attempts.back();
    }

    // On pictures without grey levels between the thresholds (printed files, rendered symbols) the
    // attempts are identical, and a decoder's outcome depends on nothing but its picture and options.
    const Decoded* findSame(const cv::Mat& binary, const SymbologyRow* symbology, const DecoderOptions& options) const {
        for (const Decoded& earlier : history_) {
            if (earlier.symbology == symbology && earlier.options.extendedReach == options.extendedReach &&
                samePixels(earlier.binary, binary)) {
                return &earlier;
            }
        }
        return nullptr;
    }

    const cv::Mat& grey_;
    bool reuse_;
    Recognition& recognition_;
    std::vector<Decoded> history_;
};

// Room reserved for the extended records: the longest list.
constexpr std::size_t kMostExtendedAttempts = 16;

// The extended attempts of the symbology picked now, after every classic attempt failed: gated by
// what the classic attempts saw, until the first success.
template <typename RunOne>
void runExtended(const cv::Mat& grey, const SymbologyRow* symbology, const AttemptPlan& attempts,
                 const Recognition& recognition, RunOne& runOne) {
    const SymbologyMode mode = symbology != nullptr ? symbology->mode : SymbologyMode::None;
    std::vector<int> statuses;
    for (const AttemptRecord& record : recognition.attempts) {
        if (record.end == AttemptEnd::Decoded) {
            statuses.push_back(record.symbol.status);
        }
    }
    const std::span<const Attempt> list = attempts.extended ? *attempts.extended : extendedAttempts(mode);
    runExtendedAttempts(list, mode, grey.size(), classicEvidence(mode, statuses, grey),
                        [&](const Attempt& attempt) {
                            runOne(attempt);
                            const AttemptRecord& record = recognition.attempts.back();
                            if (record.end != AttemptEnd::Decoded) {
                                DecodedSymbol none;
                                none.status = kNotDecoded;
                                return none;
                            }
                            return record.symbol;
                        });
}

}  // namespace

std::span<const Attempt> classicAttempts() {
    return kClassicAttempts;
}

const DecodedSymbol* Recognition::result() const {
    return found() ? &attempts[static_cast<std::size_t>(chosen)].symbol : nullptr;
}

Recognition recognize(const cv::Mat& source, const SymbologyRow* symbology, const AttemptPlan& attempts) {
    return recognize(source, [symbology] { return symbology; }, attempts, {});
}

Recognition recognize(const cv::Mat& source, const SymbologyPick& pick, const AttemptPlan& attempts,
                      const AttemptListener& onAttempt) {
    Recognition recognition;
    if (source.empty() || source.type() != CV_8UC3 || source.dims != 2) {
        return recognition;
    }
    try {
        // One grey picture serves every attempt.
        cv::Mat grey;
        convertToGrey(source, grey);
        recognition.attempts.reserve(attempts.classic.size() + (attempts.extendedOn ? kMostExtendedAttempts : 0));
        AttemptRunner runner(grey, attempts.reuseSamePicture, recognition);
        const auto runOne = [&](const Attempt& attempt) {
            const AttemptRecord& record = runner.run(attempt, pick ? pick() : nullptr);
            const bool ok = record.ok();
            if (ok) {
                recognition.chosen = static_cast<int>(recognition.attempts.size() - 1);
            }
            if (onAttempt) {
                onAttempt(recognition.attempts.back());
            }
            return ok;
        };
        for (const Attempt& attempt : attempts.classic) {
            runOne(attempt);  // every classic attempt runs; the last success stands
        }
        if (attempts.extendedOn && !recognition.found()) {
            runExtended(grey, pick ? pick() : nullptr, attempts, recognition, runOne);
        }
    } catch (const std::exception&) {
        // Only the image library can get here (out of memory): the remaining attempts are dropped.
    }
    return recognition;
}

ScanImage packGreyImage(const cv::Mat& grey) {
    if (grey.empty() || grey.type() != CV_8UC1 || grey.dims != 2) {
        return ScanImage{};
    }
    const std::int32_t width = grey.cols;
    const std::int32_t height = grey.rows;
    const std::int32_t stride = (width % 4 == 0) ? width : width + (4 - width % 4);
    std::uint8_t* data = allocatePixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    if (data == nullptr) {
        return ScanImage{};
    }
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        std::memcpy(row, grey.ptr<std::uint8_t>(y), static_cast<std::size_t>(width));
        std::memset(row + width, kPaddingValue, static_cast<std::size_t>(stride - width));
    }
    ScanImage picture;
    picture.data = data;
    picture.width = width;
    picture.stride = stride;
    picture.height = height;
    picture.ownsData = 1;
    picture.format = 1;
    return picture;
}

}  // namespace plexore
