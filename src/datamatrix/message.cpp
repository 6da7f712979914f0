#include "datamatrix/message.h"

#include "content/message_builder.h"
#include "imaging/scan_image.h"

namespace plexore::datamatrix {
namespace {

enum class Scheme { Ascii, C40, Text, X12, Edifact, Base256 };

// Why a step ended the walk: the message is complete, or it is rejected (a codeword not allowed where
// it stands, or a rule of the pads, latches or field lengths broken).
enum class StepEnd { Continue, Complete, Rejected, PaddingBroken, SchemeBroken };

// The pad codeword at 1-based position p after the first: 129 plus a 253-state pseudo-random number.
int randomisedPad(int position) {
    const int pad = 129 + (149 * position) % 253 + 1;
    return pad <= 254 ? pad : pad - 254;
}

class MessageDecoder {
  public:
    MessageDecoder(const std::uint8_t* codewords, int count) : cw_(codewords), count_(count) {}

    DataMatrixMessage run() {
        StepEnd end = StepEnd::Continue;
        while (end == StepEnd::Continue && pos_ < count_)
            end = step();
        DataMatrixMessage message;
        if (end == StepEnd::Rejected || end == StepEnd::PaddingBroken || end == StepEnd::SchemeBroken) {
            message.status = end == StepEnd::Rejected        ? MessageStatus::Rejected
                             : end == StepEnd::PaddingBroken ? MessageStatus::PaddingBroken
                                                             : MessageStatus::SchemeBroken;
            return message;
        }
        if (macro_ != 0)
            message_.literal("\x1E\x04");
        content::RenderedMessage rendered = message_.render(kTextCapacity - 1);
        if (rendered.status != content::RenderStatus::Ok) {
            message.status = rendered.status == content::RenderStatus::ConversionFailed
                                 ? MessageStatus::ConversionFailed
                                 : MessageStatus::Rejected;
            return message;
        }
        message.bytes = std::move(rendered.bytes);
        message.content = content_;
        message.content.eci = message_.hasEci();
        message.content.unconverted = rendered.unconverted;
        message.content.gs1 = rendered.gs1;
        return message;
    }

  private:
    StepEnd step() {
        switch (scheme_) {
            case Scheme::Ascii:
                return escape_ ? escapedStep() : asciiStep();
            case Scheme::C40:
            case Scheme::Text:
            case Scheme::X12:
                return tripletStep();
            case Scheme::Edifact:
                return edifactStep();
            case Scheme::Base256:
                return base256Step();
        }
        return StepEnd::Complete;
    }

    void put(int byte) { message_.data(static_cast<std::uint8_t>(byte & 0xFF)); }

    // After codeword 254 only a scheme selector continues the message; anything else ends it.
    StepEnd escapedStep() {
        escape_ = false;
        const int c = cw_[pos_];
        if (c == 230 || c == 231 || c == 235 || c == 238 || c == 239 || c == 240)
            return asciiStep();
        return StepEnd::Complete;
    }

    StepEnd asciiStep() {
        const int c = cw_[pos_++];
        if (c == 0) {
            // Not a data codeword: an all-light data area is a valid Reed-Solomon block of zeros.
            return StepEnd::Rejected;
        } else if (c <= 128) {
            put(c - 1);
        } else if (c == 129) {
            return padding();
        } else if (c <= 229) {
            put('0' + (c - 130) / 10);
            put('0' + (c - 130) % 10);
        } else if (c == 235) {
            // Upper shift: the next codeword is taken raw, whatever it is; one with nothing to lift is cut.
            if (pos_ >= count_)
                return StepEnd::SchemeBroken;
            put(cw_[pos_++] + 127);
        } else {
            return selectScheme(c);
        }
        return StepEnd::Continue;
    }

    // The first pad ends the data; every codeword after it must be the pad of its position. Anything
    // else there is no symbol an encoder made (a miscorrection or a misread sampling). Some encoders
    // reduce modulo 254 and write 0 where the pad is 254: printed symbols hold that, so it passes.
    StepEnd padding() const {
        for (int index = pos_; index < count_; ++index) {
            const int pad = randomisedPad(index + 1);
            if (cw_[index] != pad && !(pad == 254 && cw_[index] == 0))
                return StepEnd::PaddingBroken;
        }
        return StepEnd::Complete;
    }

    StepEnd selectScheme(int c) {
        switch (c) {
            case 230:
                scheme_ = Scheme::C40;
                break;
            case 231:
                return startBase256();
            case 238:
                scheme_ = Scheme::X12;
                break;
            case 239:
                scheme_ = Scheme::Text;
                break;
            case 240:
                scheme_ = Scheme::Edifact;
                break;
            case 254:
                escape_ = true;
                break;
            default:
                return functionCodeword(c);
        }
        shift_ = 0;
        return StepEnd::Continue;
    }

