#include "console/batch_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "console/console.h"
#include "console/read_request.h"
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

namespace {

std::string jsonResultLine(const std::string& file, const Result& result) {
    nlohmann::ordered_json line;
    line["file"] = file;
    line["symbology"] = toString(result.symbology());
    line["status"] = result.valid() ? (result.bytes().empty() ? "no-data" : "ok") : "error";
    if (result.valid()) {
        line["variant"] = toString(result.variant());
        line["symbology_identifier"] = result.symbologyIdentifier();
        line["content_type"] = toString(result.contentType());
        line["bytes_hex"] = hexOf(result.bytes());
        line["text"] = result.text();
    } else {
        line["error_kind"] = toString(result.errorKind());
        line["error"] = result.errorMessage();
    }
    if (result.hasPosition()) {
        nlohmann::ordered_json corners = nlohmann::ordered_json::array();
        for (const Point& corner : result.position()) {
            corners.push_back({corner.x, corner.y});
        }
        line["position"] = std::move(corners);
        line["orientation"] = result.orientation();
    } else {
        line["position"] = nullptr;
    }
    if (result.valid()) {
        line["mirrored"] = result.isMirrored();
        line["inverted"] = result.isInverted();
        line["ec_level"] = result.ecLevel();
        line["ec_percent"] = result.ecPercent();
        line["eci"] = result.hasEci();
        line["gs1"] = result.isGs1();
        line["reader_init"] = result.readerInit();
        if (result.appendIndex() >= 0 || result.appendCount() > 0) {
            line["append_index"] = result.appendIndex();
            line["append_count"] = result.appendCount();
            line["append_id"] = result.appendId();
        }
    }
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// "--json [OPTIONS] FILE...": every symbology (or those of --formats), one line per file, or with
// --multi one per symbol.
int runJsonRequest(const ReadRequest& request) {
    int unreadable = 0;
    std::vector<std::pair<std::string, Result>> sequences;
    for (const std::string& file : request.files) {
        const cv::Mat grey = loadInput(file);
        if (grey.empty()) {
            ++unreadable;
            nlohmann::ordered_json line;
            line["file"] = file;
            line["status"] = "error";
            line["error_kind"] = "image";
            line["error"] = reasonOf(file);
            writeLine(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
            continue;
        }
        ReadOptions options = request.options;
        if (!request.multi) {
            options.maxSymbols = 1;
        }
        std::vector<Result> results = readBarcodes(greyView(grey), options);
        if (results.empty()) {
            nlohmann::ordered_json line;
            line["file"] = file;
            line["status"] = "no-code";
            line["position"] = nullptr;
            writeLine(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        }
        for (const Result& result : results) {
            if (request.merge && result.valid() && result.appendIndex() >= 0) {
                sequences.emplace_back(file, result);
                continue;
            }
            writeLine(jsonResultLine(file, result));
        }
        std::fflush(stdout);
    }
    if (!sequences.empty()) {
        std::vector<Result> parts;
        for (const auto& [file, result] : sequences) {
            parts.push_back(result);
        }
        for (const Result& merged : mergeStructuredAppends(parts)) {
            writeLine(jsonResultLine(sequences.front().first, merged));
        }
    }
    return unreadable == 0 ? 0 : 1;
}

}  // namespace

int runJsonBatch(const std::vector<std::string>& arguments, const ConsoleReaders& readers) {
    const bool classicForm =
        !arguments.empty() &&
        symbologyForMode(readers.symbologies, modeForSwitch(readers.modes, arguments[0].c_str())) != nullptr;
    if (!classicForm && !arguments.empty() &&
        (arguments[0].rfind("--", 0) == 0 || arguments[0][0] != '-' || arguments[0] == "-")) {
        ReadRequest request;
        if (!parseReadRequest(arguments, request) || !request.annotate.empty()) {
            std::fputs(
                "usage: plexore --json [--formats a,d,p] [--multi] [--errors] [--text-mode "
                "plain|hri|escaped|hex]"
                " [--classic] [--merge] FILE...\n       plexore --json -a|-d|-p FILE...\n",
                stderr);
            return 2;
        }
        return runJsonRequest(request);
    }
    const SymbologyRow* row =
        arguments.empty()
            ? nullptr
            : symbologyForMode(readers.symbologies, modeForSwitch(readers.modes, arguments[0].c_str()));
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
            const Result result = readBarcode(greyView(grey), row, *symbology, ReadOptions{});
            writeLine(jsonLine(file, *symbology, &result));
        }
        std::fflush(stdout);
    }
    return unreadable == 0 ? 0 : 1;
}

}  // namespace plexore
