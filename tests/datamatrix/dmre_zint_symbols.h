/*
 * Keeps a fixed table of finished symbols as hexadecimal text and turns an entry into a module
 * matrix on request. The table accessor hands out one shared, read-only list, and the converter
 * takes a single entry and expands its digits four modules at a time. The result is the same kind
 * of matrix, top row first, that the test writer's encodeSymbol returns, so it can be drawn by
 * renderModules or compared with a written symbol module by module. Bad table data shows up as an
 * empty matrix rather than an exception, so a caller should check the size before using the
 * result.
 */
#pragma once
// Data Matrix symbols of the rectangular extension as Debian's zint 2.11.1 draws them, one of every
// size, each holding as much of one sentence as fits:
//   zint -b DATAMATRIX --dmre --vers=N -d TEXT --filetype=TXT --direct   (N = 31 for 8x48 ... 48 for 26x64)
// Each row as zint prints it: hexadecimal groups of 8 modules, the leftmost module the most significant
// bit, 1 dark; a last group of one digit holds 4 modules. Drawn by another encoder, they check the size
// table, the block structure and the placement against more than this reader's own test writer.

#include <cstddef>
#include <vector>

#include "datamatrix/module_matrix.h"

namespace plexore::datamatrix::test {

// One reference symbol, a plain aggregate filled by position in the table below. The order of the
// fields therefore matters: swapping rows and columns would still compile, because both are int.
// The character pointers own nothing; they point at string literals, which live as long as the
// program, so copying a ZintSymbol is fine.
struct ZintSymbol {
    // Height of the whole symbol in modules, with the finder and timing borders counted. It must
    // equal the number of strings in hexRows, or the conversion gives an empty matrix.
    int rows;
    // Width of the whole symbol in modules, borders included. It tells the converter how many
    // modules a row must supply: 48 needs at least 12 hexadecimal digits, 36 needs 9.
    int columns;
    // The message handed to zint, hence what a reader should get back from the modules. Several
    // entries end in a space because the sentence was cut there; that space is part of the
    // message. Changing a text means drawing its hexRows again, since nothing here ties the two
    // together.
    const char* text;
    // Top row first. Each pointer must be non-null and end in a zero character, because the
    // converter reads until it meets one.
    std::vector<const char*> hexRows;
};

// Hands out the table by reference, so calls after the first cost nothing and references to its
// entries stay valid while the program runs. As the function is inline, all test sources that
// include it share the same table.
inline const std::vector<ZintSymbol>& zintDmreSymbols() {
    // Built on the first call; the language makes that initialisation happen once even when
    // threads race for it. The 18 entries go up by rows and then by columns, the first being N =
    // 31 and the last N = 48. In any entry the borders give a quick check of a pasted drawing: the
    // top row is all A digits (1010, dark on even columns), the bottom row is all F, and each row
    // starts with a digit of 8 or more because the left edge is dark. Where a text spans two
    // literals, the compiler joins them into one string.
    static const std::vector<ZintSymbol> symbols{
        {8,
         48,
         "Plexore DMRE 8x48: p",
         {"AA AA AA AA AA AA", "FF 18 EF 8C 73 E5", "DB 25 84 D4 AC A0", "FC 5C 67 FD 16 E1",
          "B6 B0 9C DF DA 5E", "EC D1 11 8C F5 EF", "9B 31 B6 BB A7 8E", "FF FF FF FF FF FF"}},
        {8,
         64,
         "Plexore DMRE 8x64: parcel 012",
         {"AA AA AA AA AA AA AA AA", "FF 0F C2 6D 9C 89 CB 95", "DB 1C 9D DA CA DE A9 D6",
          "FC 65 FD 31 A6 63 E7 0B", "B6 8C 87 5A F1 A4 F8 B2", "ED 55 E7 97 AA 15 F7 61",
          "9B 20 D8 12 D2 58 BC 90", "FF FF FF FF FF FF FF FF"}},
        {8,
         80,
         "Plexore DMRE 8x80: parcel 0123456789 lot ",
         {"AA AA AA AA AA AA AA AA AA AA", "FF 0F 3A 6C 6D D4 29 19 02 85", "DB 1C 0D DB 22 CD 8B 4E 04 36",
          "FC 65 BD 30 81 C4 70 7C 99 13", "B6 8C 0F 53 98 D7 C6 4C 00 A2", "ED 55 9F 1A AD B0 5A 38 DC D1",
          "9B 21 69 1B 48 85 9D 8C 44 D0", "FF FF FF FF FF FF FF FF FF FF"}},
        {8,
         96,
         "Plexore DMRE 8x96: parcel 0123456789 lot A7-896 ",
         {"AA AA AA AA AA AA AA AA AA AA AA AA", "FF 0F 29 EC 6D 45 8B E3 E9 F1 8A D5",
          "DB 1C 26 DB 23 24 84 87 78 F3 65 B6", "FC 65 A5 B0 81 13 BE C9 61 B0 BC 73",
          "B6 8C 1C D3 99 56 AB F1 EE AA 82 7A", "ED 55 9F 9A AC C5 D0 02 9F F7 E1 21",
          "9B 21 62 9B 48 14 E1 A8 CE E5 71 A4", "FF FF FF FF FF FF FF FF FF FF FF FF"}},
        {8,
         120,
         "Plexore DMRE 8x120: parcel 0123456789 lot A7-8120 ok; ship to ",
         {"AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA", "FF 18 F8 D6 B1 DE D6 5D E3 A9 DF 1A FF D5 7D",
          "DB 25 88 A8 50 E0 51 AA B8 F0 AA C1 EF E8 A4", "FC 5C 78 C1 05 B2 0F 59 97 3F DC 52 3C 98 1D",
          "B6 B0 A8 65 C2 B3 84 CA 97 80 B8 BA 09 C2 EE", "EC D1 1E 78 E3 83 0F 9F 96 8B CC 63 B9 2D F7",
          "9B 31 A9 0D 38 FE A0 AE 84 DE 99 8D 6E 6F 06", "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"}},
        {8,
         144,
         "Plexore DMRE 8x144: parcel 0123456789 lot A7-8144 ok; ship to Dock 4, Bay 17 / ",
         {"AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA AA",
          "FF 18 E1 B6 B1 7B D6 97 89 F0 5C 11 CF 36 29 92 FD 7D",
          "DB 25 80 A8 51 80 D2 AA E6 C8 B9 96 BC 17 92 FB 4F 80",
          "FC 5C 63 C1 04 C9 89 46 45 F0 F8 3B 80 BE 51 A5 47 3D",
          "B6 B0 A0 E5 C2 CE 84 CA 44 92 B4 92 8D 12 2E EB 5B 96",
          "EC D1 19 F8 E2 0D 8F 9E 57 CB 49 C1 AA 01 31 FD B2 71",
          "9B 31 A4 AD 39 FA A0 EA 12 93 6D 32 B6 9D DC 9B 1D AE",
          "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"}},
        {12,
         64,
         "Plexore DMRE 12x64: parcel 0123456789 lot A7-1264 ok; ",
         {"AA AA AA AA AA AA AA AA", "BF 55 AC BD A8 05 B1 43", "D7 42 94 88 A7 A0 87 58",
          "D8 B9 A5 A9 A1 71 97 FB", "BA 90 BC AA 88 A4 DA B2", "C0 53 C2 9D 9D DD CE 19",
          "A4 32 8E 08 BB 58 C6 B6", "C3 EF AB 49 97 01 A3 E5", "87 EC A8 04 97 C0 96 5A",
          "F4 19 A8 97 D8 F7 8C E7", "D5 14 D9 D8 A9 F4 C1 D8", "FF FF FF FF FF FF FF FF"}},
        {12,
         88,
         "Plexore DMRE 12x88: parcel 0123456789 lot A7-1288 ok; ship to Dock 4, Bay 17 / Ro",
         {"AA AA AA AA AA AA AA AA AA AA AA", "FF 39 2E 52 51 5B 31 0A 70 F9 5D",
          "DB 69 C3 70 6B EC 11 7D 36 A9 24", "FD 03 6E 01 59 1F D8 AC 73 59 23",
          "B6 7E 8B 15 2B 6C 9F BF BE C9 1A", "E8 EC 26 C0 D2 5D 11 F0 EB 70 C1",
          "99 0E B2 78 4C 49 C8 BA 2F 60 1C", "C6 B7 9F 70 CD 5C 8C BC F2 4B 29",
          "E8 AC 2B 2F E4 4F 93 1D B2 2E DC", "D4 F3 F6 9D 44 7F 33 9C 61 EF A1",
          "B0 20 D2 00 5C A8 26 31 3E A1 DC", "FF FF FF FF FF FF FF FF FF FF FF"}},
        {16,
         64,
         "Plexore DMRE 16x64: parcel 0123456789 lot A7-1664 ok; ship to Dock 4, Bay 17 / ",
         {"AA AA AA AA AA AA AA AA", "FF 0F BD 27 D1 75 FD 7B", "DB 2C 8E 9E B2 26 EF 74",
          "FD B7 92 45 A3 8F F1 53", "B6 82 FC 22 CB 02 97 7A", "EB 8D 91 63 8F B3 8D F1",
          "9E 84 84 B8 E2 1A 8E 8C", "D0 61 D1 51 C2 7D D5 65", "E6 90 9E 96 90 56 E6 7C",
          "8F 39 DA 9B B2 9D A5 E5", "9B C4 CC 80 A4 90 EC 18", "E4 61 8C B1 B0 1B 91 19",
          "90 B8 C2 C2 D2 82 FC 2A", "E4 F5 8E FF 8F AB B2 2D", "F3 2A BA 48 AF B4 DD 6E",
          "FF FF FF FF FF FF FF FF"}},
        {20,
         36,
         "Plexore DMRE 20x36: parcel 0123456789 lot A7-2036 ok; sh",
         {"AA AA AA AA A", "FF 16 E0 19 7", "DB 24 24 46 E", "FD B8 F1 46 B", "B6 86 31 EF 2",
          "EB 8F 74 D0 9", "9E 83 35 BC C", "D0 64 62 44 5", "E6 9F A5 F5 0", "8F 47 7E 24 1",
          "9B C2 AB 86 C", "E4 18 79 6B 1", "91 0C AD 0B 2", "E3 A9 FC 0E 5", "F4 07 2A 1E 6",
          "A6 F1 FF ED F", "C8 EB AA 05 8", "CD 59 F3 4E 9", "B2 EE B3 87 A", "FF FF FF FF F"}},
        {20,
         44,
         "Plexore DMRE 20x44: parcel 0123456789 lot A7-2044 ok; ship to Dock 4, B",
         {"AA AA AA AA AA A", "FF 16 86 15 EF 5", "DB 28 12 51 B5 4", "FD B2 C7 72 1A 3",
          "B6 82 43 AF 8B 2", "EB 8F 56 20 6E 9", "9E 83 52 48 EE 8", "D0 64 17 34 7A 1",
          "E6 9F 83 14 E2 C", "8F 47 7E DB 5A D", "9B C2 A2 93 5B A", "E4 18 67 7E 0E 9",
          "91 0C 83 E1 76 A", "E3 A9 D7 91 F4 D", "F4 0F 1B E3 0C E", "A6 D1 67 4B E2 3",
          "CA 4B 5B FE BD 8", "CD 5A 4F A5 C5 D", "B2 EC CB 84 6C 8", "FF FF FF FF FF F"}},
        {20,
         64,
         "Plexore DMRE 20x64: parcel 0123456789 lot A7-2064 ok; ship to Dock 4, Bay 17 / Row 2 - 2026-12-15 "
         "#558 rev ",
         {"AA AA AA AA AA AA AA AA", "FF 17 A0 15 FB A7 D7 AB", "DB 2C 84 50 EF 0E C9 C0",
          "FD B7 B1 73 9F AD 8B 33", "B6 82 91 AE F0 DA B7 DA", "EB 8F D4 21 A6 55 84 91",
          "9E 82 D4 48 D8 B0 B4 0C", "D0 65 85 31 D4 8F F6 ED", "E6 9E E1 10 EC 78 DC 7C",
          "8F 47 DE CF DE D3 A3 33", "9B C2 A8 98 A5 4A 88 56", "E4 19 99 13 B7 85 93 F1",
          "91 0C A1 9A DE 3E F3 72", "E3 A9 F5 83 84 F5 D1 DD", "F4 1E D7 CC CA 94 A4 16",
          "A6 D1 D9 29 CC A9 EB E3", "CA 48 EC B4 B0 B8 B3 E4", "CD 5B D0 41 EF 0B BE CF",
          "B2 EE 93 24 87 14 8B 7E", "FF FF FF FF FF FF FF FF"}},
        {22,
         48,
         "Plexore DMRE 22x48: parcel 0123456789 lot A7-2248 ok; ship to Dock 4, Bay 17 / Row 2 - 2026",
         {"AA AA AA AA AA AA", "FF 1E ED DA D1 9D", "DB 28 04 C0 8F 24", "FD B3 21 B1 50 4B",
          "B6 8B 38 C1 A8 62", "EB 88 31 F4 6D 65", "9E 81 2E D7 39 2C", "D0 6C 85 D8 77 2B",
          "E6 85 C4 ED 54 92", "8F 77 D7 C6 41 91", "9B B4 C2 91 8A 18", "E4 43 C9 E5 D4 2D",
          "91 E6 B0 FF 63 A8", "E4 50 BB EF D7 95", "F4 A9 26 E9 CC 9E", "A1 54 3F EF 67 E1",
          "D0 C5 12 D0 DD 7A", "BB FB 27 F8 32 AD", "C0 A2 54 B3 D4 4E", "E5 63 57 9E 1C 03",
          "8E CF BE A3 62 68", "FF FF FF FF FF FF"}},
        {24,
         48,
         "Plexore DMRE 24x48: parcel 0123456789 lot A7-2448 ok; ship to Dock 4, Bay 17 / Row 2 - 2026-12-15 "
         "#558",
         {"AA AA AA AA AA AA", "FF 06 ED C3 51 85", "DB 28 04 D9 6A 8C", "FD B3 21 91 87 A3",
          "B6 8B 38 E6 D0 9A", "EB 88 37 AD 6F 67", "9E 81 28 88 42 40", "D0 6C 8D A1 B2 2B",
          "E6 87 D2 C5 19 BA", "8F 74 9F F6 D2 19", "9B B4 F2 8D F7 34", "E4 42 53 D0 52 75",
          "91 E6 50 AD D6 A0", "E4 55 71 E4 89 CB", "F4 AC 24 B8 9F 40", "A1 5C 21 E3 15 81",
          "D0 C9 F6 80 96 82", "BB 8A 99 AE F9 85", "C0 9E C6 94 08 42", "E5 49 97 B3 66 CF",
          "BE 53 F4 AE 0D D8", "95 BD A9 CC 6C 05", "B3 3F C2 86 87 0C", "FF FF FF FF FF FF"}},
        {24,
         64,
         "Plexore DMRE 24x64: parcel 0123456789 lot A7-2464 ok; ship to Dock 4, Bay 17 / Row 2 - 2026-12-15 "
         "#558 rev B, qty 000144 each, 3 boxes of 48",
         {"AA AA AA AA AA AA AA AA", "FF 07 BB 43 D9 3B 84 D3", "DB 2C 81 48 EC C8 8B 6C",
          "FD B7 C8 0F D1 AD F3 93", "B6 82 CE 62 89 E6 EF 42", "EB 89 8C 49 84 AB AB F1",
          "9E 80 CB B0 D9 C0 CA B8", "D0 6D A6 BD E7 7D 9C 35", "E6 86 F0 20 D0 C2 9F A4",
          "8F 75 AC 27 B1 D1 9A 43", "9B B0 F1 16 EA 3C EB 04", "E4 4D 9F 5B F5 D3 CE 99",
          "91 E4 F2 32 84 96 AD 8A", "E4 51 D3 43 85 21 A5 15", "F4 A8 DE B8 C2 0E C2 BA",
          "A1 55 E9 95 82 9D F4 7F", "D0 D2 EC 54 8B 94 CC 18", "BB F3 81 05 D5 CB D7 C5",
          "C0 A4 B5 AC 84 E4 FB F2", "E4 2F 99 07 B7 A1 E4 39", "BE 7E CF E0 EA C8 90 B2",
          "D5 3D 94 4D 81 9B EA 83", "F3 36 F8 8A A6 CA 80 84", "FF FF FF FF FF FF FF FF"}},
        {26,
         40,
         "Plexore DMRE 26x40: parcel 0123456789 lot A7-2640 ok; ship to Dock 4, Bay 17 / Row 2 - 20",
         {"AA AA AA AA AA", "FF 0E FB 45 CB", "DB 28 09 48 86", "FD B1 38 0E 3D", "B6 8B 2E 2C 32",
          "EB 88 3C 3E C5", "9E 81 2B 89 96", "D0 6C 99 0B B3", "E6 84 EE 42 8A", "8F 75 FA C9 49",
          "9B B0 88 83 90", "E4 46 D8 AD F5", "91 E3 0F FE 88", "E4 51 FA E5 B7", "F4 AF EB 63 06",
          "A1 45 9D F9 A1", "D0 C5 28 80 52", "BB D7 BE 61 AD", "C0 C3 AF D5 F2", "E5 C5 B9 77 EB",
          "BE B5 2F 52 88", "D0 B4 DE E7 EB", "B1 2E AB 23 60", "B4 55 19 23 91", "CC 7F 6A 1B 4A",
          "FF FF FF FF FF"}},
        {26,
         48,
         "Plexore DMRE 26x48: parcel 0123456789 lot A7-2648 ok; ship to Dock 4, Bay 17 / Row 2 - 2026-12-15 "
         "#558 rev B, qty ",
         {"AA AA AA AA AA AA", "FF 0E ED C5 DB 6B", "DB 28 04 C8 95 02", "FD B3 21 8E 5F 3D",
          "B6 8B 38 AC 7E A2", "EB 88 31 BE 1E 0B", "9E 81 2E 89 08 34", "D0 6C 85 89 0A 3B",
          "E6 84 F8 C4 E5 B2", "8F 75 EB D1 58 41", "9B B4 82 89 4D C0", "E4 42 C3 84 05 E1",
          "91 E7 1E D6 8E 14", "E4 51 ED E5 2E DD", "F4 AF E8 FF 46 E6", "A1 45 87 94 B9 19",
          "D0 C5 34 A3 57 42", "BB D7 DB D5 E2 0D", "C0 CF B6 85 44 22", "E5 CF 4D EE 1C 2F",
          "BE 8C BA DD 11 10", "D0 A1 9B AB 0F 11", "B1 0C D6 84 3B C2", "B4 B1 E1 92 E3 A9",
          "CC DF 28 B3 49 8A", "FF FF FF FF FF FF"}},
        {26,
         64,
         "Plexore DMRE 26x64: parcel 0123456789 lot A7-2664 ok; ship to Dock 4, Bay 17 / Row 2 - 2026-12-15 "
         "#558 rev B, qty 000144 each, 3 boxes of 48 parts",
         {"AA AA AA AA AA AA AA AA", "FF 0F BB 45 F6 D9 FD 2F", "DB 2C 81 48 A5 46 88 62",
          "FD B7 C8 0F 97 D9 D0 CB", "B6 82 CE 2C 9F B4 A3 42", "EB 89 8C 3F 87 89 B0 31",
          "9E 80 CB 88 C2 62 B9 C8", "D0 6D A1 09 C2 55 E4 19", "E6 84 BE 44 B8 9E E0 84",
          "8F 75 FA D1 D3 55 EB 8B", "9B B0 E0 88 D0 FC C5 60", "E4 4D B0 85 88 1F B3 B1",
          "91 E4 C7 D6 A0 F8 A9 62", "E4 51 FB 65 B4 E5 8F 85", "F4 AE FA 7E 9C F2 AA 36",
          "A1 45 E1 93 AF 17 E0 37", "D0 C4 CD 24 AC B2 D5 6C", "BB D7 F6 D7 C1 E9 DA B5",
          "C0 CE EC 8C 8C D4 B2 D8", "E5 CF D1 9F EA 87 80 29", "BE 8C A8 AE 9E 00 FB 72",
          "D0 A1 E9 55 99 D7 9C 5B", "B1 0C 8A 54 84 BA A7 1E", "B4 B1 E0 6B 94 BB 92 BD",
          "CC DE C2 0A D0 62 A2 B2", "FF FF FF FF FF FF FF FF"}},
    };
    return symbols;
}

// The symbol's modules, row 0 the top row; an empty matrix when the rows do not match the size.
inline ModuleMatrix modulesFromZint(const ZintSymbol& symbol) {
    ModuleMatrix modules(symbol.rows, symbol.columns);
    // Tested before the loop because the loop indexes hexRows by symbol.rows; with too few strings
    // it would read past the end of the vector. Too many strings are refused as well. The cast
    // keeps the comparison between signed values.
    if (static_cast<int>(symbol.hexRows.size()) != symbol.rows)
        return ModuleMatrix();
    for (int r = 0; r < symbol.rows; ++r) {
        // Counts modules, not characters, and starts again at 0 for each row. After the row it
        // shows how many modules the digits supplied.
        int column = 0;
        // For example, "FF 18" fills columns 0 to 7 dark, then the digit 1 gives 8 to 10 light and
        // 11 dark, and the digit 8 gives 12 dark and 13 to 15 light.
        for (const char* p = symbol.hexRows[static_cast<std::size_t>(r)]; *p != '\0'; ++p) {
            // Spaces use up no column, so the grouping is only for the eye and a last group of one
            // digit needs no special case.
            if (*p == ' ')
                continue;
            // '7' gives 7 and 'E' gives 'E' - 'A' + 10 = 14. The character is not checked, so a
            // row may hold only spaces and hexadecimal digits; anything else would still take up
            // four columns.
            const int nibble = *p <= '9' ? *p - '0' : *p - 'A' + 10;
            // Highest bit first, since the leftmost module is the most significant: 7 is 0111, so
            // one light module and then three dark ones. The column advances with every bit, even
            // one that is not stored, which keeps the count right for the test after the loop.
            for (int bit = 3; bit >= 0; --bit, ++column) {
                // Keeps the write inside the matrix when the digits reach past the right edge. A
                // width of 22, say, would need six digits, 24 bits, and the last two would be
                // dropped here. The widths in the table are all multiples of 4, so their last
                // digit ends exactly at the edge.
                if (column < symbol.columns)
                    modules.set(r, column, static_cast<std::uint8_t>((nibble >> bit) & 1));
            }
        }
        // A digit lost while copying a row is caught here: 11 digits in a 48-module row leave the
        // column at 44, and the whole symbol is refused instead of being returned with a partly
        // filled row. A row that is too long passes, with its surplus cut off.
        if (column < symbol.columns)
            return ModuleMatrix();
    }
    // Reaching this point means that every row supplied at least the full width, so each module
    // has been set from the digits and none depends on how the matrix was first filled.
    return modules;
}

}  // namespace plexore::datamatrix::test
