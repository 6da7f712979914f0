#include "console/batch_output.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "reader/reader.h"
#include "reader/opencv_adapter.h"
#include "pictures/picture_file.h"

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

void writeLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

std::string jsonLine(const std::string& file, Symbology symbology, const Result* result) {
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
    // A file name that is not UTF-8 shows replacement characters instead of stopping the batch.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int runJsonBatch(const std::vector<std::string>& arguments, SymbologyTable symbologies) {
    const SymbologyRow* row =
        arguments.empty() ? nullptr : symbologyForSwitch(symbologies, arguments[0].c_str());
    const std::optional<Symbology> symbology = row != nullptr ? publicSymbology(row->mode) : std::nullopt;
    if (!symbology || arguments.size() < 2) {
        std::fputs("usage: plexore --json -a|-d|-p FILE...\n", stderr);
        return 2;
    }
    int unreadable = 0;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& file = arguments[i];
        const cv::Mat grey = loadGreyPicture(file.c_str());
        if (grey.empty()) {
            ++unreadable;
            writeLine(jsonLine(file, *symbology, nullptr));
        } else {
            const Result result = readWithRow(greyView(grey), row, *symbology, ReadOptions{});
            writeLine(jsonLine(file, *symbology, &result));
        }
        std::fflush(stdout);
    }
    return unreadable == 0 ? 0 : 1;
}

}  // namespace plexore
