#include "app/recognizer.h"

#include <array>
#include <cstring>
#include <exception>
#include <vector>

#include "app/decode_result.h"
#include "app/opencv_adapter.h"
#include "imaging/image_prep.h"

namespace plexore {

namespace {

constexpr std::array<double, 3> kThresholds{128.0, 80.0, 180.0};
constexpr std::uint8_t kPaddingValue = 255;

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

// Runs the decoder on the picture, which it takes over. Any escaping exception is a failed attempt;
// the picture is then not released here, since the decoder may already have released it and a leak
// is the lesser harm than a second release.
bool runDecoder(const DecoderEntry& decoder, const ScanImage& picture, DecodeResult& result) {
    try {
        return decoder(picture, 0, 0, picture.width - 1, picture.height - 1, result.corners.data(),
                       result.text.data()) == 0;
    } catch (...) {
        return false;
    }
}

void publishText(AppState& state, DecodeResult& result) {
    // A decoder may fill every byte; the last one always ends the text.
    result.text.back() = '\0';
    if (state.consoleMode) {
        std::memcpy(state.resultText.data(), result.text.data(), std::strlen(result.text.data()) + 1);
    } else if (state.publishText) {
        state.publishText(result.text.data());
    }
    state.successFrames = kSuccessFrames;
}

// What an earlier attempt of the same recognition saw and what came of it.
struct AttemptRecord {
    cv::Mat binary;
    const DecoderEntry* decoder = nullptr;
    bool succeeded = false;
    DecodeResult result;
};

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

// The earlier attempt that gave the same decoder the same binary picture, or null. On pictures
// without grey levels between the thresholds (printed files, rendered symbols) the attempts are
// identical, and a decoder's outcome depends on nothing but its picture.
const AttemptRecord* findSameAttempt(const std::vector<AttemptRecord>& history, const cv::Mat& binary,
                                     const DecoderEntry* decoder) {
    for (const AttemptRecord& earlier : history) {
        if (earlier.decoder == decoder && samePixels(earlier.binary, binary)) {
            return &earlier;
        }
    }
    return nullptr;
}

void runAttempt(const cv::Mat& grey, double threshold, AppState& state, const DecoderTable& decoders,
                DecodeResult& result, std::vector<AttemptRecord>& history) {
    // A picture of its own for each attempt, so that the record below can share it without a copy.
    cv::Mat binary;
    thresholdBinary(grey, binary, threshold);
    // Read at every attempt, so a symbology change from the window takes effect at once.
    const DecoderEntry* decoder = decoders.select(state.mode.load());
    if (decoder == nullptr) {
        return;
    }
    if (const AttemptRecord* same = findSameAttempt(history, binary, decoder)) {
        // The same outcome again, published again, without decoding the same picture twice.
        if (same->succeeded) {
            result = same->result;
            publishText(state, result);
        }
        return;
    }
    ScanImage picture = buildAttemptPicture(binary);
    if (picture.data == nullptr) {
        return;
    }
    const bool succeeded = runDecoder(*decoder, picture, result);
    if (succeeded) {
        publishText(state, result);
    }
    history.push_back(AttemptRecord{binary, decoder, succeeded, succeeded ? result : DecodeResult{}});
}

}  // namespace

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

void recognizeImage(const cv::Mat* source, AppState& state) {
    recognizeImage(source, state, standardDecoders());
}

void recognizeImage(const cv::Mat* source, AppState& state, const DecoderTable& decoders) {
    if (source == nullptr || source->empty() || source->type() != CV_8UC3 || source->dims != 2) {
        return;
    }
    try {
        // One grey picture serves every threshold.
        cv::Mat grey;
        convertToGrey(*source, grey);
        DecodeResult result;
        std::vector<AttemptRecord> history;
        history.reserve(kThresholds.size());
        for (double threshold : kThresholds) {
            runAttempt(grey, threshold, state, decoders, result, history);
        }
    } catch (const std::exception&) {
        // Only the image library can get here (out of memory): the remaining attempts are dropped.
    }
}

}  // namespace plexore
