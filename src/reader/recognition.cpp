#include "reader/recognition.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

#include "imaging/region_finder.h"
#include "reader/attempt_pictures.h"
#include "reader/candidate_attempts.h"
#include "reader/extended_attempts.h"
#include "reader/opencv_adapter.h"
#include "reader/reading_margin.h"

namespace plexore {

namespace {

constexpr std::uint8_t kPaddingValue = 255;

constexpr Attempt globalThreshold(double threshold) {
    Attempt attempt;
    attempt.threshold = threshold;
    return attempt;
}

constexpr Attempt kClassicAttempts[] = {globalThreshold(128.0), globalThreshold(80.0),
                                        globalThreshold(180.0)};

// The attempt's picture: the packed binary image with its rows reversed so that row 0 is the last
// row in memory (the bottom row of a picture read from a file). Empty on failure. The rows are
// copied into their reversed places in one pass.
ScanImage buildAttemptPicture(const cv::Mat& binary) {
    return packGreyImage(binary, true);
}

// A binary picture (every pixel 0 or 255) as one bit per pixel, rows padded to whole words: an eighth
// of the picture's memory, so that earlier attempts' pictures can be kept for comparison even on
// pictures of many megapixels.
struct PackedBinary {
    cv::Size size;
    std::vector<std::uint64_t> bits;

    bool operator==(const PackedBinary&) const = default;
};

// Eight pixels of a binary picture as eight bits (the first pixel lowest); false when one of them is
// neither 0 nor 255.
bool packEight(const std::uint8_t* pixels, std::uint64_t& bits) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    constexpr std::uint64_t kGather = 0x0102040810204080ULL;  // moves byte k's low bit to bit 56 + k
    std::uint64_t eight = 0;
    std::memcpy(&eight, pixels, sizeof(eight));
    const std::uint64_t ones = (eight & kHighBits) >> 7;  // 1 in each byte that is 255 (or at least 128)
    bits = (ones * kGather) >> 56;
    return eight == ones * 0xFFU;  // every byte 0 or 255
}

// Empty (no bits) when a pixel is neither 0 nor 255: such a picture is never taken for another.
PackedBinary packBinary(const cv::Mat& binary) {
    constexpr int kWordBits = 64;
    constexpr int kEight = 8;
    PackedBinary packed;
    if (binary.empty() || binary.type() != CV_8UC1) {
        return packed;
    }
    const int wordsPerRow = (binary.cols + kWordBits - 1) / kWordBits;
    packed.bits.assign(static_cast<std::size_t>(wordsPerRow) * static_cast<std::size_t>(binary.rows), 0);
    for (int y = 0; y < binary.rows; ++y) {
        const std::uint8_t* row = binary.ptr<std::uint8_t>(y);
        std::uint64_t* words = packed.bits.data() + static_cast<std::size_t>(y) * wordsPerRow;
        bool onlyTwoValues = true;
        int x = 0;
        for (; x + kEight <= binary.cols; x += kEight) {
            std::uint64_t eight = 0;
            onlyTwoValues = packEight(row + x, eight) && onlyTwoValues;
            words[x / kWordBits] |= eight << (x % kWordBits);
        }
        for (; x < binary.cols; ++x) {
            onlyTwoValues = onlyTwoValues && (row[x] == 0 || row[x] == 255);
            words[x / kWordBits] |= static_cast<std::uint64_t>(row[x] >> 7) << (x % kWordBits);
        }
        if (!onlyTwoValues) {
            return PackedBinary{};
        }
    }
    packed.size = binary.size();
    return packed;
}

// What an earlier attempt of the same recognition gave its decoder, and the record it produced.
struct Decoded {
    PackedBinary binary;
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
    AttemptRunner(const cv::Mat& grey, bool reuse, RegionFinder* regions, Recognition& recognition)
        : grey_(grey),
          reuse_(reuse),
          recognition_(recognition),
          regions_(regions != nullptr ? regions : &ownRegions_) {}

