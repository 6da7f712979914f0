/*
 * Turns an uncompressed BMP held in memory into rows of blue, green, red bytes. readBmp has
 * readHeader fill a Header, choosing the layout by the stored header size, then checks the
 * dimensions and that all pixel rows lie inside the file. Only then does it open the destination
 * and convert row by row: rowBuffer, convertRow, rowDone. The rows are found through the offset
 * stored in the file, not through where the Reader stopped.
 */
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imageio/destination.h"
#include "imageio/format_readers.h"

namespace plexore::imageio::detail {

namespace {

// The values are those stored in the file, and the range test in readInfoHeader relies on their
// running without gaps from kRgb to kBitFields.
enum Compression : std::int32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// The member order is the file's own: readInfoHeader copies four-byte entries straight over the
// array, so reordering or adding members would break the colours.
struct PaletteEntry {
    std::uint8_t b = 0, g = 0, r = 0, a = 0;
};

// Little-endian reads that fail past the end of the file instead of reading on.
class Reader {
  public:
    explicit Reader(Bytes file) : file_(file) {}
    // Moving past the end is allowed (a header may claim more than the file holds); only reads fail.
    bool skip(std::int64_t count) {
        if (count < 0) {
            return false;
        }
        position_ += static_cast<std::uint64_t>(count);
        return true;
    }
    bool bytes(void* out, std::size_t count) {
        // The position is tested first because the subtraction would wrap once a skip has gone
        // past the end. With 54 bytes and position 50, a read of 8 fails since only 4 remain.
        if (position_ > file_.size() || count > file_.size() - position_) {
            return false;
        }
        std::memcpy(out, file_.data() + position_, count);
        position_ += count;
        return true;
    }
    // The result is zero-extended, 0 to 65535, so a size read this way is never negative.
    bool word(std::int32_t& value) {
        std::uint8_t b[2];
        if (!bytes(b, 2)) {
            return false;
        }
        value = b[0] | (b[1] << 8);
        return true;
    }
    bool dword(std::int32_t& value) {
        std::uint8_t b[4];
        if (!bytes(b, 4)) {
            return false;
        }
        // The bytes are joined as unsigned so that a high top byte does not overflow a signed
        // shift; FF FF FF FF comes out as -1, which is how a negative height arrives.
        value = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
        return true;
    }

