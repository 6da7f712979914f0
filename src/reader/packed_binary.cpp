#include "reader/packed_binary.h"

#include <cstring>

namespace plexore {

namespace {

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

}  // namespace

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

}  // namespace plexore
