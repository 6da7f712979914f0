/*
 * Prints the barcodes of a list of picture files as JSON, one object per line on standard output.
 * The first argument picks the path: a mode switch such as -a leads through readFileLine and
 * jsonLine, with one symbology and exactly one line per file, while options or plain file names
 * lead through parseReadRequest to runJsonRequest, which may print several lines for a file. Both
 * paths give readInOrder one callback that fills a FileOutput and another that writes it and
 * counts unreadable files. The exit status is 3 when output fails, 2 for bad arguments, 1 when
 * some picture could not be loaded, else 0.
 */
#include "console/batch_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "console/console.h"
#include "console/ordered_readers.h"
#include "console/read_request.h"
#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reader/reader.h"

namespace plexore {

namespace {

// A null result stands for a picture that could not be loaded, so it must be tested before the
// result is used. A valid symbol without bytes gives "no-data", which keeps it apart from a
// picture where nothing was found.
const char* statusOf(const Result* result) {
    if (result == nullptr) {
        return "error";
    }
    if (!result->valid()) {
        return "no-code";
    }
    return result->bytes().empty() ? "no-data" : "ok";
}

// False when the line did not reach standard output whole (a full disk, a closed pipe).
bool writeLine(const std::string& line) {
    const bool written =
        std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fputc('\n', stdout) != EOF;
    // The flush comes first in the condition so that it runs even after a short write. Buffered
    // output may fail only at this point, so the earlier success alone proves nothing.
    return std::fflush(stdout) == 0 && written;
}

// The line of one file; an exception of the reading passes through.
FileOutput readFileLine(const std::string& file, const SymbologyRow* row, Symbology symbology,
                        std::uint64_t pixelBudget, ReadWorkspace& workspace) {
    FileOutput output;
    const PictureLoad load = loadGreyPictureFile(file.c_str(), pixelBudget);
    if (load.picture.empty()) {
        // A failed load still yields a line, with the null result making jsonLine write the
        // reason. The writer in runJsonBatch takes lines.front() and relies on this.
        output.lines.push_back(jsonLine(file, symbology, nullptr, pictureProblem(load.status, pixelBudget)));
        output.unreadable = true;
        return output;
    }
    ReadOptions options;
    options.maxPixels = pixelBudget;  // the file passed the same budget
    const Result result = readBarcode(greyView(load.picture), row, symbology, options, &workspace);
    output.lines.push_back(jsonLine(file, symbology, &result));
    return output;
}

// Keys come out in the order they are assigned, because ordered_json keeps insertion order. Valid
// and invalid results carry different keys, but file, symbology, status and position are in both.
std::string jsonResultLine(const std::string& file, const Result& result) {
    nlohmann::ordered_json line;
    line["file"] = file;
    line["symbology"] = toString(result.symbology());
    // An invalid result is "error" here, whereas statusOf reports it as "no-code".
    line["status"] = result.valid() ? (result.bytes().empty() ? "no-data" : "ok") : "error";
    if (result.valid()) {
        line["variant"] = toString(result.variant());
        line["symbology_identifier"] = result.symbologyIdentifier();
        line["content_type"] = toString(result.contentType());
        line["bytes_hex"] = result.text(TextMode::Hex);
        line["text"] = result.text();
    } else {
        line["error_kind"] = toString(result.errorKind());
        line["error"] = result.errorMessage();
    }
    if (result.hasPosition()) {
        nlohmann::ordered_json corners = nlohmann::ordered_json::array();
        for (const Point& corner : result.position()) {
            // Each corner becomes a two-number array: x = 3, y = 7 adds [3,7].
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
        // Either condition is enough, so a result with a negative index but a count above 0 still
        // shows the three keys.
        if (result.appendIndex() >= 0 || result.appendCount() > 0) {
            line["append_index"] = result.appendIndex();
            line["append_count"] = result.appendCount();
            line["append_id"] = result.appendId();
        }
    }
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Indent -1 keeps the object on a single line, which the one-object-per-line output needs. With
// the replace handler, invalid UTF-8 turns into replacement characters instead of throwing.
std::string dumped(const nlohmann::ordered_json& line) {
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The lines of one file of a "--json [OPTIONS]" request, the parts it keeps for merging apart.
FileOutput readRequestFile(const ReadRequest& request, const std::string& file) {
    FileOutput output;
    const InputLoad load = loadInput(file, request.options.maxPixels);
    const cv::Mat& grey = load.picture;
    if (grey.empty()) {
        output.unreadable = true;
        nlohmann::ordered_json line;
        line["file"] = file;
        line["status"] = "error";
        line["error_kind"] = "image";
        line["error"] = load.reason;
        output.lines.push_back(dumped(line));
        return output;
    }
    // The request is shared by all files and const, so the limit below goes into a copy.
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
        output.lines.push_back(dumped(line));
    }
    for (Result& result : results) {
        // Parts are held back from this file's lines until every file has been read. A file that
        // holds nothing but such parts therefore prints no line of its own.
        if (request.merge && result.valid() && result.appendIndex() >= 0) {
            output.parts.push_back(std::move(result));
            continue;
        }
        output.lines.push_back(jsonResultLine(file, result));
    }
    return output;
}

// Standard input can be read once: a request naming it more than once reads one file at a time, so
// that the first of them gets the data as it does read alone.
unsigned requestReaders(const std::vector<std::string>& files) {
    return std::count(files.begin(), files.end(), "-") > 1 ? 1U : readerCount(files.size());
}

// "--json [OPTIONS] FILE...": every symbology (or those of --formats), one line per file, or with
// --multi one per symbol; the files read side by side, the lines in the order of the files.
int runJsonRequest(const ReadRequest& request) {
    int unreadable = 0;
    std::vector<Result> parts;
    std::string firstPartFile;
    bool written = readInOrder(
        request.files.size(), requestReaders(request.files),
        [&](std::size_t i, ReadWorkspace&) { return readRequestFile(request, request.files[i]); },
        [&](std::size_t i, FileOutput& output) {
            unreadable += output.unreadable ? 1 : 0;
            for (Result& part : output.parts) {
                // Merged lines can name just one file, so the file that gave the first part is
                // remembered, even if later parts come from others.
                if (parts.empty()) {
                    firstPartFile = request.files[i];
                }
                parts.push_back(std::move(part));
            }
            for (const std::string& line : output.lines) {
                if (!writeLine(line)) {
                    return false;
                }
            }
            return true;
        });
    if (written && !parts.empty()) {
        // Merging has to wait for the last file, since the parts of one message may be spread over
        // several pictures. After one failed write the short circuit skips the remaining lines.
        for (const Result& merged : mergeStructuredAppends(parts)) {
            written = written && writeLine(jsonResultLine(firstPartFile, merged));
        }
    }
    if (!written) {
        std::fputs("plexore: cannot write the output\n", stderr);
        return 3;
    }
    // Files without a code do not count as unreadable: three pictures that load but hold no symbol
    // still give 0.
    return unreadable == 0 ? 0 : 1;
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
    line["bytes_hex"] = result != nullptr ? result->text(TextMode::Hex) : std::string();
    // Bytes that are not UTF-8 leave out the text key altogether, and bytes_hex still carries
    // them. A null result gets an empty text.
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
    // The emptiness test must stay first, as it guards arguments[0].
    const bool classicForm =
        !arguments.empty() &&
        symbologyForMode(readers.symbologies, modeForSwitch(readers.modes, arguments[0].c_str())) != nullptr;
    // "--multi", "scan.png" and a lone "-" take the request path. An unknown switch such as "-x"
    // falls through, finds no row and ends in the usage message below.
    if (!classicForm && !arguments.empty() &&
        (arguments[0].rfind("--", 0) == 0 || arguments[0][0] != '-' || arguments[0] == "-")) {
        ReadRequest request;
        request.options.maxPixels = pixelBudget;
        // A request that parses but asks for annotation is refused as well.
        if (!parseReadRequest(arguments, request) || !request.annotate.empty()) {
            std::fputs(
                "usage: plexore --json [--formats a,d,p] [--multi] [--errors] [--text-mode "
                "plain|hri|escaped|hex] [--classic] [--merge] FILE...\n       plexore --json -a|-d|-p "
                "FILE...\n",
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
    // Covers an unknown switch, a mode without a public symbology and a switch with no file after
    // it. The dereference of symbology in the reading callback depends on this check.
    if (!symbology || arguments.size() < 2) {
        std::fputs("usage: plexore --json -a|-d|-p FILE...\n", stderr);
        return 2;
    }
    const std::vector<std::string> files(arguments.begin() + 1, arguments.end());
    int unreadable = 0;
    const bool written = readInOrder(
        files.size(), readerCount(files.size()),
        [&](std::size_t i, ReadWorkspace& workspace) {
            return readFileLine(files[i], row, *symbology, pixelBudget, workspace);
        },
        [&](std::size_t, FileOutput& output) {
            unreadable += output.unreadable ? 1 : 0;
            return writeLine(output.lines.front());
        });
    if (!written) {
        std::fputs("plexore: cannot write the output\n", stderr);
        return 3;
    }
    return unreadable == 0 ? 0 : 1;
}

}  // namespace plexore
