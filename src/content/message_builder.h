#pragma once
// A decoded message as its decoder reads it: data bytes in the character set of the Extended
// Channel Interpretation (ECI) in force, function characters (FNC1), and text that a decoder's
// output convention adds. Rendering turns it into the bytes a caller receives.
//
// A message without any ECI renders its bytes as they are (so every decoder keeps its output); a
// message with an ECI renders as UTF-8, each run of data converted from the set its ECI names and
// ISO-8859-1 before the first ECI. When data stands under an ECI that names no character set we
// convert (binary data, general-purpose or user-defined interpretations), the whole message renders
// as its data bytes, unconverted, and says so. A leading FNC1 marks GS1 data and is not rendered;
// every later FNC1 renders as the group separator 0x1D.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plexore::content {

enum class RenderStatus {
    Ok,
    ConversionFailed,  // a run of data is not convertible from the set its ECI names
    TooLong,           // the rendered message exceeds the caller's limit
};

// The two forms a message renders in: the decoder's output convention (binary as hexadecimal, literal
// text included), or the data alone (binary and digits as the bytes themselves, no literal text).
enum class RenderForm { Convention, Data };

struct RenderedMessage {
    RenderStatus status = RenderStatus::Ok;
    std::string bytes;  // without a terminator; NUL bytes are data
    bool gs1 = false;   // a leading FNC1 marked GS1 data
    // An ECI named no convertible character set: `bytes` are the data as the symbol holds them,
    // not UTF-8 text.
    bool unconverted = false;
};

class MessageBuilder {
  public:
    // One data byte, or several, in the character set in force.
    void data(std::uint8_t byte);
    void data(std::string_view bytes);
    // A data byte that a message without ECI shows as two uppercase hexadecimal digits (PDF417 byte
    // compaction); with an ECI it is data like any other.
    void binary(std::uint8_t byte);
    // Text of the decoder's output convention (frames, headers): ASCII, never converted, left out of
    // the data form.
    void literal(std::string_view text);
    // ASCII digits a decoder computed (PDF417 numeric compaction): part of both forms, never
    // converted, so both forms convert the same runs and fail together.
    void digits(std::string_view text);
    void fnc1();
    // Switches the character set for the data that follows (designator 0..999999).
    void eci(int designator);

    bool hasEci() const { return hasEci_; }
    // Bytes taken so far (data, binary and literal), before rendering.
    std::size_t size() const { return size_; }
    void clear();

    // The delivered bytes in the given form, at most `limit` of them.
    RenderedMessage render(std::size_t limit, RenderForm form = RenderForm::Convention) const;

  private:
    enum class Kind : std::uint8_t { Data, Binary, Literal, Digits, Fnc1 };
    struct Piece {
        Kind kind;
        int eci;  // the designator in force for data; -1 before the first ECI
        std::string bytes;
    };

    void add(Kind kind, std::string_view bytes);
    bool namesOnlyCharsets() const;
    bool renderConverted(std::size_t first, RenderForm form, std::string& out) const;

    std::vector<Piece> pieces_;
    int eci_ = -1;
    bool hasEci_ = false;
    std::size_t size_ = 0;
};

}  // namespace plexore::content
