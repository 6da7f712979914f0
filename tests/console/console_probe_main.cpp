// A console front end with stand-in decoders, for process tests of the paths that need a decoded text.
// Takes the raw command line as its single argument, so tests control every space of it.
// Stand-ins: -a finds a symbol in any picture holding a dark pixel and reads "100% %s%n%d sure";
// -d finds one the same way but reads an empty text; -p throws; -n (a row of the probe's own) reads
// the bytes "a", NUL, "b". Exit 0 when handled, 3 when declined.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "reader/symbology.h"

namespace {

bool holdsDarkPixel(const plexore::ScanImage& picture) {
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = picture.data + static_cast<std::ptrdiff_t>(y) * picture.stride;
        if (std::find(row, row + picture.width, std::uint8_t{0}) != row + picture.width) {
            return true;
        }
    }
    return false;
}

plexore::SymbolDecoder readsFixedText(std::string text) {
    return [text](plexore::ScanImage picture, plexore::SearchRect, const plexore::DecoderOptions&) {
        plexore::ScanImageGuard guard(picture);
        plexore::DecodedSymbol symbol;
        symbol.status = holdsDarkPixel(picture) ? 0 : 1;
        if (symbol.ok()) {
            symbol.bytes.assign(text.begin(), text.end());
        }
        return symbol;
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const plexore::SymbologyTable standard = plexore::standardSymbologies();
    std::vector<plexore::SymbologyRow> table(standard.begin(), standard.end());
    table[0].decode = readsFixedText("100% %s%n%d sure");
    table[1].decode = readsFixedText("");
    table[2].decode = [](plexore::ScanImage picture, plexore::SearchRect,
                         const plexore::DecoderOptions&) -> plexore::DecodedSymbol {
        plexore::ScanImageGuard guard(picture);
        throw std::runtime_error("stand-in decoder failure");
    };
    plexore::SymbologyRow withNul = table[0];
    withNul.mode = static_cast<plexore::SymbologyMode>(3);
    withNul.consoleSwitch = "-n";
    withNul.decode = readsFixedText(std::string("a\0b", 3));
    table.push_back(withNul);
    return plexore::runConsole(argv[1], table) > 0 ? 0 : 3;
}
