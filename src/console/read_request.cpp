/*
 * Turns the words of a command line into a ReadRequest, and a file name into a grey picture or the
 * reason there is none. Parsing walks the options from the left and stops at the first argument
 * that is not one; that argument and everything after it are files. Loading is separate from
 * parsing: a named file goes straight to the picture loader, while standard input is first copied
 * to a temporary file and then takes the same path.
 */
#include "console/read_request.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "pictures/picture_file.h"

namespace plexore {

namespace {

// The words of an error line.
std::string reasonFor(const std::string& file, imageio::LoadStatus status) {
    switch (status) {
        case imageio::LoadStatus::TooLarge:
            return "too large";
        case imageio::LoadStatus::CannotOpen:
            // "-" is not looked up as a path, so standard input that cannot be loaded is not
            // reported as a missing file.
            if (file != "-" && access(file.c_str(), F_OK) != 0) {
                return "no such file";
            }
            return "not a picture";
        default:
            return "not a picture";
    }
}

// Standard input through a file of our own: the picture readers take regular files.
PictureLoad loadStandardInput(std::uint64_t pixelBudget) {
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    char path[] = "/tmp/plexore-stdin-XXXXXX";
    // mkstemp writes the name it chose over the X's, so `path` must be a writable array; loading
    // and removing below use the final name.
    const int descriptor = mkstemp(path);
    if (descriptor < 0) {
        return {};
    }
    std::FILE* out = fdopen(descriptor, "wb");
    if (out == nullptr) {
        // A failed fdopen leaves the descriptor with us; once it succeeds, fclose closes both.
        close(descriptor);
        std::remove(path);
        return {};
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing flushes what is still buffered, so it can fail even after a full fwrite, and it must
    // come before the loader opens the file by name.
    const bool closed = std::fclose(out) == 0;
    PictureLoad load = written && closed ? loadGreyPictureFile(path, pixelBudget) : PictureLoad{};
    std::remove(path);
    return load;
}

}  // namespace

InputLoad loadInput(const std::string& file, std::uint64_t pixelBudget) {
    const PictureLoad load =
        file == "-" ? loadStandardInput(pixelBudget) : loadGreyPictureFile(file.c_str(), pixelBudget);
    if (load.picture.empty()) {
        return {cv::Mat(), reasonFor(file, load.status)};
    }
    return {load.picture, ""};
}

namespace {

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
    // The list replaces the default set instead of adding to it; a repeated --formats starts over.
    options.symbologies = SymbologySet::none();
    std::size_t at = 0;
    // With `<=` an empty name at the end is still looked at: "a," gives "a" and then "" at
    // position 2, which is refused, as is an empty list.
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

}  // namespace

bool parseReadRequest(const std::vector<std::string>& arguments, ReadRequest& request) {
    std::size_t i = 0;
    for (; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // An option that lacks its value matches none of the value branches and ends in the "--"
        // branch, which refuses it. A value is taken as it stands, even one that begins with "--".
        const bool hasValue = i + 1 < arguments.size();
        if (a == "--multi") {
            request.multi = true;
        } else if (a == "--errors") {
            request.options.returnErrors = true;
        } else if (a == "--classic") {
            request.options.extended = false;
        } else if (a == "--merge") {
            request.merge = true;
        } else if (a == "--annotate" && hasValue) {
            request.annotate = arguments[++i];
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
        } else if (a.rfind("--", 0) == 0) {
            return false;
        } else {
            break;  // the first file, a lone "-" too
        }
    }
    // Options after the first file are not recognised: "a.png --multi" names two files.
    request.files.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
    return !request.files.empty();
}

}  // namespace plexore