    StepEnd functionCodeword(int c) {
        // Structured append, reader programming and the macros describe the whole symbol: they come first.
        const bool first = pos_ == 1;
        switch (c) {
            case 232:
                message_.fnc1();
                return StepEnd::Continue;
            case 233:
                return first ? structuredAppend() : StepEnd::Rejected;
            case 234:
                if (!first)
                    return StepEnd::Rejected;
                content_.readerInit = true;
                return StepEnd::Continue;
            case 236:
            case 237:
                if (!first)
                    return StepEnd::Rejected;
                macro_ = c;
                message_.literal(c == 236 ? "[)>\x1E"
                                            "05\x1D"
                                          : "[)>\x1E"
                                            "06\x1D");
                return StepEnd::Continue;
            case 241:
                return eci();
            default:
                return StepEnd::Rejected;  // 242..253, 255
        }
    }

    // Symbol sequence indicator (position - 1 in the high nibble, 17 - count in the low one), then
    // two file identification codewords of 1..254.
    StepEnd structuredAppend() {
        if (count_ - pos_ < 3)
            return StepEnd::Rejected;
        const int sequence = cw_[pos_];
        const int id1 = cw_[pos_ + 1];
        const int id2 = cw_[pos_ + 2];
        pos_ += 3;
        const int position = (sequence >> 4) + 1;
        const int symbols = 17 - (sequence & 0x0F);
        if (symbols < 2 || position > symbols || id1 < 1 || id1 > 254 || id2 < 1 || id2 > 254)
            return StepEnd::Rejected;
        content_.appendIndex = position - 1;
        content_.appendCount = symbols;
        content_.appendId = std::to_string(id1 * 256 + id2);
        return StepEnd::Continue;
    }

    // One to three codewords: 1..127 for designators 0..126, 128..191 and one more for up to
    // 16382, 192..253 and two more for up to 999999.
    StepEnd eci() {
        if (pos_ >= count_)
            return StepEnd::Rejected;
        const int c1 = cw_[pos_++];
        int designator = 0;
        if (c1 >= 1 && c1 <= 127) {
            designator = c1 - 1;
        } else if (c1 >= 128 && c1 <= 191) {
            if (pos_ >= count_ || cw_[pos_] < 1 || cw_[pos_] > 254)
                return StepEnd::Rejected;
            designator = (c1 - 128) * 254 + (cw_[pos_++] - 1) + 127;
        } else if (c1 >= 192 && c1 <= 253) {
            if (count_ - pos_ < 2 || cw_[pos_] < 1 || cw_[pos_] > 254 || cw_[pos_ + 1] < 1 ||
                cw_[pos_ + 1] > 254)
                return StepEnd::Rejected;
            designator = (c1 - 192) * 64516 + (cw_[pos_] - 1) * 254 + (cw_[pos_ + 1] - 1) + 16383;
            pos_ += 2;
        } else {
            return StepEnd::Rejected;
        }
        message_.eci(designator);
        return StepEnd::Continue;
    }

    // The codeword at index i lies at 1-based position i + 1.
    int unrandomizedAt(int index) const { return unrandomize255(cw_[index], index + 1); }

    StepEnd startBase256() {
        shift_ = 0;
        if (pos_ >= count_)
            return StepEnd::Complete;
        const int d1 = unrandomizedAt(pos_++);
        if (d1 == 0) {
            fieldLeft_ = count_ - pos_;
        } else if (d1 < 250) {
            fieldLeft_ = d1;
        } else {
            if (pos_ >= count_)
                return StepEnd::SchemeBroken;
            fieldLeft_ = (d1 - 249) * 250 + unrandomizedAt(pos_++);
        }
        // The field lies inside the data: a length reaching past it is no field an encoder wrote.
        if (fieldLeft_ > count_ - pos_)
            return StepEnd::SchemeBroken;
        scheme_ = Scheme::Base256;
        if (fieldLeft_ == 0)
            scheme_ = Scheme::Ascii;
        return StepEnd::Continue;
    }

    StepEnd base256Step() {
        put(unrandomizedAt(pos_++));
        if (--fieldLeft_ == 0)
            scheme_ = Scheme::Ascii;
        return StepEnd::Continue;
    }

