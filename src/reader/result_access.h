#pragma once
// How the library fills its results: from a recognition (one symbology's reading of one picture), as
// an invalid result of some kind, or as a merged structured-append sequence.

#include <array>
#include <string>

#include "plexore/plexore.h"
#include "reader/recognition.h"

namespace plexore {

struct detail::ResultAccess {
    static Result invalid(Symbology symbology, ImageError error);
    // The chosen attempt's symbol of `recognition`; `height` turns the decoders' bottom-up rows.
    static Result from(const Recognition& recognition, Symbology symbology, int height, TextMode textMode);
    // A located symbol that could not be decoded: kind and message, no data.
    static Result failure(Symbology symbology, ErrorKind kind, const std::string& message,
                          const std::vector<AttemptReport>& attempts);
    static Result incomplete(Symbology symbology, std::string message);
    // `first` with the bytes of the whole sequence and no place in it.
    static Result merged(const Result& first, std::vector<std::uint8_t> bytes);
    // Every corner scaled, then moved by (dx, dy): for a picture read at another size or a part of it.
    static void movePosition(Result& result, double scale, int dx, int dy);
    // Where a located symbol lies, when the reading that located it gave no corners of its own.
    static void place(Result& result, const std::array<Point, 4>& corners);
};

}  // namespace plexore
