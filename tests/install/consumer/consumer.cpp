// Reads the symbol of a binary PGM file: consumer FILE.pgm a|d|p; with "any" every symbol of every
// symbology, one line each: its symbology identifier and its text
#include <plexore/plexore.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    std::ifstream file(argv[1], std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    file >> magic >> width >> height >> maximum;
    file.get();  // the one white-space byte before the pixels
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    file.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    const plexore::ImageView view(pixels.data(), width, height, width);
    if (std::string(argv[2]) == "any") {
        for (const plexore::Result& symbol : plexore::readBarcodes(view))
            std::cout << symbol.symbologyIdentifier() << ' ' << symbol.text() << '\n';
        return 0;
    }
    const auto symbology = argv[2][0] == 'a'   ? plexore::Symbology::Aztec
                           : argv[2][0] == 'd' ? plexore::Symbology::DataMatrix
                                               : plexore::Symbology::Pdf417;
    const plexore::Result result = plexore::readBarcode(view, symbology);
    if (!result.valid())
        return 1;
    std::cout << result.text();
}