    // C40, Text and X12: two codewords carry three values. A single codeword left at the end of the
    // symbol is ASCII: the encoder leaves the scheme there without an unlatch.
    StepEnd tripletStep() {
        if (pos_ + 1 >= count_) {
            scheme_ = Scheme::Ascii;
            return StepEnd::Continue;
        }
        const int v = cw_[pos_] * 256 + cw_[pos_ + 1] - 1;
        // Three values of 0..39 give at most 63999; a larger pair (or the pair 0, 0) holds none.
        if (v < 0 || v > kLargestTriplet)
            return StepEnd::SchemeBroken;
        pos_ += 2;
        const int values[3] = {v / 1600, (v / 40) % 40, v % 40};
        for (int x : values) {
            if (scheme_ == Scheme::X12) {
                x12Value(x);
            } else if (!c40TextValue(x)) {
                return StepEnd::SchemeBroken;
            }
        }
        if (pos_ < count_ && cw_[pos_] == 254) {
            ++pos_;
            scheme_ = Scheme::Ascii;
        }
        return StepEnd::Continue;
    }

    // Output of C40 and Text, where a pending upper shift lifts the byte by 128.
    void putShifted(int byte) {
        if (upperShift_) {
            byte += 128;
            upperShift_ = false;
        }
        put(byte);
    }

    // False for a value that the shift set it falls in does not hold.
    bool c40TextValue(int x) {
        const bool text = scheme_ == Scheme::Text;
        const int s = shift_;
        shift_ = 0;
        if (s != 0 && s != 2 && x > kLastShiftValue)
            return false;
        if (s == 0) {
            if (x <= 2) {
                shift_ = x + 1;
            } else if (x == 3) {
                putShifted(' ');
            } else if (x <= 13) {
                putShifted(x + 44);
            } else if (x <= 39) {
                putShifted(text ? x + 83 : x + 51);
            }
        } else if (s == 1) {
            putShifted(x);
        } else if (s == 2) {
            if (x <= 14) {
                putShifted(x + 33);
            } else if (x <= 21) {
                putShifted(x + 43);
            } else if (x <= 26) {
                putShifted(x + 69);
            } else if (x == 27) {
                message_.fnc1();
            } else if (x == 30) {
                upperShift_ = true;
            } else {
                return false;  // 28, 29 and 31 and above are not in the set
            }
        } else if (text && x == 0) {
            putShifted(96);
        } else if (text && x <= 26) {
            putShifted(x + 64);
        } else {
            putShifted(x + 96);
        }
        return true;
    }

    void x12Value(int x) {
        static constexpr int kLow[4] = {13, 42, 62, 32};
        if (x <= 3) {
            put(kLow[x]);
        } else if (x <= 13) {
            put(x + 44);
        } else {
            put(x + 51);
        }
    }

    // Four 6-bit values in three codewords. One or two codewords left at the end of the symbol are
    // ASCII: the encoder leaves the scheme there without an unlatch.
    StepEnd edifactStep() {
        if (count_ - pos_ < 3) {
            scheme_ = Scheme::Ascii;
            return StepEnd::Continue;
        }
        const int bits = (cw_[pos_] << 16) | (cw_[pos_ + 1] << 8) | cw_[pos_ + 2];
        for (int k = 0; k < 4; ++k) {
            const int x = (bits >> (18 - 6 * k)) & 0x3F;
            if (x == 31) {
                // ASCII resumes at the codeword after the one in which the unlatch ends.
                pos_ += (6 * k + 5) / 8 + 1;
                scheme_ = Scheme::Ascii;
                return StepEnd::Continue;
            }
            put(x >= 32 ? x : x + 64);
        }
        pos_ += 3;
        return StepEnd::Continue;
    }

    static constexpr int kLargestTriplet = 1600 * 39 + 40 * 39 + 39;
    static constexpr int kLastShiftValue = 31;  // shift sets 1 and 3 hold 32 values each

    const std::uint8_t* cw_;
    int count_;
    int pos_ = 0;
    Scheme scheme_ = Scheme::Ascii;
    int shift_ = 0;            // C40/Text shift set 0 (basic), 1, 2 or 3; lasts one value
    bool upperShift_ = false;  // C40/Text upper shift waiting for its byte
    bool escape_ = false;      // codeword 254 seen in ASCII
    int fieldLeft_ = 0;        // Base 256 codewords still to read
    int macro_ = 0;            // 236 or 237 when a macro frames the message
    content::MessageBuilder message_;
    ContentInfo content_;
};

}  // namespace

DataMatrixMessage decodeDataMatrixMessage(const std::uint8_t* codewords, int count) {
    if (codewords == nullptr || count <= 0)
        return DataMatrixMessage{};
    return MessageDecoder(codewords, count).run();
}

int unrandomize255(int c, int position) noexcept {
    const int t = c - (149 * position) % 255;
    return t > 0 ? t - 1 : t + 255;
}

}  // namespace plexore::datamatrix
