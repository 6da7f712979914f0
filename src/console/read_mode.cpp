/*
 * Reads each requested file, prints one text block per symbol and optionally writes an annotated
 * copy of the picture. Files are handled one after the other, and a file that cannot be loaded
 * gets an error block without stopping the rest. With merging on, valid structured append parts
 * are held back from the output and joined only after the last file, since a sequence may be
 * spread over several files. Results go to standard output, while usage and annotation failures go
 * to standard error.
 */
#include "console/read_mode.h"

#include <cstdio>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "console/read_request.h"
#include "imageio/png_writer.h"
#include "reader/reader.h"

namespace plexore {

namespace {

// Written by length, so a NUL byte inside a symbol's text does not cut the output short.
void writeOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string nameOf(const Result& result) {
    static const char* const kNames[] = {"Aztec Code", "Data Matrix", "PDF417"};
    // The enumerator's number is the index, so the names must keep the order of Symbology.
    std::string name = kNames[static_cast<int>(result.symbology())];
    if (result.variant() != Variant::Unknown) {
        name += std::string(" (") + toString(result.variant()) + ")";
    }
    return name;
}

// Every block ends with a newline. A result that is not valid ends after its error line, so the
// fields below are printed for valid symbols only.
std::string blockOf(const std::string& file, const Result& result) {
    std::string block = "file: " + file + "\n";
    block += "symbology: " + nameOf(result);
    block += result.symbologyIdentifier().empty() ? "\n" : ", " + result.symbologyIdentifier() + "\n";
    if (!result.valid()) {
        block += std::string("error: ") + toString(result.errorKind()) + ": " + result.errorMessage() + "\n";
        return block;
    }
    block += "text: " + result.text() + "\n";
    block += std::string("content: ") + toString(result.contentType()) + "\n";
    if (result.hasPosition()) {
        block += "position:";
        for (const Point& p : result.position()) {
            block += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        }
        block += "\norientation: " + std::to_string(result.orientation()) + " degrees";
        block += result.isMirrored() ? ", mirrored" : "";
        block += result.isInverted() ? ", inverted" : "";
        block += "\n";
    }
    // A negative percentage means there is no figure to print, while 0 is still shown. The level
    // is added for PDF417 alone.
    if (result.ecPercent() >= 0) {
        block += "error correction: " + std::to_string(result.ecPercent()) + " %";
        block += result.symbology() == Symbology::Pdf417 ? " (level " + result.ecLevel() + ")" : "";
        block += "\n";
    }
    // The index counts from 0 and is negative outside a sequence: index 0 with count 3 prints "1
    // of 3", and a count that is not positive prints "1 of ?".
    if (result.appendIndex() >= 0) {
        block += "structured append: " + std::to_string(result.appendIndex() + 1) + " of " +
                 (result.appendCount() > 0 ? std::to_string(result.appendCount()) : std::string("?")) + "\n";
    }
    return block;
}

// OUT.png for one file; OUT-2.png and so on for the second and later files.
std::string annotationPath(const std::string& path, std::size_t index) {
    if (index == 0) {
        return path;
    }
    // A dot counts as an extension only behind the last slash. For index 1, "OUT.png" becomes
    // "OUT-2.png", but "out.d/pic" becomes "out.d/pic-2" instead of being split inside the folder
    // name.
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    return stem + "-" + std::to_string(index + 1) + (hasExtension ? path.substr(dot) : "");
}

// The grey picture in colour, each symbol's outline in green (red for one not read), its first corner
// marked and its symbology and text beside it.
bool annotate(const cv::Mat& grey, const std::vector<Result>& results, const std::string& path) {
    // Channels are in RGB order, as the PNG writer expects, so the colours below read red, green,
    // blue.
    cv::Mat rgb;
    cv::cvtColor(grey, rgb, cv::COLOR_GRAY2RGB);
    for (const Result& result : results) {
        if (!result.hasPosition()) {
            continue;
        }
        const cv::Scalar colour = result.valid() ? cv::Scalar(0, 170, 0) : cv::Scalar(220, 0, 0);
        const auto& p = result.position();
        // The modulo joins corner 3 back to corner 0 and closes the outline.
        for (std::size_t i = 0; i < 4; ++i) {
            cv::line(rgb, cv::Point(p[i].x, p[i].y), cv::Point(p[(i + 1) % 4].x, p[(i + 1) % 4].y), colour,
                     2);
        }
        cv::circle(rgb, cv::Point(p[0].x, p[0].y), 4, colour, cv::FILLED);
        std::string label = std::string(toString(result.symbology())) + ": " + result.text(TextMode::Escaped);
        // Longer labels are cut to 37 characters plus three dots, which is 40 again.
        if (label.size() > 40) {
            label = label.substr(0, 37) + "...";
        }
        // The text's baseline sits 6 pixels above the first corner but never higher than row 12: a
        // corner at y 10 would give 4 and is moved to 12, keeping the label inside the picture.
        cv::putText(rgb, label, cv::Point(p[0].x, std::max(12, p[0].y - 6)), cv::FONT_HERSHEY_SIMPLEX, 0.45,
                    colour, 1);
    }
    return imageio::writeRgbPng(path.c_str(), rgb.data, rgb.cols, rgb.rows, static_cast<int>(rgb.step[0]));
}

}  // namespace

int runReadMode(const std::vector<std::string>& arguments) {
    ReadRequest request;
    if (!parseReadRequest(arguments, request)) {
        std::fputs(
            "usage: plexore read [--formats a,d,p] [--errors] [--text-mode plain|hri|escaped|hex] [--classic]"
            " [--merge] [--annotate OUT.png] FILE...\n",
            stderr);
        return 2;
    }
    int unreadable = 0;
    std::vector<std::pair<std::string, Result>> sequences;
    bool first = true;
    // Puts an empty line between blocks but none before the first, across all files and the merged
    // results.
    const auto print = [&first](const std::string& text) {
        writeOut(first ? text : "\n" + text);
        first = false;
    };
    for (std::size_t i = 0; i < request.files.size(); ++i) {
        const std::string& file = request.files[i];
        const InputLoad load = loadInput(file, request.options.maxPixels);
        const cv::Mat& grey = load.picture;
        if (grey.empty()) {
            ++unreadable;
            print("file: " + file + "\nerror: " + load.reason + "\n");
            continue;
        }
        const std::vector<Result> results = readBarcodes(greyView(grey), request.options);
        if (results.empty()) {
            print("file: " + file + "\nno symbol found\n");
        }
        for (const Result& result : results) {
            // Held-back parts stay in the results, so the annotation below still outlines them.
            if (request.merge && result.valid() && result.appendIndex() >= 0) {
                sequences.emplace_back(file, result);
            } else {
                print(blockOf(file, result));
            }
        }
        if (!request.annotate.empty() && !annotate(grey, results, annotationPath(request.annotate, i))) {
            std::fprintf(stderr, "cannot write %s\n", annotationPath(request.annotate, i).c_str());
        }
        // Each file's blocks are delivered before the next file is read.
        std::fflush(stdout);
    }
    std::vector<Result> parts;
    parts.reserve(sequences.size());
    for (const auto& [file, result] : sequences) {
        parts.push_back(result);
    }
    for (const Result& merged : mergeStructuredAppends(parts)) {
        print(blockOf(sequences.front().first + " (structured append merged)", merged));
    }
    // Only files that could not be loaded change the exit code; a picture without a symbol or an
    // annotation that could not be written still leaves 0.
    return unreadable == 0 ? 0 : 1;
}

}  // namespace plexore
