#pragma once
// Reads a fuzz input from the front: small fields first, the bulk (pixels, codewords, file text) after.
// Reading past the end yields zeros, so every input, however short, describes some case.

#include <cstddef>
#include <cstdint>

namespace plexore::fuzz {

class FuzzBytes {
  public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t takeByte() { return position_ < size_ ? data_[position_++] : 0; }

    std::uint16_t takeU16() {
        const std::uint16_t low = takeByte();
        return static_cast<std::uint16_t>(low | (takeByte() << 8));
    }

    void skip(std::size_t count) { position_ += count < remaining() ? count : remaining(); }

    std::size_t remaining() const { return size_ - position_; }
    const std::uint8_t* rest() const { return data_ + position_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace plexore::fuzz