  private:
    Bytes file_;
    std::uint64_t position_ = 0;
};

struct Header {
    std::int32_t offset = 0;  // of the pixel rows from the start of the file
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative for a top-down file
    int bitsPerPixel = 0;     // 15 stands for 16-bit 5-5-5 pixels
    std::int32_t compression = kRgb;
    std::array<PaletteEntry, 256> palette{};
};

bool readInfoHeader(Reader& reader, std::int32_t size, Header& header) {
    std::int32_t planesAndBits = 0;
    std::int32_t coloursUsed = 0;
    // With the size field already consumed, these reads cover 36 bytes of the header, so skipping
    // size - 36 lands just behind it, where the palette or the masks start. For a size of 40 that
    // is 4 bytes.
    if (!reader.dword(header.width) || !reader.dword(header.height) || !reader.dword(planesAndBits) ||
        !reader.dword(header.compression) || !reader.skip(12) || !reader.dword(coloursUsed) ||
        !reader.skip(static_cast<std::int64_t>(size) - 36)) {
        return false;
    }
    // The plane count fills the low half and the bit depth the high half: 0x00180001 gives 24.
    header.bitsPerPixel = static_cast<int>(static_cast<std::uint32_t>(planesAndBits) >> 16);
    const int bits = header.bitsPerPixel;
    const std::int32_t compression = header.compression;
    if (compression < kRgb || compression > kBitFields) {
        return false;
    }
    const bool plain =
        (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32) && compression == kRgb;
    const bool fields = (bits == 16 || bits == 32) && (compression == kRgb || compression == kBitFields);
    // Run-length files pass here so that readBmp can answer NotSupported for them instead of
    // Damaged.
    const bool runs = (bits == 4 && compression == kRle4) || (bits == 8 && compression == kRle8);
    if (header.width <= 0 || header.height == 0 || !(plain || fields || runs)) {
        return false;
    }
    if (bits <= 8) {
        // The upper bound keeps the copy below within the 256 palette entries.
        if (coloursUsed < 0 || coloursUsed > 256) {
            return false;
        }
        // Zero means a full palette, 16 entries for 4 bits. With a shorter one, the entries not
        // read stay zero, so pixels pointing at them come out black.
        const std::size_t entries = coloursUsed == 0 ? (1u << bits) : static_cast<std::size_t>(coloursUsed);
        return reader.bytes(header.palette.data(), entries * 4);
    }
    if (bits == 16 && compression == kBitFields) {
        // The masks are read right after the header, whatever its size.
        std::int32_t red = 0, green = 0, blue = 0;
        if (!reader.dword(red) || !reader.dword(green) || !reader.dword(blue)) {
            return false;
        }
        // Two mask sets are accepted: 5-5-5, recorded as 15, and 5-6-5, which keeps 16. Others
        // fail the header.
        if (blue == 0x1f && green == 0x3e0 && red == 0x7c00) {
            header.bitsPerPixel = 15;
            return true;
        }
        return blue == 0x1f && green == 0x7e0 && red == 0xf800;
    }
    if (bits == 16) {
        header.bitsPerPixel = 15;
    }
    return true;  // 32-bit fields are read as blue, green, red, unused whatever the masks say
}

// Height is an unsigned word here, so these files are always bottom-up, and compression keeps its
// default kRgb.
bool readCoreHeader(Reader& reader, Header& header) {
    std::int32_t planesAndBits = 0;
    if (!reader.word(header.width) || !reader.word(header.height) || !reader.dword(planesAndBits)) {
        return false;
    }
    header.bitsPerPixel = static_cast<int>(static_cast<std::uint32_t>(planesAndBits) >> 16);
    const int bits = header.bitsPerPixel;
    if (header.width <= 0 || header.height == 0 ||
        !(bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32)) {
        return false;
    }
    if (bits <= 8) {
        const std::size_t entries = 1u << bits;
        std::array<std::uint8_t, 256 * 3> triples{};
        if (!reader.bytes(triples.data(), entries * 3)) {
            return false;
        }
        // Entries here have three bytes rather than four, so they cannot be copied over the
        // palette in one piece.
        for (std::size_t i = 0; i < entries; ++i) {
            header.palette[i].b = triples[3 * i];
            header.palette[i].g = triples[3 * i + 1];
            header.palette[i].r = triples[3 * i + 2];
        }
    }
    return true;
}

bool readHeader(Bytes file, Header& header) {
    Reader reader(file);
    std::int32_t size = 0;
    if (!reader.skip(10) || !reader.dword(header.offset) || !reader.dword(size) || size <= 0) {
        return false;
    }
    // 36 is the least size that still contains the colour count; below it only the 12-byte header
    // is understood.
    if (size >= 36) {
        return readInfoHeader(reader, size, header);
    }
    return size == 12 && readCoreHeader(reader, header);
}

void paletteRow(const std::uint8_t* source, int width, int bits, const Header& header, std::uint8_t* target) {
    for (int x = 0; x < width; ++x, target += 3) {
        int index = 0;
        if (bits == 8) {
            index = source[x];
        } else if (bits == 4) {
            // The leftmost pixel sits in the highest bits: even x takes the upper nibble, odd x
            // the lower. Likewise, at 1 bit, x = 9 reads bit 6 of byte 1.
            index = (source[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 15;
        } else {
            index = (source[x >> 3] >> (7 - (x & 7))) & 1;
        }
        const PaletteEntry& entry = header.palette[static_cast<std::size_t>(index)];
        target[0] = entry.b;
        target[1] = entry.g;
        target[2] = entry.r;
    }
}

void convertRow(const std::uint8_t* source, int width, const Header& header, std::uint8_t* target) {
    switch (header.bitsPerPixel) {
        case 1:
        case 4:
        case 8:
            paletteRow(source, width, header.bitsPerPixel, header, target);
            return;
        case 15:
        case 16:
            // Each field's bits at the top of its byte, the low bits left zero, as before.
            for (int x = 0; x < width; ++x, target += 3) {
                const int t = source[2 * x] | (source[2 * x + 1] << 8);
                // The cast drops everything above the five blue bits, so a full blue of 31 becomes
                // 248.
                target[0] = static_cast<std::uint8_t>(t << 3);
                if (header.bitsPerPixel == 15) {
                    target[1] = static_cast<std::uint8_t>((t >> 2) & ~7);
                    target[2] = static_cast<std::uint8_t>((t >> 7) & ~7);
                } else {
                    // Green has six bits in this layout, so only two low bits are cleared and its
                    // full value is 252.
                    target[1] = static_cast<std::uint8_t>((t >> 3) & ~3);
                    target[2] = static_cast<std::uint8_t>((t >> 8) & ~7);
                }
            }
            return;
        case 24:
            std::memcpy(target, source, static_cast<std::size_t>(width) * 3);
            return;
        default:  // 32
            for (int x = 0; x < width; ++x, target += 3) {
                target[0] = source[4 * x];
                target[1] = source[4 * x + 1];
                target[2] = source[4 * x + 2];
            }
            return;
    }
}

}  // namespace

LoadStatus readBmp(Bytes file, Destination& destination, const LoadLimits& limits) {
    Header header;
    if (!readHeader(file, header)) {
        return LoadStatus::Damaged;
    }
    if (header.compression == kRle4 || header.compression == kRle8) {
        return LoadStatus::NotSupported;  // run-length files go to the other loader
    }
    const bool bottomUp = header.height > 0;
    // Widened before taking the absolute value, because the lowest 32-bit height has no positive
    // 32-bit counterpart.
    const std::int64_t height64 = std::llabs(static_cast<long long>(header.height));
    const LoadStatus size = checkSize(header.width, height64, limits);
    if (size != LoadStatus::Loaded) {
        return size;
    }
    const int width = header.width;
    const int height = static_cast<int>(height64);
    // The former reader's own bound: under a gigabyte of colour pixels.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 3 >= (1ull << 30) ||
        header.offset < 0) {
        return LoadStatus::Damaged;
    }
    const int storedBits = header.bitsPerPixel == 15 ? 16 : header.bitsPerPixel;
    // Rows are rounded up to whole bytes, then to a multiple of four: 5 pixels at 24 bits need 15
    // bytes and occupy 16.
    const std::size_t pitch =
        ((static_cast<std::size_t>(width) * storedBits + 7) / 8 + 3) & ~static_cast<std::size_t>(3);
    // Every row, padding included, must be in the file.
    const std::size_t offset = static_cast<std::size_t>(header.offset);
    // Testing the offset first keeps the subtraction from wrapping.
    if (offset > file.size() || pitch * height > file.size() - offset) {
        return LoadStatus::Damaged;
    }
    if (!destination.begin(width, height)) {
        return LoadStatus::Damaged;
    }
    for (int row = 0; row < height; ++row) {
        // A positive height stores the bottom row first, so with three rows the destination
        // receives y = 2, 1, 0.
        const int y = bottomUp ? height - 1 - row : row;
        convertRow(file.data() + offset + pitch * row, width, header, destination.rowBuffer(y));
        destination.rowDone(y);
    }
    return LoadStatus::Loaded;
}

}  // namespace plexore::imageio::detail
