#include "reader/symbology.h"

#include <array>
#include <cstring>

#include "window/menu_commands.h"
#include "aztec/aztec_status.h"
#include "aztec/decode_aztec.h"
#include "datamatrix/decode_datamatrix.h"
#include "datamatrix/dm_status.h"
#include "pdf417/decode_pdf417.h"
#include "pdf417/pdf417_status.h"

namespace plexore {

namespace {

const char* aztecStatusName(int status) {
    return toString(static_cast<AztecStatus>(status));
}

const char* dataMatrixStatusName(int status) {
    return toString(static_cast<datamatrix::DmStatus>(status));
}

const char* pdf417StatusName(int status) {
    return toString(static_cast<Pdf417Status>(status));
}

}  // namespace

SymbologyTable standardSymbologies() {
    // The help has always listed Data Matrix first.
    static const std::array<SymbologyRow, 3> table{{
        {SymbologyMode::Aztec, "-a", menu_command::kAztec, "CODE1", decodeAztecSymbol, "aztec code", 1,
         aztecStatusName},
        {SymbologyMode::DataMatrix, "-d", menu_command::kDataMatrix, "CODE2", decodeDataMatrixSymbol,
         "datamatrix", 0, dataMatrixStatusName},
        {SymbologyMode::Pdf417, "-p", menu_command::kPdf417, "CODE3", decodePdf417Symbol, "pdf417", 2,
         pdf417StatusName},
    }};
    return table;
}

const SymbologyRow* symbologyForMode(SymbologyTable table, SymbologyMode mode) {
    for (const SymbologyRow& row : table) {
        if (row.mode == mode) {
            return &row;
        }
    }
    return nullptr;
}

const SymbologyRow* symbologyForSwitch(SymbologyTable table, const char* word) {
    for (const SymbologyRow& row : table) {
        if (word != nullptr && std::strcmp(row.consoleSwitch, word) == 0) {
            return &row;
        }
    }
    return nullptr;
}

const SymbologyRow* symbologyForMenuCommand(SymbologyTable table, int command) {
    for (const SymbologyRow& row : table) {
        if (row.menuCommand == command) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace plexore
