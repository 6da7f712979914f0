// End-to-end check over the labelled corpus: every image of one mode switch goes through the
// recognition as the console runs it, and the delivered bytes are compared with the labels. With
// --verbose every item is listed with the status each attempt ended in.
//
//   corpus_check --mode -a|-d|-p [--corpus DIR] [--require-clean] [--min-core PERCENT]
//                [--filter TEXT] [--verbose]
//
// Exit 0: requirements met; 1: a requirement failed; 2: bad usage; 77: no corpus (skipped).

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "console/console_modes.h"
#include "corpus_tally.h"
#include "manifest.h"
#include "pictures/picture_file.h"
#include "reader/opencv_adapter.h"
#include "reader/recognition.h"
#include "reader/symbology.h"

namespace plexore::corpus {
namespace {

constexpr int kExitPassed = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSkipped = 77;
// Counts hex digits, not bytes of the message.
constexpr std::size_t kShownHexDigits = 64;

struct Options {
    std::string mode;
    std::string corpusDir = "../shared/corpus";
    bool requireClean = false;
    double minCorePercent = 0.0;
    // The empty default selects every file, since an empty text is found in any name.
    std::string filter;
    bool verbose = false;
};

struct ItemResult {
    // Points into the manifest vector held by run(), which must neither change nor go away while
    // results are in use.
    const ManifestItem* item = nullptr;
    Outcome outcome = Outcome::Missed;
    std::string output;
    Recognition recognition;
};

// Fills options from left to right, so a repeated option keeps its last value. An option that
// needs a value but stands last matches no branch and is refused like an unknown one.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--mode" && hasValue) {
            // The increment consumes the value, so the loop does not take it for an option, and a
            // value may itself begin with dashes.
            options.mode = argv[++i];
        } else if (option == "--corpus" && hasValue) {
            options.corpusDir = argv[++i];
        } else if (option == "--min-core" && hasValue) {
            options.minCorePercent = std::atof(argv[++i]);
        } else if (option == "--filter" && hasValue) {
            options.filter = argv[++i];
        } else if (option == "--require-clean") {
            options.requireClean = true;
        } else if (option == "--verbose") {
            options.verbose = true;
        } else {
            return false;
        }
    }
    // The mode has no default: without --mode it is still empty and the command line is refused.
    return options.mode == "-a" || options.mode == "-d" || options.mode == "-p";
}

// One image, loaded once, through the recognition exactly as the console front end runs it.
ItemResult runItem(const ManifestItem& item, const Options& options) {
    ItemResult result;
    result.item = &item;
    const std::string path = options.corpusDir + "/" + item.file;
    const cv::Mat image = loadColourImage(path.c_str());
    // An image that fails to load skips recognition and leaves the output empty; the flag passed
    // to classify() is what tells this case from an image in which nothing was found.
    if (!image.empty()) {
        result.recognition = recognize(
            image,
            symbologyForMode(standardSymbologies(), modeForSwitch(consoleModes(), options.mode.c_str())));
        // A null result means no symbol was delivered, and the output stays empty.
        if (const DecodedSymbol* symbol = result.recognition.result()) {
            result.output.assign(symbol->bytes.begin(), symbol->bytes.end());
        }
    }
    result.outcome = classify(item, !image.empty(), result.output);
    return result;
}

// Keeps listings short: 64 digits are shown whole, while 70 become the first 64 followed by three
// dots.
std::string shortHex(const std::string& bytes) {
    const std::string hex = bytesToHex(bytes);
    return hex.size() <= kShownHexDigits ? hex : hex.substr(0, kShownHexDigits) + "...";
}

void printItem(const ItemResult& result) {
    const ManifestItem& item = *result.item;
    std::cout << "  " << item.file << "  [" << item.variant << ", " << item.symbol << ", "
              << item.note("tier") << "] " << toString(result.outcome);
    // Only these two outcomes print delivered and expected bytes, as they are the ones where a
    // text came out that should not have.
    if (result.outcome == Outcome::Wrong || result.outcome == Outcome::FalseRead) {
        std::cout << ": got " << shortHex(result.output) << " want " << shortHex(item.expected);
    }
    std::cout << "\n";
}

// Each attempt's binarisation and the status of the stage that ended it.
void printAttempts(const Recognition& recognition) {
    for (std::size_t i = 0; i < recognition.attempts.size(); ++i) {
        const AttemptRecord& attempt = recognition.attempts[i];
        std::cout << "    threshold " << attempt.attempt.threshold << ": " << attempt.statusName;
        if (attempt.ok()) {
            std::cout << ", " << attempt.symbol.bytes.size() << " bytes";
        }
        if (attempt.repeated) {
            std::cout << " (repeated)";
        }
        // chosen is an index into attempts, compared as a signed number; a value outside the range
        // marks no line.
        if (static_cast<int>(i) == recognition.chosen) {
            std::cout << " <- chosen";
        }
        std::cout << "\n";
    }
}

// Lists by passes(), not by the requirements, so an item can appear here without making the run
// fail.
void printFailures(const std::vector<ItemResult>& results) {
    std::cout << "Not read as expected:\n";
    int listed = 0;
    for (const ItemResult& result : results) {
        if (!passes(*result.item, result.outcome)) {
            printItem(result);
            ++listed;
        }
    }
    if (listed == 0) {
        std::cout << "  (none)\n";
    }
}

