/*
 * Gathers what a decoder reads as a list of pieces, each tagged with its kind and the ECI in force
 * when it arrived, and renders them on request. Text and bytes enter through add(), which joins
 * neighbours of equal kind and ECI. Rendering decides once for the whole message whether to
 * convert to UTF-8 or to deliver bytes, then walks the pieces in order. It leaves the pieces
 * unchanged, so one message can be rendered in both forms.
 */
#include "content/message_builder.h"

#include "content/charset.h"

namespace plexore::content {
namespace {

// Data before the first ECI is read in the default set.
constexpr const char* kDefaultCharset = "ISO-8859-1";
constexpr char kGroupSeparator = 0x1D;

void appendHex(std::uint8_t byte, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xF]);
}

}  // namespace

void MessageBuilder::data(std::uint8_t byte) {
    const char c = static_cast<char>(byte);
    // The view points at a local, which is enough because add() copies the bytes before it
    // returns.
    add(Kind::Data, std::string_view(&c, 1));
}

void MessageBuilder::data(std::string_view bytes) {
    add(Kind::Data, bytes);
}

void MessageBuilder::binary(std::uint8_t byte) {
    const char c = static_cast<char>(byte);
    add(Kind::Binary, std::string_view(&c, 1));
}

void MessageBuilder::literal(std::string_view text) {
    add(Kind::Literal, text);
}

void MessageBuilder::digits(std::string_view text) {
    add(Kind::Digits, text);
}

void MessageBuilder::fnc1() {
    // Stored directly because add() drops empty text and would join two FNC1 in a row into one. It
    // does not count in size().
    pieces_.push_back(Piece{Kind::Fnc1, eci_, std::string()});
}

void MessageBuilder::eci(int designator) {
    // No piece is made here: the designator only tags later pieces, and those already stored keep
    // theirs.
    eci_ = designator;
    hasEci_ = true;
}

void MessageBuilder::clear() {
    pieces_.clear();
    eci_ = -1;
    hasEci_ = false;
    size_ = 0;
}

void MessageBuilder::add(Kind kind, std::string_view bytes) {
    if (bytes.empty())
        return;
    // Counts bytes as taken: a binary byte is 1 here even where it renders as two digits.
    size_ += bytes.size();
    if (!pieces_.empty() && pieces_.back().kind == kind && pieces_.back().eci == eci_) {
        pieces_.back().bytes.append(bytes);
        return;
    }
    pieces_.push_back(Piece{kind, eci_, std::string(bytes)});
}

RenderedMessage MessageBuilder::render(std::size_t limit, RenderForm form) const {
    RenderedMessage message;
    std::size_t first = 0;
    // Only the very first piece can mark GS1; an FNC1 after a literal is a separator.
    if (!pieces_.empty() && pieces_.front().kind == Kind::Fnc1) {
        message.gs1 = true;
        first = 1;
    }
    const bool convert = hasEci_ && namesOnlyCharsets();
    if (convert) {
        if (!renderConverted(first, form, message.bytes)) {
            message.status = RenderStatus::ConversionFailed;
            message.bytes.clear();
            return message;
        }
    } else {
        for (std::size_t i = first; i < pieces_.size(); ++i) {
            const Piece& piece = pieces_[i];
            if (piece.kind == Kind::Fnc1) {
                message.bytes.push_back(kGroupSeparator);
            } else if (piece.kind == Kind::Binary && form == RenderForm::Convention && !hasEci_) {
                // Under an ECI, or in the data form, binary falls through to the next branch and
                // is appended as raw bytes.
                for (char c : piece.bytes)
                    appendHex(static_cast<std::uint8_t>(c), message.bytes);
            } else if (piece.kind != Kind::Literal || form == RenderForm::Convention) {
                message.bytes.append(piece.bytes);
            }
        }
    }
    message.unconverted = hasEci_ && !convert;
    // The limit applies to the rendered length: three binary bytes shown as hexadecimal need 6.
    // Nothing is delivered in part.
    if (message.bytes.size() > limit) {
        message.status = RenderStatus::TooLong;
        message.bytes.clear();
    }
    return message;
}

// Binary data, a general-purpose or user-defined interpretation: the data under it has no character
// set, so no text can be made of the message and its bytes are delivered as the symbol holds them.
bool MessageBuilder::namesOnlyCharsets() const {
    for (const Piece& piece : pieces_) {
        // Literals and digits are skipped since they are never converted, so an ECI with no data
        // under it does not prevent conversion.
        if ((piece.kind == Kind::Data || piece.kind == Kind::Binary) && piece.eci >= 0 &&
            eciCharset(piece.eci) == nullptr)
            return false;
    }
    return true;
}

// Consecutive data under one ECI is converted as one run: a character may span pieces (a byte run
// inside text, a byte shift between text codewords).
bool MessageBuilder::renderConverted(std::size_t first, RenderForm form, std::string& out) const {
    std::size_t i = first;
    while (i < pieces_.size()) {
        const Piece& piece = pieces_[i];
        // These end a run of data even when a literal is not written, so both forms convert the
        // same runs.
        if (piece.kind == Kind::Fnc1 || piece.kind == Kind::Literal || piece.kind == Kind::Digits) {
            if (piece.kind == Kind::Fnc1) {
                out.push_back(kGroupSeparator);
            } else if (piece.kind == Kind::Digits || form == RenderForm::Convention) {
                out.append(piece.bytes);
            }
            ++i;
            continue;
        }
        const int eci = piece.eci;
        std::string run;
        // Data and binary join here: under ECI 26, data 0xC3 followed by binary 0xA9 is one
        // character, and each alone would fail.
        while (i < pieces_.size() && (pieces_[i].kind == Kind::Data || pieces_[i].kind == Kind::Binary) &&
               pieces_[i].eci == eci) {
            run.append(pieces_[i].bytes);
            ++i;
        }
        // eciCharset() is not null here, since render() calls this only after namesOnlyCharsets()
        // has agreed.
        if (!appendAsUtf8(eci < 0 ? kDefaultCharset : eciCharset(eci), run, out))
            return false;
    }
    return true;
}

}  // namespace plexore::content
