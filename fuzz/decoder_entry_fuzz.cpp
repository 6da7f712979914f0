#include "decoder_entry_fuzz.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "picture_from_bytes.h"

namespace plexore::fuzz {

namespace {

// An owned copy, since every entry takes over the picture it is given; data null when memory ran out.
ScanImage copyPicture(const ScanImage& picture) {
    ScanImage copy = picture;
    const std::size_t size = static_cast<std::size_t>(picture.stride) * picture.height;
    copy.data = allocatePixels(size);
    copy.ownsData = copy.data != nullptr ? 1 : 0;
    if (copy.data != nullptr) {
        std::memcpy(copy.data, picture.data, size);
    }
    return copy;
}

}  // namespace

void fuzzDecoderEntry(DecoderEntryFunction decoder, DecoderValueFunction valueDecoder,
                      const std::uint8_t* data, std::size_t size, int refusalStatus) {
    FuzzPicture input = pictureFromBytes(data, size);
    if (input.picture.data == nullptr) {
        return;
    }
    ScanImage extendedPicture{};
    if (input.extendedReach) {
        extendedPicture = copyPicture(input.picture);
        if (extendedPicture.data == nullptr) {
            releaseScanImage(input.picture);
            return;
        }
    }
    // Heap buffers of the exact documented sizes, so that any write past them is caught.
    auto corners = std::make_unique<PointI[]>(4);
    auto text = std::make_unique<char[]>(kTextCapacity);
    std::memset(text.get(), 0x5A, kTextCapacity);
    const SearchRect& r = input.rect;
    const int status = decoder(input.picture, r.x0, r.y0, r.x1, r.y1, corners.get(), text.get());
    if (status == 0 && std::memchr(text.get(), 0, kTextCapacity) == nullptr) {
        std::abort();  // success with an unterminated text
    }
    if (!input.extendedReach) {
        return;
    }
    DecoderOptions options;
    options.extendedReach = true;
    const DecodedSymbol extended = valueDecoder(extendedPicture, input.rect, options);
    if (status == 0 && !extended.ok() && refusalStatus != kAnyFailure && extended.status != refusalStatus) {
        std::abort();  // the extended reach lost a classic reading
    }
    if (status == 0 && extended.ok()) {
        // The extended reading may keep NUL bytes the classic text stops at.
        const auto* bytes = reinterpret_cast<const char*>(extended.bytes.data());
        const std::string_view classicText(text.get());
        const std::string_view extendedText(bytes,
                                            std::find(bytes, bytes + extended.bytes.size(), '\0') - bytes);
        if (classicText != extendedText) {
            std::abort();  // the extended reach read the classic symbol differently
        }
    }
}

}  // namespace plexore::fuzz
