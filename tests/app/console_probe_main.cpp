// A console front end with stand-in decoders, for process tests of the paths that need a decoded text.
// Takes the raw command line as its single argument, so tests control every space of it.
// Stand-ins: -a finds a symbol in any picture holding a dark pixel and reads "100% %s%n%d sure";
// -d finds one the same way but reads an empty text; -p throws. Exit 0 when handled, 3 when declined.

#include <algorithm>
#include <stdexcept>

#include "app/app_state.h"
#include "app/console.h"
#include "app/decoder_table.h"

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

int readFixedText(plexore::ScanImage picture, const char* text, char* out) {
    plexore::ScanImageGuard guard(picture);
    if (!holdsDarkPixel(picture)) {
        return 1;
    }
    std::copy(text, text + std::char_traits<char>::length(text) + 1, out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    plexore::DecoderTable decoders;
    decoders.aztec = [](plexore::ScanImage picture, int, int, int, int, plexore::PointI*, char* text) {
        return readFixedText(picture, "100% %s%n%d sure", text);
    };
    decoders.dataMatrix = [](plexore::ScanImage picture, int, int, int, int, plexore::PointI*, char* text) {
        return readFixedText(picture, "", text);
    };
    decoders.pdf417 = [](plexore::ScanImage picture, int, int, int, int, plexore::PointI*, char*) -> int {
        plexore::ScanImageGuard guard(picture);
        throw std::runtime_error("stand-in decoder failure");
    };
    plexore::AppState state;
    return plexore::runConsole(argv[1], state, decoders) > 0 ? 0 : 3;
}