    const AttemptRecord& run(const Attempt& attempt, const SymbologyRow* symbology) {
        AttemptRecord record;
        record.attempt = attempt;
        if (symbology == nullptr || !symbology->decode) {
            return finish(std::move(record), AttemptEnd::NoDecoder);
        }
        cv::Mat binary;
        if (pictures_ && sharing_) {
            // Scaling and the histogram thresholds of the extended attempts: on this thread too.
            onCallingThread([&] { binary = pictures_->binary(attempt); });
        } else {
            binary = prepareAttemptPicture(grey_, attempt);
        }
        PackedBinary packed = reuse_ ? packBinary(binary) : PackedBinary{};
        if (const Decoded* same = findSame(packed, symbology, attempt.decoder)) {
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
        if (!packed.bits.empty()) {
            history_.push_back(
                Decoded{std::move(packed), symbology, attempt.decoder, recognition_.attempts.size()});
        }
        const SearchRect whole{0, 0, picture.width - 1, picture.height - 1};
        try {
            DecoderOptions options = attempt.decoder;
            options.regionFinder = regions_;
            record.symbol = symbology->decode(picture, whole, options);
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
        record.statusName =
            symbology->statusName != nullptr ? symbology->statusName(record.symbol.status) : "";
        recognition_.attempts.push_back(std::move(record));
        return recognition_.attempts.back();
    }

    // From here on the attempts of `attempts` share their intermediate pictures.
    void sharePicturesOf(std::span<const Attempt> attempts) { pictures_.emplace(grey_, attempts); }
    // From here on every attempt makes its own picture.
    void stopSharing() { pictures_.reset(); }
    // Attempts outside the shared list (the candidates' windows) make their own pictures meanwhile;
    // the list's shared pictures stay for its attempts after them.
    void pauseSharing(bool paused) { sharing_ = !paused; }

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
    const Decoded* findSame(const PackedBinary& binary, const SymbologyRow* symbology,
                            const DecoderOptions& options) const {
        if (binary.bits.empty()) {
            return nullptr;
        }
        for (const Decoded& earlier : history_) {
            if (earlier.symbology == symbology && earlier.options.extendedReach == options.extendedReach &&
                earlier.binary == binary) {
                return &earlier;
            }
        }
        return nullptr;
    }

    const cv::Mat& grey_;
    bool reuse_;
    Recognition& recognition_;
    std::vector<Decoded> history_;
    std::optional<AttemptPictures> pictures_;
    bool sharing_ = true;
    // The region scan's working storage, one for every attempt: no fresh pages per attempt.
    RegionFinder ownRegions_;
    RegionFinder* regions_;
};

// Room reserved for the extended records: the longest list.
constexpr std::size_t kMostExtendedAttempts = 16;

// Each candidate of the symbology's detector, best first, until one of its attempts decodes; true
// when one did.
template <typename RunOne>
bool runCandidates(const cv::Mat& grey, SymbologyMode mode, bool turning, RunOne& runOne) {
    for (const Candidate& candidate : findCandidates(mode, grey)) {
        for (const Attempt& attempt : candidateAttempts(candidate, grey.size())) {
            if (!turning && (attempt.quarterTurns != 0 || attempt.mirrored)) {
                continue;
            }
            if (runOne(attempt, true)) {
                return true;
            }
        }
    }
    return false;
}

// The extended attempts `list` of the symbology picked now, after every classic attempt failed: gated
// by what the classic attempts saw, until the first success. `candidates`, when given, runs before
// the first attempt that upscales the whole picture at great cost; whether it ran.
template <typename RunOne>
bool runExtended(const cv::Mat& grey, const SymbologyRow& row, std::span<const Attempt> list,
                 const Recognition& recognition, RunOne& runOne, const ExtendedInterlude& candidates) {
    std::vector<int> statuses;
    for (const AttemptRecord& record : recognition.attempts) {
        if (record.end == AttemptEnd::Decoded) {
            statuses.push_back(record.symbol.status);
        }
    }
    return runExtendedAttempts(
               list, row, grey.size(), classicEvidence(row, statuses, grey),
               [&](const Attempt& attempt) {
                   runOne(attempt, true);
                   const AttemptRecord& record = recognition.attempts.back();
                   if (record.end != AttemptEnd::Decoded) {
                       DecodedSymbol none;
                       none.status = kNotDecoded;
                       return none;
                   }
                   return record.symbol;
               },
               candidates)
        .interludeRan;
}

}  // namespace

std::span<const Attempt> classicAttempts() {
    return kClassicAttempts;
}

const DecodedSymbol* Recognition::result() const {
    return found() ? &attempts[static_cast<std::size_t>(chosen)].symbol : nullptr;
}

Recognition recognize(const cv::Mat& picture, const SymbologyRow* symbology, const AttemptPlan& attempts) {
    return recognize(picture, [symbology] { return symbology; }, attempts, {});
}

namespace {

// Every attempt on the one grey picture that serves them all.
void runAttempts(const cv::Mat& grey, const SymbologyPick& pick, const AttemptPlan& attempts,
                 const AttemptListener& onAttempt, Recognition& recognition) {
    recognition.attempts.reserve(attempts.classic.size() + (attempts.extendedOn ? kMostExtendedAttempts : 0));
    AttemptRunner runner(grey, attempts.reuseSamePicture, attempts.regionFinder, recognition);
    ReadingMargin margin;
    const auto runOne = [&](const Attempt& attempt, bool extended) {
        const SymbologyRow* row = pick ? pick() : nullptr;
        runner.run(attempt, row);
        AttemptRecord& record = recognition.attempts.back();
        // A weakly protected symbol read near its budget needs a second opinion (see ReadingMargin).
        if (extended && record.ok() && row != nullptr && !margin.stands(row->mode, record.symbol)) {
            record.symbol.status = unconfirmedStatus(row->mode);
            record.symbol.bytes.clear();
            record.statusName = "Unconfirmed";
        }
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
        runOne(attempt, false);  // every classic attempt runs; the last success stands
    }
    if (attempts.extendedOn && !recognition.found()) {
        const SymbologyRow* symbology = pick ? pick() : nullptr;
        // No symbology: a given list still runs (decoding nothing), and no status shows a symbol.
        static const SymbologyRow kNoSymbology{};
        const std::span<const Attempt> list =
            attempts.extended ? *attempts.extended : extendedAttempts(symbology);
        const auto candidates = [&] {
            runner.pauseSharing(true);
            const bool read =
                runCandidates(grey, symbology != nullptr ? symbology->mode : SymbologyMode::None,
                              attempts.turnCandidates, runOne);
            runner.pauseSharing(false);
            return read;
        };
        runner.sharePicturesOf(list);
        const bool candidatesRan =
            runExtended(grey, symbology != nullptr ? *symbology : kNoSymbology, list, recognition, runOne,
                        attempts.candidatesOn ? ExtendedInterlude(candidates) : ExtendedInterlude());
        if (attempts.candidatesOn && !candidatesRan && !recognition.found()) {
            runner.stopSharing();
            runCandidates(grey, symbology != nullptr ? symbology->mode : SymbologyMode::None,
                          attempts.turnCandidates, runOne);
        }
    }
}

}  // namespace

Recognition recognize(const cv::Mat& picture, const SymbologyPick& pick, const AttemptPlan& attempts,
                      const AttemptListener& onAttempt) {
    Recognition recognition;
    const bool colour = picture.type() == CV_8UC3;
    if (picture.empty() || picture.dims != 2 || (!colour && picture.type() != CV_8UC1)) {
        return recognition;
    }
    try {
        cv::Mat grey;
        if (colour) {
            convertToGrey(picture, grey);
        } else {
            grey = picture;
        }
        runAttempts(grey, pick, attempts, onAttempt, recognition);
    } catch (const std::exception&) {
        // Only the image library can get here (out of memory): the remaining attempts are dropped.
    }
    return recognition;
}

ScanImage packGreyImage(const cv::Mat& grey, bool bottomRowFirst) {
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
        std::memcpy(row, grey.ptr<std::uint8_t>(bottomRowFirst ? height - 1 - y : y),
                    static_cast<std::size_t>(width));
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
