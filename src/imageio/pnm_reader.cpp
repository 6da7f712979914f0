/*
 * Decodes the text and binary forms of PNM pictures, P1 to P6, into rows of three bytes a pixel. A
 * Reader walks the file from front to back: readHeader takes the magic and the sizes from it and
 * leaves it at the picture data, where readBits or readSamples carries on. Rows are filled and
 * reported from the top down. Input that ends early gives Damaged, possibly after some rows were
 * already reported.
 */
#include <algorithm>
#include <climits>
#include <vector>

#include "imageio/destination.h"
#include "imageio/format_readers.h"

namespace plexore::imageio::detail {

namespace {

bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

// A cursor over the file's bytes. A failed number may already have moved the position, so callers
// give up rather than try again.
class Reader {
  public:
    explicit Reader(Bytes file) : file_(file) {}
    std::size_t position() const { return position_; }
    void seek(std::size_t position) { position_ = position; }
    bool byte(int& value) {
        if (position_ >= file_.size()) {
            return false;
        }
        value = file_[position_++];
        return true;
    }
    const std::uint8_t* take(std::size_t count) {
        // The first test keeps the subtraction from wrapping; comparing with what is left avoids
        // the sum position_ + count, which could overflow.
        if (position_ > file_.size() || count > file_.size() - position_) {
            return nullptr;
        }
        const std::uint8_t* start = file_.data() + position_;
        position_ += count;
        return start;
    }

    // A decimal number after white space and '#' comments. The byte after the number is consumed
    // (unless `maxDigits` digits ended it), and the end of the file anywhere fails: a file whose
    // last number has nothing after it is refused, as before.
    bool number(int& value, int maxDigits = 0) {
        int c = 0;
        if (!byte(c)) {
            return false;
        }
        // Comments and white space may alternate before the number. Any other byte fails, a minus
        // sign included, so results are never negative.
        while (!isDigit(c)) {
            if (c == '#') {
                do {
                    if (!byte(c)) {
                        return false;
                    }
                } while (c != '\n' && c != '\r');
                if (!byte(c)) {
                    return false;
                }
            } else if (isSpace(c)) {
                while (isSpace(c)) {
                    if (!byte(c)) {
                        return false;
                    }
                }
            } else {
                return false;
            }
        }
        long long result = 0;
        int digits = 0;
        do {
            result = result * 10 + (c - '0');
            // Checked after each digit, so result is at most INT_MAX before the next
            // multiplication and the wider product cannot overflow.
            if (result > INT_MAX) {
                return false;
            }
            ++digits;
            // With maxDigits 1 the text "101" gives 1, 0 and 1 on three calls. Leaving before the
            // next byte is read also lets the last digit end the file.
            if (maxDigits != 0 && digits >= maxDigits) {
                break;
            }
            if (!byte(c)) {
                return false;
            }
        } while (isDigit(c));
        value = static_cast<int>(result);
        return true;
    }

