#include "console/read_request.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "pictures/picture_file.h"

namespace plexore {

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

}  // namespace

bool parseReadRequest(const std::vector<std::string>& arguments, ReadRequest& request) {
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

}  // namespace plexore
