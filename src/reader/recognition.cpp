#include "reader/recognition.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "imaging/region_finder.h"
#include "reader/attempt_pictures.h"
#include "reader/candidate_attempts.h"
#include "reader/extended_attempts.h"
#include "reader/opencv_adapter.h"
#include "reader/packed_binary.h"
#include "reader/picture_work.h"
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

// The size of a binary picture and a sum over every eighth row: equal pictures have equal summaries,
// and only pictures with equal summaries are compared pixel by pixel. Attempts of a photo at
// different thresholds differ on nearly every row, so they part here at a fraction of the packing.
struct PictureSummary {
    int rows = 0;
    int cols = 0;
    std::uint64_t sum = 0;

    bool operator==(const PictureSummary&) const = default;
};

PictureSummary summarise(const cv::Mat& binary) {
    constexpr int kRowStep = 8;
    PictureSummary summary{binary.rows, binary.cols, 0};
    if (binary.empty() || binary.type() != CV_8UC1) {
        return summary;
    }
    // A running sum and the sum of its values (the order of the words counts), over eight pixels
    // at a time.
    std::uint64_t words = 0;
    std::uint64_t ordered = 0;
    for (int y = 0; y < binary.rows; y += kRowStep) {
        const std::uint8_t* row = binary.ptr<std::uint8_t>(y);
        int x = 0;
        for (; x + 8 <= binary.cols; x += 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, row + x, sizeof(eight));
            words += eight;
            ordered += words;
        }
        for (; x < binary.cols; ++x) {
            words += row[x];
            ordered += words;
        }
    }
    summary.sum = ordered ^ (words << 1);
    return summary;
}

// An attempt's binary picture as kept for comparison with later attempts' pictures. A picture the
// picture's work keeps anyway is kept itself (compared row by row); of any other only the summary
// stays, and its packed bits are made once a later attempt's summary matches it: from the same grey
// picture and attempt (a shared picture is the one the attempt makes alone).
struct SeenPicture {
    PictureSummary summary;
    cv::Mat kept;  // the work's picture, or the current attempt's own while it runs
    bool keptByWork = false;
    std::optional<Attempt> remake;       // made again from this attempt when its bits are needed
    std::optional<PackedBinary> packed;  // no bits: a picture of other values than 0 and 255

    const PackedBinary& bits(const cv::Mat& grey) {
        if (!packed) {
            if (!kept.empty()) {
                packed = packBinary(kept);
            } else if (remake) {
                cv::Mat again;
                onCallingThread([&] { again = prepareAttemptPicture(grey, *remake); });
                packed = packBinary(again);
            } else {
                packed.emplace();
            }
        }
        return *packed;
    }
};