// The requirement checks; each violation is printed. Returns the number of violations.
int checkRequirements(const std::vector<ItemResult>& results, const Options& options) {
    int violations = 0;
    int coreRead = 0;
    int coreTotal = 0;
    for (const ItemResult& result : results) {
        const ManifestItem& item = *result.item;
        const bool expectDecode = item.expect() == "decode";
        // Only core items that are meant to decode enter the rate. One that cannot be loaded still
        // counts in the total, and so lowers the rate.
        if (expectDecode && item.note("tier") == "core") {
            ++coreTotal;
            coreRead += result.outcome == Outcome::Read ? 1 : 0;
        }
        // Each item yields at most one violation, the first that applies. An unreadable image
        // counts with or without --require-clean; the other two need that option.
        const char* violation = nullptr;
        if (result.outcome == Outcome::Unloadable) {
            violation = "the corpus image cannot be read";
        } else if (options.requireClean &&
                   (result.outcome == Outcome::Wrong || result.outcome == Outcome::FalseRead)) {
            violation = "a wrong text was delivered";
        } else if (options.requireClean && expectDecode && item.variant == "clean" &&
                   result.outcome != Outcome::Read) {
            violation = "a clean symbol was not read";
        }
        if (violation != nullptr) {
            std::cout << "FAIL: " << violation << ": " << item.file << "\n";
            ++violations;
        }
    }
    // With no core items the rate is 100, so a filtered run cannot fail for lack of them.
    // Otherwise 47 read of 50 gives 94.0, which fails --min-core 95 and meets --min-core 94.
    // Multiplying by 100.0 first keeps the division out of integers.
    const double coreRate = coreTotal == 0 ? 100.0 : 100.0 * coreRead / coreTotal;
    if (coreRate < options.minCorePercent) {
        std::cout << "FAIL: core read rate " << std::fixed << std::setprecision(1) << coreRate
                  << "% is below " << options.minCorePercent << "%\n";
        ++violations;
    }
    return violations;
}

// Selects the items of one mode, recognises and tallies them one by one, then prints the summary,
// the failures and the requirement violations.
int run(const Options& options) {
    const std::string manifestPath = options.corpusDir + "/manifest.tsv";
    // Tested before reading, so that an absent corpus ends as skipped, while a manifest that
    // exists but cannot be read ends as failed.
    if (!std::filesystem::exists(manifestPath)) {
        std::cout << "SKIPPED: no corpus at " << manifestPath
                  << " (it is expected beside the project folder)\n";
        return kExitSkipped;
    }
    std::vector<ManifestItem> manifest;
    std::string error;
    if (!readManifest(manifestPath, manifest, error)) {
        std::cout << "FAIL: " << error << "\n";
        return kExitFailed;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<ItemResult> results;
    CorpusTally tally;
    for (const ManifestItem& item : manifest) {
        // The filter is a plain, case-sensitive substring of the file name in the manifest, not a
        // pattern.
        if (item.mode != options.mode || item.file.find(options.filter) == std::string::npos) {
            continue;
        }
        // The loop variable is a reference, so the pointer stored in the result refers to the
        // manifest element and stays valid after the loop.
        results.push_back(runItem(item, options));
        tally.add(item, results.back().outcome);
        if (options.verbose) {
            printItem(results.back());
            printAttempts(results.back().recognition);
        }
    }
    // Taken before the summaries are printed; it covers image loading and recognition, and the
    // item listing when --verbose is on.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::cout << "Corpus check " << options.mode << ": " << results.size() << " images from "
              << options.corpusDir << (options.requireClean ? ", clean symbols required" : "") << "\n";
    tally.print(std::cout);
    printFailures(results);
    const int violations = checkRequirements(results, options);
    // Passed and failed counts are for information only: the exit code follows from the
    // violations, so a run may report failed items and still exit with 0.
    int passed = 0;
    for (const ItemResult& result : results) {
        passed += passes(*result.item, result.outcome) ? 1 : 0;
    }
    // The average is guarded against an empty selection, which would divide by zero. For example,
    // 12 seconds over 400 images print as 30.00 ms per image.
    std::cout << "Time: " << std::fixed << std::setprecision(2) << seconds << " s ("
              << (results.empty() ? 0.0 : 1000.0 * seconds / static_cast<double>(results.size()))
              << " ms per image)\n";
    std::cout << passed << " passed, " << results.size() - static_cast<std::size_t>(passed) << " failed\n";
    return violations == 0 ? kExitPassed : kExitFailed;
}

}  // namespace
}  // namespace plexore::corpus

int main(int argc, char** argv) {
    plexore::corpus::Options options;
    if (!plexore::corpus::parseOptions(argc, argv, options)) {
        std::cerr
            << "usage: corpus_check --mode -a|-d|-p [--corpus DIR] [--require-clean] [--min-core PERCENT]"
               " [--filter TEXT] [--verbose]\n";
        return plexore::corpus::kExitUsage;
    }
    // Called before run() so that it takes effect before the first image is loaded.
    plexore::silenceImageLibrary();
    return plexore::corpus::run(options);
}
