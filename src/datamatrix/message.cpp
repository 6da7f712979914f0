#include "datamatrix/message.h"

namespace plexore {
namespace {

enum class Scheme { Ascii, C40, Text, X12, Edifact, Base256 };

// Why a step ended the walk: the message is complete, or it is rejected.
enum class StepEnd { Continue, Complete, Rejected };

class MessageDecoder {
  public:
    MessageDecoder(const std::uint8_t* codewords, int count) : cw_(codewords), count_(count) {
        out_.reserve(static_cast<std::size_t>(count) * 4 + 1);
    }

    std::optional<std::string> run() {
        StepEnd end = StepEnd::Continue;
        while (end == StepEnd::Continue && pos_ < count_)
            end = step();
        if (end == StepEnd::Rejected)
            return std::nullopt;
        return std::move(out_);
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

    void put(int byte) { out_.push_back(static_cast<char>(byte & 0xFF)); }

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
            put(255);
        } else if (c <= 128) {
            put(c - 1);
        } else if (c == 129) {
            return StepEnd::Complete;  // pad
        } else if (c <= 229) {
            put('0' + (c - 130) / 10);
            put('0' + (c - 130) % 10);
        } else if (c == 235) {
            // Upper shift: the next codeword is taken raw, whatever it is.
            if (pos_ >= count_)
                return StepEnd::Complete;
            put(cw_[pos_++] + 127);
        } else {
            return selectScheme(c);
        }
        return StepEnd::Continue;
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
                return StepEnd::Rejected;  // FNC1, structured append, reader programming, macros, ECI, 255
        }
        shift_ = 0;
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
                return StepEnd::Complete;
            fieldLeft_ = (d1 - 249) * 250 + unrandomizedAt(pos_++);
        }
        scheme_ = Scheme::Base256;
        if (fieldLeft_ == 0)
            scheme_ = Scheme::Ascii;
        return StepEnd::Continue;
    }

    // A field longer than the data ends with the data (the walk stops at the end of the sequence).
    StepEnd base256Step() {
        put(unrandomizedAt(pos_++));
        if (--fieldLeft_ == 0)
            scheme_ = Scheme::Ascii;
        return StepEnd::Continue;
    }

    // C40, Text and X12: two codewords carry three values. A pair that would reach past the last
    // codeword is not read: the message ends there.
    StepEnd tripletStep() {
        if (pos_ + 1 >= count_)
            return StepEnd::Complete;
        const int v = cw_[pos_] * 256 + cw_[pos_ + 1] - 1;
        pos_ += 2;
        const int values[3] = {v / 1600, (v / 40) % 40, v % 40};
        for (int x : values) {
            if (scheme_ == Scheme::X12) {
                x12Value(x);
            } else {
                c40TextValue(x);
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

    void c40TextValue(int x) {
        const bool text = scheme_ == Scheme::Text;
        const int s = shift_;
        shift_ = 0;
        if (x < 0)
            return;  // only from the invalid pair 0, 0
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
            } else if (x == 30) {
                upperShift_ = true;
            }
            // 27 (FNC1), 28, 29 and 31 and above produce nothing.
        } else if (text && x == 0) {
            putShifted(96);
        } else if (text && x <= 26) {
            putShifted(x + 64);
        } else {
            putShifted(x + 96);
        }
    }

    void x12Value(int x) {
        if (x < 0)
            return;
        static constexpr int kLow[4] = {13, 42, 62, 32};
        if (x <= 3) {
            put(kLow[x]);
        } else if (x <= 13) {
            put(x + 44);
        } else {
            put(x + 51);
        }
    }

    // Four 6-bit values in three codewords. Values whose bits reach past the last codeword are not
    // read: the message ends there.
    StepEnd edifactStep() {
        const int available = count_ - pos_ < 3 ? count_ - pos_ : 3;
        int bits = 0;
        for (int k = 0; k < 3; ++k)
            bits = (bits << 8) | (k < available ? cw_[pos_ + k] : 0);
        for (int k = 0; k < 4; ++k) {
            // Value k ends in codeword (6k + 5) / 8 of the group.
            const int lastCodeword = (6 * k + 5) / 8;
            if (lastCodeword >= available)
                return StepEnd::Complete;
            const int x = (bits >> (18 - 6 * k)) & 0x3F;
            if (x == 31) {
                pos_ += lastCodeword + 1;
                scheme_ = Scheme::Ascii;
                return StepEnd::Continue;
            }
            put(x >= 32 ? x : x + 64);
        }
        pos_ += 3;
        return StepEnd::Continue;
    }

    const std::uint8_t* cw_;
    int count_;
    int pos_ = 0;
    Scheme scheme_ = Scheme::Ascii;
    int shift_ = 0;            // C40/Text shift set 0 (basic), 1, 2 or 3; lasts one value
    bool upperShift_ = false;  // C40/Text upper shift waiting for its byte
    bool escape_ = false;      // codeword 254 seen in ASCII
    int fieldLeft_ = 0;        // Base 256 codewords still to read
    std::string out_;
};

}  // namespace

std::optional<std::string> decodeDataMatrixMessage(const std::uint8_t* codewords, int count) {
    if (codewords == nullptr || count <= 0)
        return std::string();
    return MessageDecoder(codewords, count).run();
}

int unrandomize255(int c, int position) noexcept {
    const int t = c - (149 * position) % 255;
    return t > 0 ? t - 1 : t + 255;
}

}  // namespace plexore
