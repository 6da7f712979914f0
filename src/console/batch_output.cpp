#include "console/batch_output.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "console/console.h"
#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reader/reader.h"

namespace plexore {

namespace {

const char* statusOf(const Result* result) {
    if (result == nullptr) {
        return "error";
    }
    if (!result->valid()) {
        return "no-code";
    }
    return result->bytes().empty() ? "no-data" : "ok";
}

std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

// False when the line did not reach standard output whole (a full disk, a closed pipe).
bool writeLine(const std::string& line) {
    const bool written =
        std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fputc('\n', stdout) != EOF;
    return std::fflush(stdout) == 0 && written;
}

// The line of one file, and whether it was no picture.
struct FileLine {
    std::string line;
    bool unreadable = false;
};

FileLine readFileLine(const std::string& file, const SymbologyRow* row, Symbology symbology,
                      std::uint64_t pixelBudget) {
    const PictureLoad load = loadGreyPictureFile(file.c_str(), pixelBudget);
    if (load.picture.empty()) {
        return {jsonLine(file, symbology, nullptr, pictureProblem(load.status, pixelBudget)), true};
    }
    ReadOptions options;
    options.maxPixels = pixelBudget;  // the file passed the same budget
    const Result result = readBarcode(greyView(load.picture), row, symbology, options);
    return {jsonLine(file, symbology, &result), false};
}

}  // namespace

std::string jsonLine(const std::string& file, Symbology symbology, const Result* result,
                     const std::string& reason) {
    static const std::vector<std::uint8_t> kNoBytes;
    const std::vector<std::uint8_t>& bytes = result != nullptr ? result->bytes() : kNoBytes;
    // Keys in this order; the Python batch writes the same lines.
    nlohmann::ordered_json line;
    line["file"] = file;
    line["symbology"] = toString(symbology);
    line["status"] = statusOf(result);
    line["bytes_hex"] = hexOf(bytes);
    if (result == nullptr || result->isUtf8()) {
        line["text"] = std::string(bytes.begin(), bytes.end());
    }
    if (result != nullptr && result->hasPosition()) {
        nlohmann::ordered_json corners = nlohmann::ordered_json::array();
        for (const Point& corner : result->position()) {
            corners.push_back({corner.x, corner.y});
        }
        line["position"] = std::move(corners);
    } else {
        line["position"] = nullptr;
    }
    if (result == nullptr) {
        line["reason"] = reason;
    }
    // A file name that is not UTF-8 shows replacement characters instead of stopping the batch.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int runJsonBatch(const std::vector<std::string>& arguments, const ConsoleReaders& readers,
                 std::uint64_t pixelBudget) {
    const SymbologyRow* row =
        arguments.empty() ? nullptr
                          : symbologyForMode(readers.symbologies, modeForSwitch(readers.modes, arguments[0].c_str()));
    const std::optional<Symbology> symbology = row != nullptr ? publicSymbology(row->mode) : std::nullopt;
    if (!symbology || arguments.size() < 2) {
        std::fputs("usage: plexore --json -a|-d|-p FILE...\n", stderr);
        return 2;
    }
    int unreadable = 0;
    bool written = true;
    for (std::size_t i = 1; i < arguments.size() && written; ++i) {
        const FileLine line = readFileLine(arguments[i], row, *symbology, pixelBudget);
        unreadable += line.unreadable ? 1 : 0;
        written = writeLine(line.line);
    }
    if (!written) {
        std::fputs("plexore: cannot write the output\n", stderr);
        return 3;
    }
    return unreadable == 0 ? 0 : 1;
}

}  // namespace plexore