bool equalPixels(const cv::Mat& a, const cv::Mat& b) {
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

// Whether an earlier attempt's picture is the current one's; a picture of other values than 0 and
// 255 (no bits) is never taken for another.
bool samePicture(SeenPicture& earlier, SeenPicture& now, const cv::Mat& grey) {
    if (!(earlier.summary == now.summary)) {
        return false;
    }
    if (earlier.keptByWork && now.keptByWork) {
        return equalPixels(earlier.kept, now.kept);
    }
    const PackedBinary& bitsNow = now.bits(grey);
    if (bitsNow.bits.empty()) {
        return false;
    }
    const PackedBinary& bitsEarlier = earlier.bits(grey);
    return !bitsEarlier.bits.empty() && bitsEarlier == bitsNow;
}

// What an earlier attempt of the same recognition gave its decoder, and the record it produced.
struct Decoded {
    SeenPicture binary;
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
    AttemptRunner(const cv::Mat& grey, bool reuse, RegionFinder* regions, PictureWork* work,
                  Recognition& recognition)
        : grey_(grey),
          reuse_(reuse),
          recognition_(recognition),
          regions_(regions != nullptr ? regions : &ownRegions_),
          work_(work) {}

    const AttemptRecord& run(const Attempt& attempt, const SymbologyRow* symbology) {
        AttemptRecord record;
        record.attempt = attempt;
        if (symbology == nullptr || !symbology->decode) {
            return finish(std::move(record), AttemptEnd::NoDecoder);
        }
        const bool shared = work_ != nullptr && isPlainThreshold(attempt);
        cv::Mat binary;
        if (shared) {
            binary = work_->binary(attempt.threshold);
        } else if (pictures_ && sharing_) {
            // Scaling and the histogram thresholds of the extended attempts: on this thread too.
            onCallingThread([&] { binary = pictures_->binary(attempt); });
        } else {
            binary = prepareAttemptPicture(grey_, attempt);
        }
        SeenPicture seen;
        if (reuse_) {
            seen.summary = summarise(binary);
            seen.kept = binary;
            seen.keptByWork = shared && work_->keepsPictures();
        }
        if (const Decoded* same = reuse_ ? findSame(seen, symbology, attempt.decoder) : nullptr) {
            const AttemptRecord& earlier = recognition_.attempts[same->record];
            record.end = earlier.end;
            record.symbol = earlier.symbol;
            record.statusName = earlier.statusName;
            record.repeated = true;
            recognition_.attempts.push_back(std::move(record));
            return recognition_.attempts.back();
        }
        const auto remember = [&] {
            if (!reuse_) {
                return;
            }
            if (!seen.keptByWork) {
                // Only the summary stays (and the bits, if a comparison made them).
                seen.kept.release();
                seen.remake = attempt;
            }
            history_.push_back(
                Decoded{std::move(seen), symbology, attempt.decoder, recognition_.attempts.size()});
        };
        DecoderOptions options = attempt.decoder;
        options.regionFinder = regions_;
        std::optional<DecodedSymbol> decoded;
        try {
            // Through the edges the symbologies' decoders share on this picture, where they do.
            decoded = shared ? work_->decodeShared(attempt.threshold, *symbology, options) : std::nullopt;
        } catch (...) {
            remember();
            return finish(std::move(record), AttemptEnd::Failed);
        }
        if (!decoded) {
            ScanImage picture = buildAttemptPicture(binary);
            if (picture.data == nullptr) {
                return finish(std::move(record), AttemptEnd::NoPicture);
            }
            remember();
            const SearchRect whole{0, 0, picture.width - 1, picture.height - 1};
            try {
                decoded = symbology->decode(picture, whole, options);
            } catch (...) {
                // The picture is not released here: the decoder may already have released it, and a
                // leak is the lesser harm than a second release.
                return finish(std::move(record), AttemptEnd::Failed);
            }
        } else {
            remember();
        }
        record.symbol = std::move(*decoded);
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
    const Decoded* findSame(SeenPicture& binary, const SymbologyRow* symbology,
                            const DecoderOptions& options) {
        for (Decoded& earlier : history_) {
            if (earlier.symbology == symbology && earlier.options.extendedReach == options.extendedReach &&
                samePicture(earlier.binary, binary, grey_)) {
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
    PictureWork* work_;  // the work shared with other symbologies' readings, or null
};

// Room reserved for the extended records: the longest list.
constexpr std::size_t kMostExtendedAttempts = 16;

// Each candidate of the symbology's detector, best first, until one of its attempts decodes; true
// when one did.
template <typename RunOne>
bool runCandidates(const cv::Mat& grey, SymbologyMode mode, bool turning, PictureWork* work, RunOne& runOne) {
    const std::vector<Candidate> candidates =
        work != nullptr ? work->candidates(mode) : findCandidates(mode, grey);
    for (const Candidate& candidate : candidates) {
        for (Attempt attempt : candidateAttempts(candidate, grey.size())) {
            if (!turning && !unturnedAttempt(candidate, attempt)) {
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
    PictureWork* work =
        attempts.work != nullptr && attempts.work->isPictureOf(grey) ? attempts.work : nullptr;
    AttemptRunner runner(grey, attempts.reuseSamePicture, attempts.regionFinder, work, recognition);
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
                              attempts.turnCandidates, work, runOne);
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
                          attempts.turnCandidates, work, runOne);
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
