#include "decoder_entry_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "picture_from_bytes.h"

namespace plexore::fuzz {

void fuzzDecoderEntry(DecoderEntryFunction decoder, const std::uint8_t* data, std::size_t size) {
    FuzzPicture input = pictureFromBytes(data, size);
    if (input.picture.data == nullptr) {
        return;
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
}

}  // namespace plexore::fuzz