  private:
    Bytes file_;
    std::size_t position_ = 0;
};

struct Header {
    int kind = 0;       // 1..6 of the magic "P1".."P6"
    int channels = 1;   // 3 for P3/P6
    bool bits = false;  // P1/P4: one bit per pixel, 1 is black
    bool binary = false;
    int width = 0;
    int height = 0;
    // Stays 1 for P1 and P4, whose headers carry no maximum, and so passes the range check in
    // readHeader.
    int maxValue = 1;
};

bool readHeader(Reader& reader, Header& header) {
    int p = 0;
    int kind = 0;
    if (!reader.byte(p) || p != 'P' || !reader.byte(kind) || kind < '1' || kind > '6') {
        return false;
    }
    header.kind = kind - '0';
    header.bits = header.kind == 1 || header.kind == 4;
    header.channels = (header.kind == 3 || header.kind == 6) ? 3 : 1;
    header.binary = header.kind >= 4;
    if (!reader.number(header.width) || !reader.number(header.height)) {
        return false;
    }
    // The one byte consumed after the last number is the separator before binary data: after "255"
    // and a line feed the reader stands on the first sample.
    if (!header.bits && !reader.number(header.maxValue)) {
        return false;
    }
    return header.width > 0 && header.height > 0 && header.maxValue > 0 && header.maxValue < (1 << 16);
}

// One bit a pixel, the most significant first; 0 is white.
LoadStatus readBits(Reader& reader, const Header& header, Destination& destination) {
    const std::size_t width = static_cast<std::size_t>(header.width);
    // Packed rows are padded to whole bytes: 10 pixels take (10 + 7) / 8 = 2 bytes.
    const std::size_t pitch = (width + 7) / 8;
    for (int y = 0; y < header.height; ++y) {
        std::uint8_t* target = destination.rowBuffer(y);
        const std::uint8_t* packed = header.binary ? reader.take(pitch) : nullptr;
        if (header.binary && packed == nullptr) {
            return LoadStatus::Damaged;
        }
        for (std::size_t x = 0; x < width; ++x, target += 3) {
            int bit = 0;
            if (header.binary) {
                // For x = 10 this is byte 1 shifted right by 7 - 2 = 5, its third bit from the
                // left.
                bit = (packed[x >> 3] >> (7 - (x & 7))) & 1;
            } else if (!reader.number(bit, 1)) {
                return LoadStatus::Damaged;
            }
            const std::uint8_t value = bit != 0 ? 0 : 255;
            target[0] = target[1] = target[2] = value;
        }
        destination.rowDone(y);
    }
    return LoadStatus::Loaded;
}

// Grey or red-green-blue samples. Binary samples are taken as stored (16-bit ones by their high
// byte) without scaling to the maximum value; text samples are clipped to the maximum and, for
// 8-bit files, scaled to 0..255. The former reader did the same, and pictures must not change.
LoadStatus readSamples(Reader& reader, const Header& header, Destination& destination) {
    const bool wide = header.maxValue > 255;
    const std::size_t samplesPerRow = static_cast<std::size_t>(header.width) * header.channels;
    // A row is gathered here in file order first, so a truncated one returns before its target
    // buffer is asked for.
    std::vector<std::uint8_t> row(samplesPerRow);
    std::vector<std::uint8_t> scale;
    if (!wide) {
        scale.resize(256);
        for (int i = 0; i <= header.maxValue; ++i) {
            // With a maximum of 15, sample 7 becomes 7 * 255 / 15 = 119; the division rounds down.
            // Entries above the maximum stay 0 and are not reached, since text samples are clipped
            // before the lookup.
            scale[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 255 / header.maxValue);
        }
    }
    for (int y = 0; y < header.height; ++y) {
        if (header.binary) {
            const std::uint8_t* stored = reader.take(samplesPerRow * (wide ? 2 : 1));
            if (stored == nullptr) {
                return LoadStatus::Damaged;
            }
            for (std::size_t i = 0; i < samplesPerRow; ++i) {
                row[i] = wide ? stored[2 * i] : stored[i];  // big-endian: the high byte comes first
            }
        } else {
            for (std::size_t i = 0; i < samplesPerRow; ++i) {
                int value = 0;
                if (!reader.number(value)) {
                    return LoadStatus::Damaged;
                }
                value = std::min(value, header.maxValue);
                // Wide text samples keep their high byte, as wide binary ones do: 65535 becomes
                // 255 and 511 becomes 1.
                row[i] =
                    wide ? static_cast<std::uint8_t>(value >> 8) : scale[static_cast<std::size_t>(value)];
            }
        }
        std::uint8_t* target = destination.rowBuffer(y);
        for (int x = 0; x < header.width; ++x, target += 3) {
            if (header.channels == 1) {
                target[0] = target[1] = target[2] = row[static_cast<std::size_t>(x)];
            } else {
                const std::uint8_t* rgb = &row[static_cast<std::size_t>(x) * 3];
                // The file stores red first, while the destination's rows hold blue first.
                target[0] = rgb[2];
                target[1] = rgb[1];
                target[2] = rgb[0];
            }
        }
        destination.rowDone(y);
    }
    return LoadStatus::Loaded;
}

}  // namespace

LoadStatus readPnm(Bytes file, Destination& destination, const LoadLimits& limits) {
    Reader reader(file);
    Header header;
    if (!readHeader(reader, header)) {
        return LoadStatus::Damaged;
    }
    // Both sizes are positive by now. A picture over the limits is refused before the destination
    // is begun and before any row buffer is sized from the width.
    const LoadStatus size = checkSize(header.width, header.height, limits);
    if (size != LoadStatus::Loaded) {
        return size;
    }
    if (!destination.begin(header.width, header.height)) {
        return LoadStatus::Damaged;
    }
    return header.bits ? readBits(reader, header, destination) : readSamples(reader, header, destination);
}

}  // namespace plexore::imageio::detail
