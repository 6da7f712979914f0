#include "console/batch_output.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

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

// False when the line did not reach standard output whole (a full disk, a closed pipe).
bool writeLine(const std::string& line) {
    const bool written =
        std::fwrite(line.data(), 1, line.size(), stdout) == line.size() && std::fputc('\n', stdout) != EOF;
    return std::fflush(stdout) == 0 && written;
}

// The line of one file, and whether it was no picture; an exception of the reading (out of memory)
// is kept for the file's turn.
struct FileLine {
    std::string line;
    bool unreadable = false;
    std::exception_ptr failure;
};

FileLine readFileLine(const std::string& file, const SymbologyRow* row, Symbology symbology,
                      std::uint64_t pixelBudget, ReadWorkspace& workspace) {
    try {
        const PictureLoad load = loadGreyPictureFile(file.c_str(), pixelBudget);
        if (load.picture.empty()) {
            return {jsonLine(file, symbology, nullptr, pictureProblem(load.status, pixelBudget)), true,
                    nullptr};
        }
        ReadOptions options;
        options.maxPixels = pixelBudget;  // the file passed the same budget
        const Result result = readBarcode(greyView(load.picture), row, symbology, options, &workspace);
        return {jsonLine(file, symbology, &result), false, nullptr};
    } catch (...) {
        return {std::string(), false, std::current_exception()};
    }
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
int runJsonRequest(const ReadRequest& request) {
    int unreadable = 0;
    bool written = true;
    std::vector<std::pair<std::string, Result>> sequences;
    for (const std::string& file : request.files) {
        const InputLoad load = loadInput(file, request.options.maxPixels);
        const cv::Mat& grey = load.picture;
        if (grey.empty()) {
            ++unreadable;
            nlohmann::ordered_json line;
            line["file"] = file;
            line["status"] = "error";
            line["error_kind"] = "image";
            line["error"] = load.reason;
            written = written &&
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
            written = written &&
                      writeLine(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        }
        for (const Result& result : results) {
            if (request.merge && result.valid() && result.appendIndex() >= 0) {
                sequences.emplace_back(file, result);
                continue;
            }
            written = written && writeLine(jsonResultLine(file, result));
        }
    }
    if (!sequences.empty()) {
        std::vector<Result> parts;
        parts.reserve(sequences.size());
        for (const auto& [file, result] : sequences) {
            parts.push_back(result);
        }
        for (const Result& merged : mergeStructuredAppends(parts)) {
            written = written && writeLine(jsonResultLine(sequences.front().first, merged));
        }
    }
    if (!written) {
        std::fputs("plexore: cannot write the output\n", stderr);
        return 3;
    }
    return unreadable == 0 ? 0 : 1;
}

// The cores this process may run on (its affinity), or what the library names; at least 1.
unsigned usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&cores));
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

// PLEXORE_JOBS=N reads with N threads (1: one file after the other); otherwise one per usable core.
unsigned readerCount(std::size_t files) {
    unsigned count = usableCores();
    if (const char* jobs = std::getenv("PLEXORE_JOBS"); jobs != nullptr && *jobs != '\0') {
        char* end = nullptr;
        const unsigned long asked = std::strtoul(jobs, &end, 10);
        if (*end == '\0' && asked >= 1 && asked <= 1024) {
            count = static_cast<unsigned>(asked);
        }
    }
    return static_cast<unsigned>(std::min<std::size_t>(count, files));
}

// Reads the files on `readers` threads, each taking the next file not yet taken, and writes the
// lines in the order of the files, each as soon as it and all before it are done. Reads are
// independent (no state shared between them), so the lines are those of one file after the other.
class OrderedReaders {
  public:
    OrderedReaders(const std::vector<std::string>& files, const SymbologyRow* row, Symbology symbology,
                   std::uint64_t pixelBudget)
        : files_(files),
          row_(row),
          symbology_(symbology),
          pixelBudget_(pixelBudget),
          lines_(files.size()),
          done_(files.size(), false) {}

    // Counts the files that were no picture into `unreadable`; false once a line could not be
    // written (no later line is written then). Rethrows a reading's exception in its file's turn,
    // after the lines before it; the threads end after their current file.
    bool run(unsigned readers, int& unreadable) {
        std::vector<std::jthread> threads;
        threads.reserve(readers);
        for (unsigned k = 0; k < readers; ++k) {
            threads.emplace_back([this] { work(); });
        }
        for (std::size_t i = 0; i < files_.size(); ++i) {
            FileLine line = take(i);
            if (line.failure) {
                stop_ = true;
                std::rethrow_exception(line.failure);
            }
            unreadable += line.unreadable ? 1 : 0;
            if (!writeLine(line.line)) {
                stop_ = true;
                return false;
            }
        }
        return true;
    }

  private:
    void work() {
        ReadWorkspace workspace;  // this thread's working storage, from file to file
        for (;;) {
            const std::size_t i = next_.fetch_add(1);
            if (i >= files_.size() || stop_) {
                return;
            }
            FileLine line = readFileLine(files_[i], row_, symbology_, pixelBudget_, workspace);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                lines_[i] = std::move(line);
                done_[i] = true;
            }
            ready_.notify_all();
        }
    }

    FileLine take(std::size_t i) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return done_[i]; });
        return std::move(lines_[i]);
    }

    const std::vector<std::string>& files_;
    const SymbologyRow* row_;
    Symbology symbology_;
    std::uint64_t pixelBudget_;
    std::vector<FileLine> lines_;
    std::vector<bool> done_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
};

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
    const bool classicForm =
        !arguments.empty() &&
        symbologyForMode(readers.symbologies, modeForSwitch(readers.modes, arguments[0].c_str())) != nullptr;
    if (!classicForm && !arguments.empty() &&
        (arguments[0].rfind("--", 0) == 0 || arguments[0][0] != '-' || arguments[0] == "-")) {
        ReadRequest request;
        request.options.maxPixels = pixelBudget;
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
    if (!symbology || arguments.size() < 2) {
        std::fputs("usage: plexore --json -a|-d|-p FILE...\n", stderr);
        return 2;
    }
    const std::vector<std::string> files(arguments.begin() + 1, arguments.end());
    const unsigned readerThreads = readerCount(files.size());
    int unreadable = 0;
    bool written = true;
    if (readerThreads <= 1) {
        ReadWorkspace workspace;
        for (std::size_t i = 0; i < files.size() && written; ++i) {
            const FileLine line = readFileLine(files[i], row, *symbology, pixelBudget, workspace);
            if (line.failure) {
                std::rethrow_exception(line.failure);
            }
            unreadable += line.unreadable ? 1 : 0;
            written = writeLine(line.line);
        }
    } else {
        // Reads side by side: OpenCV's one-thread regions mark the whole process and could end under
        // another reader (opencv_adapter.h), so the pool is switched off for this process.
        keepImageLibraryOnCallingThreads();
        written = OrderedReaders(files, row, *symbology, pixelBudget).run(readerThreads, unreadable);
    }
    if (!written) {
        std::fputs("plexore: cannot write the output\n", stderr);
        return 3;
    }
    return unreadable == 0 ? 0 : 1;
}

}  // namespace plexore
