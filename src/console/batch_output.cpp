#include "console/batch_output.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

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

namespace {

// What the options of "--json" ask for beyond the classic form "--json MODE FILE...".
struct JsonRequest {
    ReadOptions options;
    bool multi = false;  // every symbol, one line each
    bool merge = false;  // structured-append sequences across the files merged
    std::vector<std::string> files;
};

// Why a file gives no picture, for its error line.
std::string reasonOf(const std::string& file) {
    if (file == "-") {
        return "not a picture";
    }
    std::FILE* opened = std::fopen(file.c_str(), "rb");
    if (opened == nullptr) {
        return "no such file";
    }
    std::fseek(opened, 0, SEEK_END);
    const long size = std::ftell(opened);
    std::fclose(opened);
    return size > (1L << 30) ? "too large" : "not a picture";
}

cv::Mat loadInput(const std::string& file) {
    if (file != "-") {
        return loadGreyPicture(file.c_str());
    }
    // Standard input through a file of our own: the picture readers take paths.
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    char path[] = "/tmp/plexore-stdin-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) {
        return {};
    }
    std::FILE* out = fdopen(descriptor, "wb");
    if (out == nullptr) {
        std::remove(path);
        return {};
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    const cv::Mat grey = loadGreyPicture(path);
    std::remove(path);
    return grey;
}

std::optional<TextMode> textModeOf(const std::string& name) {
    if (name == "plain")
        return TextMode::Plain;
    if (name == "hri")
        return TextMode::Hri;
    if (name == "escaped")
        return TextMode::Escaped;
    if (name == "hex")
        return TextMode::Hex;
    return std::nullopt;
}

bool setFormats(const std::string& list, ReadOptions& options) {
    options.symbologies = SymbologySet::none();
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string name = list.substr(at, comma - at);
        if (name == "a" || name == "aztec") {
            options.symbologies.insert(Symbology::Aztec);
        } else if (name == "d" || name == "datamatrix") {
            options.symbologies.insert(Symbology::DataMatrix);
        } else if (name == "p" || name == "pdf417") {
            options.symbologies.insert(Symbology::Pdf417);
        } else {
            return false;
        }
        at = comma + 1;
    }
    return !options.symbologies.empty();
}

// The options before the files; false for one it does not know.
bool parseRequest(const std::vector<std::string>& arguments, JsonRequest& request) {
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == "--multi") {
            request.multi = true;
        } else if (a == "--errors") {
            request.options.returnErrors = true;
        } else if (a == "--classic") {
            request.options.extended = false;
        } else if (a == "--merge") {
            request.merge = true;
        } else if (a == "--formats" && hasValue) {
            if (!setFormats(arguments[++i], request.options)) {
                return false;
            }
        } else if (a == "--text-mode" && hasValue) {
            const std::optional<TextMode> mode = textModeOf(arguments[++i]);
            if (!mode) {
                return false;
            }
            request.options.textMode = *mode;
        } else if (a == "-") {
            break;
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else {
            break;
        }
    }
    request.files.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
    return !request.files.empty();
}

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
int runJsonRequest(const JsonRequest& request) {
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

int runJsonBatch(const std::vector<std::string>& arguments, SymbologyTable symbologies) {
    const bool classicForm =
        !arguments.empty() && symbologyForSwitch(symbologies, arguments[0].c_str()) != nullptr;
    if (!classicForm && !arguments.empty() &&
        (arguments[0].rfind("--", 0) == 0 || arguments[0][0] != '-' || arguments[0] == "-")) {
        JsonRequest request;
        if (!parseRequest(arguments, request)) {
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
